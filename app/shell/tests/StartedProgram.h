#pragma once
// The started program for tests that need its main window: the application
// initialised on a clean registry key, shared by a suite's tests or started
// and ended by each test.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/MessagePump.h"
#include "app/shell/tests/ShellFixtures.h"
#include "app/shell/testing/ProgramStart.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "framework/TestSeams.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/ToolPanelState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace shell_test {

// A command's update state as the frame's idle update sets it.
struct Probe : CCmdUI {
    explicit Probe(UINT id) { m_nID = id; }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        enabled = on;
    }
    void SetCheck(int c) override
    {
        CCmdUI::SetCheck(c);
        checked = c;
    }
    bool enabled = true;
    int checked = -1;
};

// The view at full size, scrolled to the top left, once its activation
// has settled.
inline void settleAtFullSize(CTarvView* view)
{
    view->SetZoom(1.0);
    view->ScrollToPosition(0, 0);
    for (int i = 0; i < 200 && view->activationGuard; ++i)
        pump(5);
}

// The view's first layer painted opaque white.
inline void paintWhite(CTarvView* view)
{
    (*view->GetDocument()->image.layerGroup())[0]->fill(
        QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
}

// Runs `drive` inside the next dialog when it is a Dlg; any other dialog
// is cancelled.
template <class Dlg, class Drive>
void OnNextDialogAs(Drive drive)
{
    fw::test::OnNextDialog([drive](CDialog* d) {
        auto* dlg = dynamic_cast<Dlg*>(d);
        if (!dlg) {
            d->EndDialog(IDCANCEL);
            return;
        }
        drive(dlg);
    });
}

// The program started by a suite's first test and ended after its last (a
// start costs seconds under Wine). After each test it is back as the start
// left it: no document, no capture, the framework's seams and the File > New
// flags cleared, the recorder stopped, the viewer mode left, the clipboards
// let go, the registry key
// and the window-state store emptied, the settings, the tool, its options and
// the colours as the start left them.
class SuiteStart {
public:
    static SuiteStart& instance()
    {
        static SuiteStart once;
        return once;
    }
    // Started by the suite's first caller; a failed start is fatal to every
    // later caller of the suite.
    void start(CTarvApp*& a, CTarvMainFrame*& m)
    {
        if (!app && !failed) {
            failed = true;
            clearProgramKey();
            ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
            settingsAtStart = app->settings;
            toolAtStart = main->cmdPanel.CurrentTool();
            optionsAtStart = main->cmdPanel.options;
            drawAtStart = main->cmdPanel.DrawColor();
            backAtStart = main->cmdPanel.BackColor();
            patternAtStart = main->cmdPanel.paintCompose.secondCoverage != nullptr;
            main->cmdPanel.SaveToolState(toolStateAtStart);
            failed = false;
        }
        ASSERT_FALSE(failed) << "the program did not start";
        ASSERT_NE(app, nullptr);
        a = app;
        m = main;
    }
    void backToStart()
    {
        if (main) {
            main->recordingActive = 0;
            if (main->viewerMode)
                main->LeaveViewerMode();
        }
        program_start::closeEverything(app);
        if (!app)
            return;
        // The engine's copy, and the system clipboard while it is ours (an
        // end renders and lets go of what it offered there).
        main->engine.clearClipboard();
        if (::GetClipboardOwner() == main->GetSafeHwnd() && ::OpenClipboard(main->GetSafeHwnd())) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        clearProgramKey();
        app->ClearStateStore();
        app->settings = settingsAtStart;
        CTarvCmdPanel& panel = main->cmdPanel;
        panel.options = optionsAtStart;
        panel.ApplyOptions();
        if (panel.DrawColor() != drawAtStart)
            panel.SetColor(drawAtStart);
        if (panel.BackColor() != backAtStart)
            panel.SetBackColor(backAtStart);
        if (!patternAtStart && panel.paintCompose.secondCoverage)
            panel.SetPatternSource(CmdPanelTools::PatternNone);
        if (panel.CurrentTool() != toolAtStart)
            panel.SelectTool(toolAtStart, true);
        // Each tool's settings, as the panel stores them.
        uint8_t toolState[ToolPanelState::kSize];
        panel.SaveToolState(toolState);
        if (std::memcmp(toolState, toolStateAtStart, sizeof toolState) != 0)
            panel.RestoreToolState(toolStateAtStart, sizeof toolStateAtStart);
        // What the next test starts from.
        EXPECT_EQ(getActiveView(), nullptr);
        EXPECT_EQ(main->cmdPanel.CurrentTool(), toolAtStart);
        ASSERT_EQ(main->engine.target, nullptr);
        EXPECT_EQ(main->engine.activeAid(), nullptr);
    }
    void end()
    {
        failed = false;
        if (!app)
            return;
        program_start::endProgram(app);
        app = nullptr;
        main = nullptr;
        clearProgramKey();
    }

private:
    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
    TarvSettings settingsAtStart;
    int toolAtStart = 0;
    ToolOptions optionsAtStart;
    QV::Color16 drawAtStart, backAtStart;
    bool patternAtStart = false;
    uint8_t toolStateAtStart[ToolPanelState::kSize] = {};
    bool failed = false;
};

// A fixture whose tests look at the start, the end or the settings read at
// start, or leave what no clean-up takes back, sets ownStart: each of its
// tests then starts and ends the program itself. The others share the
// suite's start.
class StartedProgram : public ::testing::Test {
protected:
    static void TearDownTestSuite() { SuiteStart::instance().end(); }
    void SetUp() override
    {
        fw::test::Reset();
        if (!ownStart) {
            ASSERT_NO_FATAL_FAILURE(SuiteStart::instance().start(app, main));
            return;
        }
        clearProgramKey();
        ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    }
    void TearDown() override
    {
        if (!ownStart) {
            SuiteStart::instance().backToStart();
            return;
        }
        program_start::closeEverything(app);
        if (!app)
            return;
        program_start::endProgram(app);
        clearProgramKey();
    }

    // A menu command sent to the main window.
    void command(UINT id) { ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, id, 0); }
    // The program's own loop as it runs: messages through the
    // application's translation, and the idle passes after each one that
    // restarts them. True once `done` holds (asked after the idle passes,
    // told whether they are over), false after ms. It waits 10 ms at most
    // at a time, so a `done` that turns on the clock is asked in time.
    bool RunProgramLoop(int ms, const std::function<bool(bool idleOver)>& done)
    {
        const DWORD start = ::GetTickCount();
        bool idle = true;
        LONG count = 0;
        MSG msg;
        for (;;) {
            while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                if (!app->OnIdle(count++))
                    idle = false;
            if (done(!idle))
                return true;
            const int left = ms - int(::GetTickCount() - start);
            if (left <= 0)
                return false;
            if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(left < 10 ? left : 10), QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
                continue;
            }
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(int(msg.wParam));
                return done(!idle);
            }
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (app->RestartsIdle(msg)) {
                idle = true;
                count = 0;
            }
        }
    }
    // The command's enabling as the frame's idle update sets it.
    bool Enabled(UINT id)
    {
        Probe p(id);
        p.DoUpdate(main, true);
        return p.enabled;
    }
    // The command's item text in the main menu; empty without one.
    std::string MenuText(UINT id)
    {
        char text[128] = "";
        ::GetMenuStringA(main->GetMenu()->GetSafeHmenu(), id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
    bool ownStart = false;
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

// A user's mouse on a view, at image points.
inline CPoint clientOf(CTarvView* view, int x, int y)
{
    QV::Point c = view->ImageToClient(QV::Point(x, y));
    return CPoint(c.x, c.y);
}
inline void sendAt(CTarvView* view, UINT msg, WPARAM wp, CPoint at)
{
    view->SendMessage(msg, wp, MAKELPARAM(at.x, at.y));
}
// A drag through the points, pressed at the first: four moves a leg.
inline void dragThrough(CTarvView* view, const std::vector<QV::Point>& points)
{
    sendAt(view, WM_MOUSEMOVE, 0, clientOf(view, points[0].x, points[0].y));
    sendAt(view, WM_LBUTTONDOWN, MK_LBUTTON, clientOf(view, points[0].x, points[0].y));
    for (size_t i = 1; i < points.size(); ++i) {
        const QV::Point a = points[i - 1], b = points[i];
        for (int s = 1; s <= 4; ++s)
            sendAt(view, WM_MOUSEMOVE, MK_LBUTTON, clientOf(view, a.x + (b.x - a.x) * s / 4, a.y + (b.y - a.y) * s / 4));
    }
    sendAt(view, WM_LBUTTONUP, 0, clientOf(view, points.back().x, points.back().y));
    pump(5);
}
inline void clickAt(CTarvView* view, int x, int y, bool twice = false)
{
    const CPoint at = clientOf(view, x, y);
    sendAt(view, WM_MOUSEMOVE, 0, at);
    sendAt(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    sendAt(view, WM_LBUTTONUP, 0, at);
    if (twice) {
        sendAt(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        sendAt(view, WM_LBUTTONUP, 0, at);
    }
    pump(5);
}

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
    // A command greyed while the document is busy, and refused (2) when it
    // runs all the same.
    void ExpectGreyedWhileBusy(UINT id, const std::function<int()>& run)
    {
        CTarvDoc* doc = view->GetDocument();
        EXPECT_TRUE(Enabled(id));
        doc->busy = true;
        EXPECT_FALSE(Enabled(id));
        EXPECT_EQ(run(), 2);
        doc->busy = false;
    }
    void ViewAtFullSize() { settleAtFullSize(view); }
    // A menu command posted to the main frame, as the menu sends it.
    void Choose(int id)
    {
        ::PostMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
        pump(20);
    }
    CPoint ClientOf(int x, int y) const { return clientOf(view, x, y); }
    void Send(UINT msg, WPARAM wp, CPoint at) { sendAt(view, msg, wp, at); }
    void DragThrough(const std::vector<QV::Point>& points) { dragThrough(view, points); }
    void Drag(int x0, int y0, int x1, int y1) { dragThrough(view, {{x0, y0}, {x1, y1}}); }
    void Click(int x, int y, bool twice = false) { clickAt(view, x, y, twice); }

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

// The started program with a fresh folder, `dir`, for documents saved and
// opened by name; every document is closed unsaved at the end. A fixture
// adds its own start in Started() and its own end in Ending().
class StartedWithFolder : public StartedProgram {
protected:
    explicit StartedWithFolder(const char* folder) : folder_(folder) {}
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        dir = freshFolder(folder_);
        app->settings.saveDir = dir;
        Started();
    }
    void TearDown() override
    {
        Ending();
        if (app) {
            fw::test::ScriptAnswers(std::vector<int>(8, IDNO));
            app->CloseAllDocuments(false);
        }
        StartedProgram::TearDown();
    }
    virtual void Started() {}
    virtual void Ending() {}
    // A new document saved in the folder as `name`, then opened from there.
    CTarvDoc* openSaved(const std::string& name)
    {
        CTarvDoc made;
        EXPECT_TRUE(made.OnNewDocument());
        EXPECT_TRUE(made.OnSaveDocument((dir + name).c_str()));
        return dynamic_cast<CTarvDoc*>(app->OpenDocumentFile((dir + name).c_str()));
    }

    std::string dir;

private:
    const char* folder_;
};

} // namespace shell_test
