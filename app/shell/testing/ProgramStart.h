#pragma once
// The program started and ended inside a test: the application initialised
// on a clean registry key, and afterwards its main window destroyed and the
// application ended without its settings written back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "framework/TestSeams.h"

namespace program_start {

// The key the program keeps its settings under, removed.
inline void clearProgramKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
}

// The application initialised; `app` and `main` set. A failure is fatal
// to the calling SetUp.
inline void startProgram(CTarvApp*& app, CTarvMainFrame*& main)
{
    app = getTarvApp();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->InitInstance());
    main = getMainFrame();
    ASSERT_NE(main, nullptr);
}

// A new document of the size and resolution (File > New without its
// dialog) and its view; null when none was made.
inline CTarvView* newDocumentView(CTarvApp* app, int width, int height, int dpi = 72)
{
    const int32_t block[8] = {width, height, 0, 0, dpi, 0, 0, 0};
    if (app->NewDocument(false, true, block, sizeof block) != 1)
        return nullptr;
    return getActiveView();
}

// Back to how a start leaves the program: capture released, the test hooks
// cleared, every document closed without a question and File > New's
// parameters forgotten.
inline void closeEverything(CTarvApp* app)
{
    if (::GetCapture())
        ::ReleaseCapture();
    fw::test::Reset();
    if (!app)
        return;
    for (CTarvDoc* doc = getActiveDoc(); doc; doc = getActiveDoc()) {
        doc->SetModifiedFlag(false);
        doc->OnCloseDocument();
    }
    app->newDocApplyParams = false;
    app->newDocShowDialog = false;
    app->newDocParams = nullptr;
    app->newDocParamsLength = 0;
}

// The main window destroyed and the application ended; the settings are
// not written back.
inline void endProgram(CTarvApp* app)
{
    if (!app)
        return;
    if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->settingsLoaded = false;
    app->ExitInstance();
    fw::test::Reset();
    // The main window's end asks the thread to quit; the next start in this
    // process must not inherit that request.
    MSG quit;
    while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

} // namespace program_start
