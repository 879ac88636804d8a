/*
 * Gives the document code its window-side services: stop boxes, cursors, new documents and the
 * command panel's book box. installDocumentHooks puts the addresses of static objects into the
 * shared AppHooks, and the document side then reaches them through those pointers. It also sets
 * the callback that supplies the path and title for undo snapshots. The main window and the
 * application object are looked up at each call, not at installation.
 */
#include "app/shell/TarvDocHooks.h"

#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvDoc.h"
#include "ui/books/box/BookPanel.h"
#include "ui/books/undo/TvkEleUndo.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "framework/App.h"
#include "framework/TestSeams.h"

void TarvMessageBoxHook::showStop(const char* text, const char* title)
{
    // Scripted answers in tests; the box with its caption otherwise.
    if (fw::detail::g_messageBoxHook) {
        // The scripted hook gets the text as passed, null included, and never sees the title.
        fw::detail::g_messageBoxHook(text, MB_OK | MB_ICONSTOP);
        return;
    }
    // The main window's box holds the whole program while it is up.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->MessageBox(text ? text : "", title ? title : "", MB_OK | MB_ICONSTOP);
    else
        ::MessageBoxA(nullptr, text ? text : "", title ? title : "", MB_OK | MB_ICONSTOP);
}

void TarvCursorHook::showWait() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }

void TarvCursorHook::showArrow() { ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW)); }

void TarvNewDocumentHook::newDocument()
{
    if (CTarvApp* app = getTarvApp())
        app->NewDocument(false, false, nullptr, 0);
}

void installDocumentHooks()
{
    // Static because AppHooks keeps bare addresses, which would dangle once this function
    // returned. The lambda gives null while there is no command panel.
    static BookPanel panel([]() -> TvkEleBox* {
        CTarvCmdPanel* cmd = getCmdPanel();
        return cmd ? &cmd->bookBox : nullptr;
    });
    static TarvMessageBoxHook boxes;
    static TarvCursorHook cursor;
    static TarvNewDocumentHook newDocument;
    AppHooks& hooks = appHooks();
    hooks.bookPanel = &panel;
    hooks.messages = &boxes;
    hooks.cursor = &cursor;
    hooks.newDocument = &newDocument;
    // The undo book names a snapshot after the document it was taken from.
    TvkEleUndo::DocumentNames() = [](DocImage* image, std::string& path, std::string& title) {
        // A null image, or an owner that is not a CTarvDoc, yields an empty path and title.
        auto* doc = image ? dynamic_cast<CTarvDoc*>(image->owner) : nullptr;
        path = doc ? doc->GetPathName().str() : std::string();
        title = doc ? doc->GetTitle().str() : std::string();
    };
}
