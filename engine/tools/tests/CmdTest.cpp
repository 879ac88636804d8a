// Commands: the standard command forwards only when complete, the loupe
// asks for the right zoom, the text tool hands its press to the host.
#include <cmath>

#include "ToolFixtures.h"
#include "engine/tools/CmdZoom.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/Info.h"

namespace QV::tooltest {
namespace {

class CmdTest : public EngineTest {};

// The parts are stack objects, so the command may only borrow them. A missing part must stop the
// forwarding without a crash.
TEST_F(CmdTest, StandardCommandForwardsOnlyWithGestureShapeAndCompose)
{
    TestGesture gesture(&log);
    TestShape shape;
    LogCompose compose(&log);
    // The first row is complete, and each of the others lacks exactly one part.
    struct Case {
        bool g, f, c;
    } cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& k : cases) {
        log.clear();
        Pinsel::CmdStd cmd(k.c ? &compose : nullptr, k.g ? &gesture : nullptr, k.f ? &shape : nullptr);
        // The first, complete case leaves its shape and compose in the engine. Without this reset
        // the later cases would still find them there.
        engine->strokeForm = nullptr;
        engine->strokeCompose = nullptr;
        cmd.rightDown(nullptr, engine.get(), pt(1, 1), 0xFFFF, false, -1);
        cmd.keyDown(nullptr, engine.get(), 65, 0);
        const bool all = k.g && k.f && k.c;
        // The right press and the key each log one entry when they get through, which makes two.
        EXPECT_EQ(log.size(), all ? 2u : 0u);
        EXPECT_EQ(engine->strokeForm, all ? &shape : nullptr);
        EXPECT_EQ(engine->strokeCompose, all ? &compose : nullptr);
    }
}

TEST_F(CmdTest, BusyFollowsTheGestureAndPaintsPixelsTheCompose)
{
    TestGesture gesture;
    TestShape shape;
    Pinsel::ComposeBitmap paint;
    Pinsel::ComposeErase erase;
    Pinsel::ComposeSelection select;
    Pinsel::CmdStd cmd(&paint, &gesture, &shape);
    EXPECT_FALSE(cmd.isBusy());
    gesture.busy = 1;
    EXPECT_TRUE(cmd.isBusy());
    gesture.busy = 0;
    EXPECT_TRUE(cmd.paintsPixels());
    // The compose is swapped on the same command, so the answer has to be worked out at each call
    // and not stored at construction.
    cmd.compose = &erase;
    EXPECT_TRUE(cmd.paintsPixels());
    cmd.compose = &select;
    EXPECT_FALSE(cmd.paintsPixels());
    EXPECT_TRUE(cmd.allowsFloatDrag(engine.get()));
    // With no compose there is nothing to ask, and the answer is false.
    cmd.compose = nullptr;
    EXPECT_FALSE(cmd.allowsFloatDrag(engine.get()));
    EXPECT_EQ(cmd.gesture(), &gesture);
    EXPECT_EQ(cmd.form(), &shape);
}

TEST_F(CmdTest, LoupeRequests)
{
    // A gesture is written as a list of steps, which the switch below turns into engine calls.
    struct Step {
        enum Kind { Down, RDown, Move, Up, RUp } kind;
        float x, y;
    };
    struct Case {
        const char* name;
        bool shift;
        std::vector<Step> steps;
        // The kinds of the zoom requests in order: 1 for a plain click, 2 for a click with Shift
        // or with the right button, 3 for a drag. Shift and the right button together cancel out
        // to 1.
        std::vector<int> kinds;
    } cases[] = {
        {"click", false, {{Step::Down, 5, 5}, {Step::Up, 5, 5}}, {1}},
        {"shift click", true, {{Step::Down, 5, 5}, {Step::Up, 5, 5}}, {2}},
        {"right click", false, {{Step::RDown, 5, 5}, {Step::RUp, 5, 5}}, {2}},
        {"shift right click", true, {{Step::RDown, 5, 5}, {Step::RUp, 5, 5}}, {1}},
        {"drag", false, {{Step::Down, 5, 5}, {Step::Move, 50, 40}, {Step::Up, 60, 60}}, {3}},
        {"both buttons", false, {{Step::Down, 5, 5}, {Step::RDown, 9, 9}, {Step::RUp, 5, 5}, {Step::Up, 5, 5}}, {2}},
        {"up while idle", false, {{Step::Up, 5, 5}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new loupe for each case keeps a press from one case out of the next.
        Pinsel::CmdZoom zoom;
        engine->setTool(&zoom);
        engine->zooms.clear();
        // The modifier byte is set directly, with no key event, so the loupe has to take Shift
        // from the engine's state.
        engine->modifiers = c.shift ? Pinsel::ShiftHeld : 0;
        for (const auto& s : c.steps) {
            const TmpPoint<float> p = pt(s.x, s.y);
            switch (s.kind) {
            case Step::Down: engine->mouseDown(nullptr, p, 0xFFFF, false, -1); break;
            case Step::RDown: engine->rightDown(nullptr, p, 0xFFFF, false, -1); break;
            case Step::Move: engine->mouseMove(nullptr, p, 0xFFFF, false, -1); break;
            case Step::Up: engine->mouseUp(nullptr, p, 0xFFFF, false, -1); break;
            case Step::RUp: engine->rightUp(nullptr, p, 0xFFFF, false, -1); break;
            }
        }
        std::vector<int> got;
        for (const auto& z : engine->zooms)
            got.push_back(z.kind);
        // Whole lists are compared, so an extra request fails as well: four events with both
        // buttons must give a single request, and a release while idle none.
        EXPECT_EQ(got, c.kinds);
        EXPECT_FALSE(zoom.isBusy());
        engine->setTool(nullptr);
    }
}

TEST_F(CmdTest, LoupeDragShowsItsRectangleAndUsesTheLastMovePoint)
{
    Pinsel::CmdZoom zoom;
    engine->setTool(&zoom);
    engine->mouseDown(nullptr, pt(5, 5), 0xFFFF, false, -1);
    EXPECT_TRUE(zoom.isBusy());
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorZoomIn);
    engine->mouseMove(nullptr, pt(40, 30), 0xFFFF, false, -1);
    ASSERT_NE(data->overlayRow(0), nullptr);
    EXPECT_EQ(data->overlayRow(0)->count(), 1);
    // The release point is ignored. The request ends at the last move, (40, 30), and not at (90,
    // 90).
    engine->mouseUp(nullptr, pt(90, 90), 0xFFFF, false, -1);
    ASSERT_EQ(engine->zooms.size(), 1u);
    EXPECT_EQ(engine->zooms[0].from, pt(5, 5));
    EXPECT_EQ(engine->zooms[0].to, pt(40, 30));
    // The row itself stays after the drag, but its rectangle is gone.
    EXPECT_EQ(data->overlayRow(0)->count(), 0);
    engine->setTool(nullptr);
}

TEST_F(CmdTest, LoupeCursorFollowsShift)
{
    Pinsel::CmdZoom zoom;
    engine->setTool(&zoom);
    engine->keyDown(nullptr, KeyShift, 0);
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorZoomOut);
    engine->keyUp(nullptr, KeyShift, 0);
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorZoomIn);
    engine->modifiers = Pinsel::ShiftHeld;
    // The modifier changed without a key event, for example because the key went down elsewhere.
    // The timer has to notice it and correct the cursor.
    engine->timer(nullptr);
    EXPECT_EQ(engine->cursorKind(), Pinsel::CursorZoomOut);
    engine->setTool(nullptr);
}

TEST_F(CmdTest, TextToolHandsItsPressToTheHost)
{
    Pinsel::CmdMoveSelection text;
    engine->setTool(&text);
    // The host gets whole pixels with the fraction cut off: 12.9 becomes 12 and 4.2 becomes 4.
    engine->mouseDown(nullptr, pt(12.9f, 4.2f), 0xFFFF, false, -1);
    ASSERT_EQ(engine->textAt.size(), 1u);
    EXPECT_EQ(engine->textAt[0], pt(12, 4));
    EXPECT_TRUE(text.allowsFloatDrag(engine.get()));
    engine->setTool(nullptr);
}

TEST_F(CmdTest, GestureBaseSnapsAndRefreshesTheStatus)
{
    engine->gridX = 10.0f;
    engine->gridY = 10.0f;
    engine->gridSnap = 1;
    Pinsel::UI ui;
    // The gesture is called directly instead of through the engine. With a grid of 10, -14.9 is
    // nearest to -10 and 14.9 to 10.
    ui.mouseMove(nullptr, engine.get(), pt(-14.9f, 14.9f), 0xFFFF, false, -1);
    // The point entry may come first or second in the status list, so both places are tried.
    auto* p = dynamic_cast<Pinsel::InfoPoint*>(engine->infos[0]);
    if (!p)
        p = dynamic_cast<Pinsel::InfoPoint*>(engine->infos[1]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->point, pt(-10, 10));
    ui.idle(nullptr, engine.get());
    EXPECT_EQ(engine->infos[0]->kind(), -1);
    EXPECT_TRUE(ui.acceptsForm(nullptr));
    EXPECT_FALSE(ui.isBusy());
}

// Each axis is snapped by itself. A tie such as 15 on a grid of 10 goes up to 20, and -7 goes to
// -10. A spacing of zero, a negative one or NaN leaves its axis alone: with 0 and 10, the point
// (7, 7) becomes (7, 10).
TEST_F(CmdTest, SnapToGridRoundsToTheNearestLine)
{
    const struct {
        float x, y, wx, wy;
        float gx, gy;
        bool snap;
    } cases[] = {
        {-14.9f, -7.0f, -10.0f, -10.0f, 10, 10, true}, {14.9f, 15.0f, 10.0f, 20.0f, 10, 10, true},
        {-7.0f, 0.0f, -10.0f, 0.0f, 10, 10, true},    {3.3f, 4.4f, 3.3f, 4.4f, 10, 10, false},
        {7.0f, 7.0f, 7.0f, 10.0f, 0, 10, true},       {7.0f, 7.0f, 7.0f, 7.0f, NAN, -1, true},
    };
    for (const auto& c : cases) {
        engine->gridX = c.gx;
        engine->gridY = c.gy;
        engine->gridSnap = c.snap;
        float x = c.x, y = c.y;
        engine->snapToGrid(x, y);
        // Exact comparison works here, since the results are either whole multiples of ten or the
        // untouched input.
        EXPECT_EQ(x, c.wx);
        EXPECT_EQ(y, c.wy);
    }
}

TEST_F(CmdTest, FeedbackMovesIntoDisplayCoordinates)
{
    // The offset is added to each point: (1, 2) becomes (8, 11).
    layer->setOffset(Point(7, 9));
    Array<GStroke*> shapes;
    shapes.add(new GStrokeLine(pt(1, 2), pt(3, 4)));
    auto* anchored = new GStrokeRect(pt(0, 0), pt(2, 2), 0);
    // An anchored shape moves by its anchor alone, from (5, 5) to (12, 14). Its rectangle is
    // relative to the anchor, so shifting that too would count the offset twice.
    anchored->anchor = pt(5, 5);
    anchored->anchored = 1;
    shapes.add(anchored);
    Pinsel::feedbackToDisplay(engine.get(), shapes);
    auto* line = static_cast<GStrokeLine*>(shapes[0]);
    EXPECT_EQ(line->start, pt(8, 11));
    EXPECT_EQ(line->end, pt(10, 13));
    EXPECT_EQ(anchored->anchor, pt(12, 14));
    EXPECT_EQ(anchored->rect.left, 0.0f);
    // The array holds bare pointers, and the conversion changes the shapes in place, so the test
    // still has to delete them.
    for (int i = 0; i < shapes.count(); ++i)
        delete shapes[i];
}

} // namespace
} // namespace QV::tooltest
