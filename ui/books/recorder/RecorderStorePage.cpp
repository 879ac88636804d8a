// The recorder store at the list's creation and its destruction.
#include <windows.h>

#include "framework/App.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/books/recorder/CEleMacroView.h"

namespace {

std::string storeFolder(const CEleMacroView& view)
{
    return view.storeFolderForTest.empty() ? CEleMacroView::programFolder() : view.storeFolderForTest;
}

}   // namespace

void CEleMacroView::LoadStore()
{
    MacroList list;
    RecorderStore::load(storeFolder(*this), list);
    book.appendRecorders(std::move(list));
}

bool CEleMacroView::SaveStore()
{
    if (storeSaved)
        return true;
    storeSaved = true;   // once, however the window goes
    if (RecorderStore::save(storeFolder(*this), book.recorders()))
        return true;
    AfxMessageBox("ﾚｺｰﾀﾞﾌﾞｯｸを保存できませんでした。", MB_OK | MB_ICONSTOP);
    return false;
}

void CEleMacroView::OnDestroy()
{
    if (macroBook() == &book)
        setMacroBook(nullptr);
    KillTimer(kScrollTimer);
    SaveStore();
    book.setView(nullptr);
    CStatic::OnDestroy();
}
