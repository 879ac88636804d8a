// The recorder store at the list's creation and its destruction.
#include <windows.h>

#include "framework/App.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/books/recorder/CEleMacroView.h"

std::string& CEleMacroView::storeFolder()
{
    static std::string folder;
    return folder;
}

void CEleMacroView::LoadStore()
{
    if (storeFolder().empty())
        return;
    MacroList list;
    RecorderStore::load(storeFolder(), list);
    book.appendRecorders(std::move(list));
}

bool CEleMacroView::SaveStore()
{
    if (storeSaved || storeFolder().empty())
        return true;
    storeSaved = true;   // once, however the window goes
    if (RecorderStore::save(storeFolder(), book.recorders()))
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
