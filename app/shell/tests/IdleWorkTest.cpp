// What a tool or a command starts ends with its work: once a stroke, a
// selection, a path or a filter is done and the view has caught up, the
// frame's repaint ticks paint nothing and no window timer is left running;
// the frame's timers stop once they have nothing to draw or move.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheView.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace idle_work_test {

using shell_test::pump;

// The frame's timers: repaint, tick, and the idle compressor's two.
constexpr UINT_PTR kRepaint = 1, kTick = 2;

bool holds(const std::vector<UINT_PTR>& ids, UINT_PTR id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class IdleWork : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        view = program_start::newDocumentView(app, 320, 240);
        ASSERT_NE(view, nullptr);
        shell_test::paintWhite(view);
        shell_test::settleAtFullSize(view);
    }

    // Client point of an image point.
    LPARAM At(int x, int y) const
    {
        const QV::Point c = view->ImageToClient(QV::Point(x, y));
        return MAKELPARAM(c.x, c.y);
    }
    void Drag(int x0, int y0, int x1, int y1, WPARAM keys = 0)
    {
        view->SendMessage(WM_MOUSEMOVE, keys, At(x0, y0));
        view->SendMessage(WM_LBUTTONDOWN, keys | MK_LBUTTON, At(x0, y0));
        for (int i = 1; i <= 8; ++i)
            view->SendMessage(WM_MOUSEMOVE, keys | MK_LBUTTON, At(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8));
        view->SendMessage(WM_LBUTTONUP, keys, At(x1, y1));
        pump(30);
    }
    void Click(int x, int y, WPARAM keys = 0) { Drag(x, y, x, y, keys); }
    void Tool(int tool) { ASSERT_TRUE(main->cmdPanel.SelectTool(tool, true)) << tool; }

    // A menu command with its dialog (if any) closed by OK, then the
    // document's filter run awaited.
    void CommandWithOk(UINT id)
    {
        fw::test::OnNextDialog([](CDialog* d) { d->EndDialog(IDOK); });
        main->SendMessage(WM_COMMAND, id, 0);
        CTarvDoc* doc = view->GetDocument();
        EXPECT_TRUE(fw::test::Pump([doc] { return !doc->busy; }, 60000)) << "command " << id << " did not end";
        pump(30);
    }

    // The view caught up with what was done; then, over the next half
    // second of ticks, the frame's repaint timer paints nothing.
    ::testing::AssertionResult QuietAfter(const char* what)
    {
        QV::FBitmap::CacheView* cache = view->ViewCache();
        if (!fw::test::Pump([cache] { return !cache->hasDrawingToDo(); }, 20000))
            return ::testing::AssertionFailure() << what << ": the view still has something to draw after 20 s";
        const unsigned before = view->PaintPasses();
        pump(500);
        if (view->PaintPasses() != before)
            return ::testing::AssertionFailure()
                   << what << ": " << view->PaintPasses() - before << " paint passes with nothing to draw";
        return ::testing::AssertionSuccess();
    }

    // Window timers other than the frame's own.
    ::testing::AssertionResult NoOtherTimers(const char* what)
    {
        std::vector<UINT_PTR> all = fw::test::LiveTimers();
        const std::vector<UINT_PTR> frame = fw::test::LiveTimers(main->GetSafeHwnd());
        for (UINT_PTR id : frame)
            all.erase(std::find(all.begin(), all.end(), id));
        if (all.empty())
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        r << what << ": timers left running:";
        for (UINT_PTR id : all)
            r << " " << id;
        return r;
    }

    CTarvView* view = nullptr;
};

// The frame's repaint timer runs while a view has something to draw and
// its tick while something moves: an open document with nothing to draw
// has neither, nor has the program without documents; a new document is
// drawn and they stop again.
TEST_F(IdleWork, TheFrameTimersRunOnlyWhileThereIsWork)
{
    auto stopped = [this] {
        const std::vector<UINT_PTR> ids = fw::test::LiveTimers(main->GetSafeHwnd());
        return !main->Ticking() && !holds(ids, kRepaint) && !holds(ids, kTick);
    };
    EXPECT_TRUE(QuietAfter("an open document"));
    EXPECT_TRUE(fw::test::Pump(stopped, 2000)) << "the frame's timers run with nothing to draw";
    pump(300);
    EXPECT_TRUE(stopped()) << "the frame's timers start again with nothing to draw";
    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE_ALL, 0);
    ASSERT_EQ(getActiveView(), nullptr);
    EXPECT_TRUE(fw::test::Pump(stopped, 2000)) << "the timers run with no document";
    EXPECT_TRUE(NoOtherTimers("no document"));
    // A new document is drawn, then the timers stop.
    view = program_start::newDocumentView(app, 64, 64);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(fw::test::Pump([this] { return view->PaintPasses() > 0; }, 5000)) << "the new document is not drawn";
    EXPECT_TRUE(QuietAfter("a new document"));
    EXPECT_TRUE(fw::test::Pump(stopped, 2000)) << "the frame's timers run on after the new document was drawn";
}

TEST_F(IdleWork, AnOpenDocumentWithNothingChangedIsNotPainted)
{
    EXPECT_TRUE(QuietAfter("a new document"));
    EXPECT_TRUE(NoOtherTimers("a new document"));
}

// Each family of tools and commands, used once: afterwards the view is
// quiet and no timer of theirs runs.
TEST_F(IdleWork, EachToolFamilyEndsItsWork)
{
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"a brush stroke",
         [&] {
             Tool(CmdPanelTools::ToolBrush);
             Drag(20, 20, 150, 40);
         }},
        {"the clone stamp",
         [&] {
             Tool(CmdPanelTools::ToolStamp);
             view->SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
             Click(30, 30, MK_CONTROL);
             view->SendMessage(WM_KEYUP, VK_CONTROL, 0);
             Drag(40, 150, 140, 170);
         }},
        {"the smudge",
         [&] {
             Tool(CmdPanelTools::ToolSmudge);
             Drag(20, 30, 200, 30);
         }},
        {"a selection, removed",
         [&] {
             Tool(CmdPanelTools::ToolSelectRect);
             Drag(60, 60, 200, 160);
             main->SendMessage(WM_COMMAND, ID_SELECT_NONE, 0);
         }},
        {"the path pen",
         [&] {
             Tool(CmdPanelTools::ToolPathPen);
             Click(200, 30);
             Click(280, 30);
             Click(280, 100);
             Click(200, 30);
         }},
        {"the levels", [&] { CommandWithOk(34081); }},
        {"a filter with a dialog", [&] { CommandWithOk(34180); }},
    };
    for (const Case& c : cases) {
        c.use();
        EXPECT_TRUE(QuietAfter(c.what));
        EXPECT_TRUE(NoOtherTimers(c.what));
    }
}

// A shown selection's outline moves with the frame's tick (its tiles are
// painted again); once it is gone the view is quiet and the tick stops.
TEST_F(IdleWork, TheMovingOutlineEndsWithTheSelection)
{
    ASSERT_TRUE(main->cmdPanel.SelectTool(CmdPanelTools::ToolSelectRect, true));
    Drag(60, 60, 200, 160);
    EXPECT_TRUE(fw::test::Pump([&] { return main->TickArmed(); }, 5000)) << "no tick with a selection shown";
    const unsigned before = view->PaintPasses();
    EXPECT_TRUE(fw::test::Pump([&] { return view->PaintPasses() > before + 2; }, 20000))
        << "the selection's outline does not move";
    EXPECT_TRUE(main->TickArmed());
    main->SendMessage(WM_COMMAND, ID_SELECT_NONE, 0);
    EXPECT_TRUE(QuietAfter("the selection removed"));
    EXPECT_TRUE(fw::test::Pump([&] { return !main->TickArmed() && !main->RepaintArmed(); }, 2000))
        << "the frame's timers run on after the selection was removed";
}

} // namespace idle_work_test
