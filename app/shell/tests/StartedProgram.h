#pragma once
// The started program for tests that need its main window: the application
// initialised on a clean registry key, and afterwards every document closed
// without a question and the application ended.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/ShellFixtures.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

namespace shell_test {

// Dispatches the thread's messages for about ms milliseconds.
inline void pump(int ms)
{
    const DWORD end = ::GetTickCount() + DWORD(ms);
    MSG msg;
    do {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(1);
    } while (int(::GetTickCount() - end) < 0);
}

// A command's update state as the frame's idle update sets it.
struct Probe : CCmdUI {
    explicit Probe(UINT id) { m_nID = id; }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        enabled = on;
    }
    bool enabled = true;
};

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearProgramKey();
        fw::test::Reset();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->InitInstance());
        main = getMainFrame();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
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
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->newDocApplyParams = false;
        app->newDocShowDialog = false;
        app->newDocParams = nullptr;
        app->newDocParamsLength = 0;
        app->settingsLoaded = false;
        app->ExitInstance();
        fw::test::Reset();
        clearProgramKey();
    }

    // A menu command sent to the main window.
    void command(UINT id) { ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, id, 0); }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

// The started program with File > New taking no stored parameters and the
// recorder stopped before the end; a fixture adds its own start in Started().
class StartedPlainProgram : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (!HasFatalFailure()) {
            app->newDocApplyParams = false;
            Started();
        }
    }
    void TearDown() override
    {
        if (main)
            main->recordingActive = 0;
        StartedProgram::TearDown();
    }
    virtual void Started() {}
};

// The started program with one new document (File > New without its
// dialog) and its view; a fixture adds its own start in Opened().
class StartedDocument : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (!HasFatalFailure())
            Open();
    }
    virtual void Opened() {}
    // The view at full size, scrolled to the top left, once its activation
    // has settled.
    void ViewAtFullSize()
    {
        view->SetZoom(1.0);
        view->ScrollToPosition(0, 0);
        for (int i = 0; i < 200 && view->activationGuard; ++i)
            pump(5);
    }

    CTarvView* view = nullptr;

private:
    void Open()
    {
        app->NewDocument(false, false, nullptr, 0);
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        Opened();
    }
};

} // namespace shell_test
