// The recorder store at the list's creation and its destruction.
#include <windows.h>

#include "framework/App.h"
#include "ui/books/macro/RecorderStore.h"
#include "ui/books/recorder/CEleMacroView.h"

// The function-local static makes the folder one value shared by the views. It starts empty, and
// LoadStore and SaveStore do no file work while it stays so.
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
    const RecorderStore::Source source = RecorderStore::load(storeFolder(), list);
    book.appendRecorders(std::move(list));
    if (RecorderStore::storeKept(source))
        AfxMessageBox("ﾚｺｰﾀﾞﾌﾞｯｸのﾌｧｲﾙを読み込めませんでした。\n"
                      "元のﾌｧｲﾙは Env\\Recorder.dat.bak として残しました。",
                      MB_OK | MB_ICONEXCLAMATION);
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
    // Only this view's own book is unhooked, so a different book registered in the meantime stays
    // in place.
    if (macroBook() == &book)
        setMacroBook(nullptr);
    KillTimer(kScrollTimer);
    SaveStore();
    // The book is already saved here. Clearing the view before the base handler runs keeps the
    // book from refreshing a window that is going away.
    book.setView(nullptr);
    CStatic::OnDestroy();
}
