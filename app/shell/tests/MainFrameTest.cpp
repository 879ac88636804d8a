/*
 * Tests the main frame and the application object from start to exit against real windows, named
 * mutexes and the registry. Two plain tests check the progress arithmetic. The others use the
 * StartUp fixture, which empties the program's registry key around each test and works on the
 * application object that getTarvApp returns, so a test must not leave a stale main window in it.
 * Tests that need a frame get it from startProgram and finish by destroying it, clearing
 * m_pMainWnd and calling ExitInstance, or by calling endProgram. GuardedFrame serves the last
 * test, where a vectored exception handler reports accesses to a frame already deleted.
 */
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvWindowHooks.h"
#include "app/shell/testing/ProgramStart.h"
#include "app/shell/tests/ShellFixtures.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

#include <gtest/gtest.h>

#include <new>

namespace mainframe_test {

TEST(StatusProgress, FilledWidthByTotalAndDone)
{
    struct Case {
        int total, done, width, filled;
    };
    // The longest bar is one less than the width: 100 of 100 in width 101 gives 100, and 50 of 100
    // gives 50. Fractions are dropped, done is held between 0 and total, and a total of zero or
    // less gives no bar.
    const Case cases[] = {
        {100, 50, 101, 50}, {100, 0, 101, 0}, {100, 100, 101, 100},
        {100, 250, 101, 100},   // done beyond total draws a full bar
        {100, -5, 101, 0},      {0, 10, 101, 0}, {-1, 10, 101, 0},
        {3, 1, 10, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTarvMainFrame::ProgressWidth(c.total, c.done, c.width), c.filled)
            << c.total << ", " << c.done << ", " << c.width;
}

TEST(StatusProgress, TheTextIsTheShareDone)
{
    EXPECT_EQ(CTarvMainFrame::ProgressText(100, 50), "50%");
    EXPECT_EQ(CTarvMainFrame::ProgressText(3, 1), "33%");
    EXPECT_EQ(CTarvMainFrame::ProgressText(7, 7), "100%");
    EXPECT_EQ(CTarvMainFrame::ProgressText(7, 9), "100%");
    EXPECT_EQ(CTarvMainFrame::ProgressText(7, -1), "0%");
    // The share is 99.99999995%, which must round down, since 100% would claim the work is
    // finished. 100 * 1999999999 also exceeds a 32-bit int, so a narrow product would give a wrong
    // share here.
    EXPECT_EQ(CTarvMainFrame::ProgressText(2000000000, 1999999999), "99%");
    // With a total of zero there is no share to state, so the text is empty rather than "0%".
    EXPECT_EQ(CTarvMainFrame::ProgressText(0, 0), "");
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_test::clearProgramKey();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        // Tests that destroyed the frame themselves have set m_pMainWnd to null, so this catches a
        // window left behind when an assertion ended the test early.
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        shell_test::clearProgramKey();
    }
    // Tells whether settings have been written: SetUp cleared the program's key, so a Status key
    // found later comes from the test's own run.
    static bool statusKeyExists()
    {
        HKEY h;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Brimlow\\Tarvelin\\Status", 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(h);
        return true;
    }
    CTarvApp* app = nullptr;
};

TEST_F(StartUp, TheProgressShowsItsShareOverTheBar)
{
    CTarvMainFrame* main = nullptr;
    // A fatal assertion inside startProgram returns from that helper alone. The wrapper ends this
    // test too, before main is used while still null.
    ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    main->ShowWindow(SW_SHOW);
    main->UpdateWindow();
    // Pending paints are carried out now, so that the bar drawn below is not mixed with an
    // outstanding repaint of the status bar.
    main->statusBar.UpdateWindow();
    CRect r;
    main->statusBar.GetItemRect(1, &r);
    r.DeflateRect(1, 1);
    ASSERT_GT(r.Width(), 40);
    main->DrawStatusProgress(100, 50);
    HDC dc = ::GetDC(main->statusBar.GetSafeHwnd());
    // The column where bar and background meet, worked out with the same function as the bar: for
    // a pane 101 wide it lies 50 to the right of r.left.
    const int split = r.left + CTarvMainFrame::ProgressWidth(100, 50, r.Width());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int lightOnBar = 0, darkBeside = 0, barPixels = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // Left of the split, pixels that are not black count as text on the bar; right of it,
            // pixels that differ from the button face count as text beside it. The split column
            // itself is left out of both counts.
            if (x < split) {
                ++barPixels;
                lightOnBar += c != RGB(0, 0, 0);
            } else if (x > split) {
                darkBeside += c != face;
            }
        }
    ::ReleaseDC(main->statusBar.GetSafeHwnd(), dc);
    // Mostly bar, with the text's strokes in it and beside it.
    EXPECT_GT(lightOnBar, 0);
    EXPECT_LT(lightOnBar, barPixels / 2);
    EXPECT_GT(darkBeside, 0);
    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
}

TEST_F(StartUp, FirstStartShowsTheFrameWithoutDocumentsAndWritesTheSettingsAtExit)
{
    CTarvMainFrame* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    char title[64] = {};
    ::GetWindowTextA(main->GetSafeHwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Tarvelin");
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(main->cmdPanel.CurrentTool(), CTarvCmdPanel::ToolBrush);
    EXPECT_EQ(heldWorkBuffers(), kWorkBufferCount);
    // The frame is complete: a later start may hand over.
    HANDLE done = ::OpenMutexA(SYNCHRONIZE, FALSE, kMainMutexName);
    EXPECT_NE(done, nullptr);
    if (done)
        ::CloseHandle(done);
    // Another start finds the instance taken.
    HANDLE again = ::CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    // CreateMutexA returns a handle even when the name exists, so the last error tells the two
    // cases apart. It has to be read before another call can change it.
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ::CloseHandle(again);
    EXPECT_FALSE(statusKeyExists());

    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    EXPECT_TRUE(statusKeyExists());
    // The default passed is 0, so 1250 and the 300 below can come only from values ExitInstance
    // stored.
    EXPECT_EQ(app->GetProfileInt("Status", "dispCache", 0), 1250u);
    EXPECT_EQ(app->GetProfileInt("Status", "pressTime", 0), 300u);
    EXPECT_EQ(heldWorkBuffers(), 0);
    // A named mutex lasts as long as some handle to it is open. That is why the handles opened
    // above were closed first: this now fails only if the program has let go of its own.
    HANDLE gone = ::OpenMutexA(SYNCHRONIZE, FALSE, kInstanceMutexName);
    EXPECT_EQ(gone, nullptr);
}

TEST_F(StartUp, AFailureBeforeTheSettingsWereReadWritesNothing)
{
    app->instanceMutex = ::CreateMutexA(nullptr, FALSE, "Brimlow Tarvelin test");
    app->settingsLoaded = false;
    // The registry key is set so that settings written by mistake would land where statusKeyExists
    // looks.
    app->SetRegistryKey("Brimlow");
    app->ExitInstance();
    EXPECT_FALSE(statusKeyExists());
}

TEST_F(StartUp, ASecondStartGivesUpWhenTheFirstIsGone)
{
    // No first instance: the hand-over returns at once instead of waiting.
    CTarvApp::HandOverToFirstInstance({"a.qvf"}, 30000);
    SUCCEED();
}

TEST_F(StartUp, IdleCompressionArmsOnceAndStops)
{
    CTarvMainFrame* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    main->ArmIdleCompression(true);
    EXPECT_TRUE(main->IdleTimerArmed());
    main->ArmIdleCompression(false);
    EXPECT_FALSE(main->IdleTimerArmed());
    // The timer was disarmed just before, so finding it unarmed after the next call shows that a
    // negative pressTime keeps it from being armed.
    app->settings.pressTime = -1;
    main->ArmIdleCompression(true);
    EXPECT_FALSE(main->IdleTimerArmed());
    program_start::endProgram(app);
}

// Nor do the timers a control keeps for itself: the command panel's tip
// checks the pointer ten times a second while it is on.
TEST_F(StartUp, TheFramesOwnTicksDoNotRestartIdleProcessing)
{
    CTarvMainFrame* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    ASSERT_NE(getCmdPanel(), nullptr);
    HWND tip = getCmdPanel()->GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    // The program adds its frame's timers to the framework's rule; the rule
    // itself (other windows' timers, a timer's own callback, messages that
    // never restart) has its rows in the framework's test.
    struct Case {
        UINT message;
        HWND to;
        bool restarts;
    };
    const Case cases[] = {
        {WM_TIMER, main->GetSafeHwnd(), false},
        {WM_TIMER, main->statusBar.GetSafeHwnd(), true},
        {WM_TIMER, tip, false},
        {WM_KEYDOWN, main->GetSafeHwnd(), true},
        {WM_LBUTTONDOWN, main->GetSafeHwnd(), true},
        {WM_COMMAND, main->GetSafeHwnd(), true},
    };
    for (const Case& c : cases) {
        // The other fields stay zero, so the timer rows carry timer id 0 and no callback, and the
        // outcome rests on the message and its target window.
        MSG m{};
        m.hwnd = c.to;
        m.message = c.message;
        EXPECT_EQ(app->RestartsIdle(m), c.restarts) << std::hex << c.message;
    }
    program_start::endProgram(app);
}

// A main frame in pages of its own: once it is deleted its pages are
// guarded, so that the first touch of the freed frame is seen (and then let
// through, the content being still there).
class GuardedFrame : public CTarvMainFrame {
public:
    static void* operator new(size_t size)
    {
        // Rounds up to whole 4096-byte pages, for instance 5000 to 8192. Guarding works by page,
        // and these pages hold nothing but the frame.
        const size_t bytes = (size + 0xFFF) & ~size_t(0xFFF);
        void* p = ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!p)
            throw std::bad_alloc();
        block = p;
        blockBytes = bytes;
        return p;
    }
    static void operator delete(void* p)
    {
        // Runs after the destructors, so their own accesses raise nothing. The pages are guarded
        // instead of released; the test frees them once it has looked at the flags.
        DWORD was = 0;
        if (p == block && ::VirtualProtect(p, blockBytes, PAGE_READWRITE | PAGE_GUARD, &was))
            freed = true;
    }
    static LONG CALLBACK Touched(EXCEPTION_POINTERS* e)
    {
        // For a guard page violation the second parameter is the address accessed. Violations
        // outside the frame's block, and other exceptions, go on to the next handler.
        const EXCEPTION_RECORD* r = e->ExceptionRecord;
        if (r->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || r->NumberParameters < 2 || !block)
            return EXCEPTION_CONTINUE_SEARCH;
        const auto at = uintptr_t(r->ExceptionInformation[1]), from = uintptr_t(block);
        if (at < from || at >= from + blockBytes)
            return EXCEPTION_CONTINUE_SEARCH;
        touched = true;
        // The system drops a page's guard when it raises the violation, so the repeated
        // instruction succeeds and the program runs on to the test's checks.
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    // Static because the operators and the exception callback have no object to work on. They
    // describe one block, so one GuardedFrame can be followed at a time.
    static inline void* block = nullptr;
    static inline size_t blockBytes = 0;
    static inline bool freed = false;
    static inline bool touched = false;
};

// File > Exit deletes the main frame inside the command's own message:
// nothing reads the frame after that.
TEST_F(StartUp, ExitTouchesNothingOfTheFrameItDeleted)
{
    CTarvMainFrame* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    // The started frame gives way to one in guarded pages.
    main->DestroyWindow();
    MSG quit;
    // Removes any WM_QUIT left by destroying the first frame, which could otherwise end a later
    // message loop.
    while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    auto* frame = new GuardedFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE));
    app->m_pMainWnd = frame;
    windowHooks().install();
    // The 1 puts the handler first in the chain. SendMessageA returns after the command has been
    // handled completely, so the watch covers what runs after the deletion as well.
    void* watch = ::AddVectoredExceptionHandler(1, &GuardedFrame::Touched);
    ASSERT_NE(watch, nullptr);
    ::SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, fw::ID_APP_EXIT, 0);
    ::RemoveVectoredExceptionHandler(watch);
    EXPECT_TRUE(GuardedFrame::freed) << "File > Exit did not delete the frame";
    EXPECT_FALSE(GuardedFrame::touched) << "the frame was read after it was deleted";
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    if (GuardedFrame::freed)
        ::VirtualFree(GuardedFrame::block, 0, MEM_RELEASE);
    // With no block recorded, Touched passes every exception on.
    GuardedFrame::block = nullptr;
    program_start::endProgram(app);
}

} // namespace mainframe_test
