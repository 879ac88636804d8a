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
#include "engine/geometry/path/Basis.h"
#include "engine/host/CacheView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/aids/AidModify.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// What a tool or an aid waits for comes by itself, with the selection's
// outline shown or hidden, and for a transform also with its float scrolled
// out of the view: the preview after a handle is let go (which waits on the
// frame's tick), the stamps of the airbrush held still, the gradient's fill
// once its line is dragged, the loupe's zoom and the path pen's path. Once
// it came, the tick stops when no outline moves.
TEST_F(IdleWork, WhatAToolWaitsForComesWithTheOutlineShownOrHidden)
{
    constexpr int kW = 2400, kH = 1800;
    QV::FBitmap* floated = nullptr;
    // The float's place: left, top, right and bottom, past its last pixel.
    using Place = std::array<int, 4>;
    Place before{};
    auto floatRect = [&] {
        return Place{floated->offset.x, floated->offset.y, floated->offset.x + floated->width,
                     floated->offset.y + floated->height};
    };
    auto root = [&] { return view->GetDocument()->image.root; };
    auto redAt = [&](int x, int y) {
        QV::ChannelValues v;
        (*(*root())[0])[0]->valuesAt(QV::Point(x, y), v);
        return *v.at(0);
    };
    // A mouse transform: its corner handle dragged out and let go.
    auto transform = [&](UINT id) {
        return [&, id] {
            main->SendMessage(WM_COMMAND, id, 0);
            auto* aid = dynamic_cast<QV::Pinsel::AidModify*>(main->engine.activeAid());
            ASSERT_NE(aid, nullptr) << "command " << id;
            ASSERT_EQ(root()->activeNodes.count(), 1);
            floated = root()->activeNodes[0];
            before = floatRect();
            QV::TmpPolygon<float> handles;
            aid->handlePoints(handles);
            ASSERT_GT(handles.count(), 2);
            const int x = int(handles[2].x), y = int(handles[2].y);
            Drag(x, y, x + 40, y + 30);
        };
    };
    auto transformed = [&] { return floatRect() != before; };
    uint16_t firstStamp = 0;
    int pathBefore = 0;
    auto pathElements = [&] {
        auto* paths = dynamic_cast<QV::FStroke::Basis*>(root()->activePath);
        return paths ? paths->elementCount() : 0;
    };
    double zoomBefore = 1;
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<bool()> came;
        std::function<void()> end;
        bool scrollAway;
    };
    std::vector<Case> cases;
    const std::pair<UINT, const char*> transforms[] = {
        {ID_ARRANGE_FREE_SCALE, "拡大･縮小"},
        {ID_ARRANGE_FREE_ROTATE, "ﾏｳｽで自由に回転"},
        {ID_ARRANGE_SLANT, "平行四辺形"},
        {ID_ARRANGE_TRAPEZOID, "台形"},
        {ID_ARRANGE_FREE_TRANSFORM, "自由な形に"},
    };
    for (bool away : {false, true})
        for (const auto& t : transforms)
            cases.push_back(Case{t.second, transform(t.first), transformed, nullptr, away});
    cases.push_back(Case{"the airbrush held still",
                     [&] {
                         Tool(CmdPanelTools::ToolAirbrush);
                         view->SendMessage(WM_MOUSEMOVE, 0, At(90, 70));
                         view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(90, 70));
                         firstStamp = redAt(90, 70);
                     },
                     [&] { return redAt(90, 70) < firstStamp; },
                     [&] { view->SendMessage(WM_LBUTTONUP, 0, At(90, 70)); }, false});
    cases.push_back(Case{"the gradient's line",
                     [&] {
                         main->cmdPanel.SetPatternSource(CmdPanelTools::PatternToneGrad);
                         Tool(CmdPanelTools::ToolFillRect);
                         Drag(50, 50, 130, 95);
                         ASSERT_NE(main->engine.activeAid(), nullptr) << "no gradient waits for its line";
                         Drag(50, 70, 130, 70);
                     },
                     [&] { return !main->engine.activeAid() && std::min(redAt(55, 70), redAt(125, 70)) < 0x8000; },
                     [&] { main->cmdPanel.SetPatternSource(CmdPanelTools::PatternNone); }, false});
    cases.push_back(Case{"the loupe",
                     [&] {
                         Tool(CmdPanelTools::ToolLoupe);
                         zoomBefore = view->Zoom();
                         Click(90, 70);
                     },
                     [&] { return view->Zoom() > zoomBefore; }, nullptr, false});
    cases.push_back(Case{"the path pen",
                     [&] {
                         Tool(CmdPanelTools::ToolPathPen);
                         pathBefore = pathElements();
                         Click(160, 120);
                         Click(220, 120);
                         Click(220, 180);
                         view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(220, 180));
                         view->SendMessage(WM_LBUTTONUP, 0, At(220, 180));
                     },
                     [&] { return pathElements() > pathBefore; }, nullptr, false});

    for (const Case& c : cases)
        for (bool shown : {true, false}) {
            const std::string what = std::string(c.what) + (shown ? ", outline shown" : ", outline hidden") +
                                     (c.scrollAway ? ", scrolled away" : "");
            SCOPED_TRACE(what);
            program_start::closeEverything(app);
            view = program_start::newDocumentView(app, kW, kH);
            ASSERT_NE(view, nullptr);
            shell_test::paintWhite(view);
            shell_test::settleAtFullSize(view);
            Tool(CmdPanelTools::ToolSelectRect);
            Drag(40, 40, 140, 100);
            {
                QV::Rect sel;
                ASSERT_GT(root()->channelCount(), 0);
                root()->channel(0)->getContentRect(sel, 0);
                ASSERT_TRUE(sel.isSet()) << "no selection";
            }
            if (!shown)
                main->SendMessage(WM_COMMAND, ID_VIEW_SELECTION_BORDER, 0);
            ASSERT_EQ(view->showSelectionBorder, shown);
            ASSERT_NO_FATAL_FAILURE(c.start());
            if (c.scrollAway) {
                view->ScrollToPosition(kW, kH);
                RECT client;
                view->GetClientRect(&client);
                const Place r = floatRect();
                const QV::Point bottomRight = view->ImageToClient(QV::Point(r[2], r[3]));
                ASSERT_TRUE(bottomRight.x <= 0 || bottomRight.y <= 0) << "the float is still in the view";
            }
            EXPECT_TRUE(RunProgramLoop(5000, [&](bool) { return c.came(); })) << "what was awaited did not come";
            if (c.end)
                c.end();
            // Then nothing waits on the tick: without an outline to move it
            // stops once the idle passes are over.
            if (!shown) {
                EXPECT_TRUE(RunProgramLoop(5000, [&](bool idleOver) { return idleOver && !main->TickArmed(); }))
                    << "the tick runs on after what was awaited came";
            }
        }
    program_start::closeEverything(app);
}

// While a modal dialog is open its loop runs instead of the program's: the
// frame's repaint runs while a view has something to draw and stops when it
// is drawn, and what changes in a document meanwhile is drawn before the
// dialog closes; so under a dialog opened over the dialog, whose loop tells
// only the dialog under it.
TEST_F(IdleWork, AModalDialogKeepsTheRepaintOnlyWhileThereIsSomethingToDraw)
{
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a dialog over the dialog" : "one dialog");
        pump(300);   // what a closed dialog uncovered is painted again
        ASSERT_TRUE(QuietAfter("an open document"));
        static std::function<void()> step;
        bool quietInside = false, drawnInside = false, enabledInside = true;
        unsigned passes = 0;
        DWORD since = 0;
        int phase = 0;
        CDialog* dialog = nullptr;
        // The dialog the change is made under.
        CDialog* top = nullptr;
        UINT_PTR timer = 0;
        // A change in the document, with no message to any window.
        auto change = [&](DWORD now) {
            (*view->GetDocument()->image.layerGroup())[0]->fill(
                QV::ChannelValues(QV::Color16{0, nested ? uint16_t(0x8000) : uint16_t(0xFFFF), 0xFFFF, 0xFFFF}),
                true);
            passes = view->PaintPasses();
            since = now;
            phase = 1;
        };
        fw::test::OnNextDialog([&](CDialog* d) {
            dialog = d;
            since = ::GetTickCount();
            // Steps from inside the dialogs' own loops, on a timer of the thread.
            step = [&] {
                const DWORD now = ::GetTickCount();
                if (phase == 0 && now - since >= 600) {
                    enabledInside = main->IsWindowEnabled();
                    quietInside = !main->RepaintArmed();
                    if (!nested) {
                        top = dialog;
                        change(now);
                        return;
                    }
                    // The rest runs in the loop of a dialog over this one.
                    phase = 3;
                    since = now;
                    CDialog over(dialog->m_nIDTemplate, dialog);
                    top = &over;
                    over.DoModal();
                    top = nullptr;
                    dialog->EndDialog(IDCANCEL);
                } else if (phase == 3 && now - since >= 300) {
                    change(now);
                } else if (phase == 1 && ((view->PaintPasses() > passes && !view->ViewCache()->hasDrawingToDo()) ||
                                          now - since >= 5000)) {
                    drawnInside = view->PaintPasses() > passes && !view->ViewCache()->hasDrawingToDo();
                    phase = 2;
                    top->EndDialog(IDCANCEL);
                }
            };
            timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
                if (step)
                    step();
            });
        });
        main->SendMessage(WM_COMMAND, 33030, 0);
        step = nullptr;
        if (timer)
            ::KillTimer(nullptr, timer);
        ASSERT_NE(dialog, nullptr) << "the settings dialog did not open";
        EXPECT_EQ(phase, 2);
        EXPECT_FALSE(enabledInside) << "the dialog did not hold the main window";
        EXPECT_TRUE(quietInside) << "the repaint runs with nothing to draw while a dialog is open";
        EXPECT_TRUE(drawnInside) << "a change in the document is not drawn while the dialog is open";
    }
}

} // namespace idle_work_test
