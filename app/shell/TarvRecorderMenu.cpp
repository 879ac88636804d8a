// The main window's Recorder menu and function keys: the popup lists the
// recorders marked for the menu with their keys, its entries and the keys
// play them through the recorder book.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/TvkEleMacro.h"

namespace {

constexpr UINT kBatchCommand = 34924;
constexpr int kFixedItems = 2;   // the batch item and its separator

}   // namespace

RecorderBook* CTarvMainFrame::RecorderBookOrNull()
{
    // The list window is the test for readiness: without it the book isn't handed out, and menu,
    // keys and updates do nothing or stay disabled.
    CTarvCmdPanel* panel = getCmdPanel();
    if (!panel || !panel->bookBox.macroPage.list.m_hWnd)
        return nullptr;
    return &panel->bookBox.macroPage.list.book;
}

bool CTarvMainFrame::RebuildRecorderMenu(HMENU popup)
{
    // The popup is recognised by its first item's command, not by its position in the menu bar, so
    // the batch item must stay first.
    if (!popup || ::GetMenuItemCount(popup) < 1 || ::GetMenuItemID(popup, 0) != kBatchCommand)
        return false;
    // Always deletes at position 2, as later items move up after each deletion: a popup of five
    // items loses three and keeps the batch item and separator.
    while (::GetMenuItemCount(popup) > kFixedItems)
        ::DeleteMenu(popup, kFixedItems, MF_BYPOSITION);
    RecorderBook* book = RecorderBookOrNull();
    // Still true: this is the recorder popup, merely without entries.
    if (!book)
        return true;
    // Advances only for listed recorders, so an id gives the place among those marked for the
    // menu, not the index in the book.
    UINT id = RecorderBook::kFirstMenuCommand;
    for (const auto& r : book->recorders()) {
        if (!r->menu)
            continue;
        // Recorders beyond the reserved id range are left out, so no entry gets an id from outside
        // it.
        if (id >= UINT(RecorderBook::kFirstMenuCommand + RecorderBook::kMenuCommands))
            break;
        std::string text = r->name.text() ? r->name.text() : "";
        if (r->functionKey >= CMacro::kFirstKey && r->functionKey <= CMacro::kLastKey) {
            char key[24];
            // F1 is virtual key 112, so 112 - 111 prints F1 and 123 prints F12. The tab puts the
            // key in the menu's right-hand column; with both modifiers set, Shift is shown.
            std::snprintf(key, sizeof key, "\t%sF%d", r->shift ? "Shift+" : (r->ctrl ? "Ctrl+" : ""),
                          r->functionKey - 111);
            text += key;
        }
        ::AppendMenuA(popup, MF_STRING, id++, text.c_str());
    }
    return true;
}

void CTarvMainFrame::OnRecorderMenu(UINT id)
{
    if (RecorderBook* book = RecorderBookOrNull())
        book->PlayMenuMacro(int(id));
}

void CTarvMainFrame::OnRecorderKey(UINT id)
{
    // Null for an id without a key assignment; such a command is ignored.
    const MacroKeyCommand* k = macroKeyCommand(int(id));
    if (RecorderBook* book = RecorderBookOrNull(); book && k)
        book->PlayKeyMacro(k->virtualKey, k->shift);
}

void CTarvMainFrame::OnUpdateRecorderMenu(CCmdUI* ui)
{
    RecorderBook* book = RecorderBookOrNull();
    // Entries are disabled while a recorder is being recorded or played, so another can't be
    // started from the menu in between.
    ui->Enable(book && !book->recordingFlag() && !book->playing());
}

void CTarvMainFrame::SaveRecorderFolder()
{
    CTarvApp* app = getTarvApp();
    if (!app || !cmdPanel.bookBox.macroPage.GetSafeHwnd())
        return;
    char folder[TvkEleMacro::kFolderSize];
    cmdPanel.bookBox.macroPage.GetFolder(folder, sizeof folder);
    // The whole buffer is stored, not just the text, because restoring accepts a record of exactly
    // this size only.
    app->SetStateBlob(TvkEleMacro::kTemplateId, folder, sizeof folder);
}

void CTarvMainFrame::RestoreRecorderFolder()
{
    CTarvApp* app = getTarvApp();
    std::vector<uint8_t> rec;
    if (!app || !app->GetStateBlob(TvkEleMacro::kTemplateId, rec) || rec.size() != TvkEleMacro::kFolderSize)
        return;
    // Counts only with its NUL inside and room left for a file name.
    const void* nul = std::memchr(rec.data(), 0, rec.size());
    // With MAX_PATH at 260 the limit is 248: a folder of 247 characters is taken, one of 248 is
    // ignored and the page keeps its folder.
    if (!nul || static_cast<const uint8_t*>(nul) - rec.data() >= MAX_PATH - 12)
        return;
    cmdPanel.bookBox.macroPage.SetFolder(reinterpret_cast<const char*>(rec.data()));
}
