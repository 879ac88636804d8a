// The lasso and polygon gestures: what they hand the shape, their feedback
// rows, take-backs, the one application and errors inside them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tools/Cmd.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/gestures/UILasso.h"
#include "engine/tools/gestures/UIPolygon.h"
#include "engine/tools/shapes/FormPolygon.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace path_gesture_test {

// A polygon shape that logs every call.
class RecordingPolygon : public Pinsel::FormPolygon {
public:
    // The index and c are logged as the gesture passed them, before the base can change c. A line
    // reads "preview 30,10 #1 c0".
    int previewPoint(const TmpPoint<float>& p, int i, Array<GStroke*>& l, uint8_t& c) override
    {
        calls.push_back("preview " + str(p) + " #" + std::to_string(i) + " c" + std::to_string(c));
        return FormPolygon::previewPoint(p, i, l, c);
    }
    int addPoint(const TmpPoint<float>& p, int i, Array<GStroke*>& l, uint8_t& c) override
    {
        calls.push_back("add " + str(p) + " #" + std::to_string(i) + " c" + std::to_string(c));
        return FormPolygon::addPoint(p, i, l, c);
    }
    void clearPoints() override
    {
        calls.push_back("clear");
        FormPolygon::clearPoints();
    }
    bool removeLastPoint(Array<GStroke*>& l, TmpPoint<float>& p) override
    {
        // The base runs first here, unlike in the other overrides, because p is filled by it: the
        // log then shows the point that is now last, not the one taken away. Taking (90,15) back
        // from a path whose previous point is (70,15) logs "remove true 70,15".
        const bool r = FormPolygon::removeLastPoint(l, p);
        calls.push_back(std::string("remove ") + (r ? "true " + str(p) : "false"));
        return r;
    }
    // Logs only; the base is not called.
    void endPoints() override { calls.push_back("end"); }
    void makeMask(void* c, Pinsel* e, FBitmap*& m) override
    {
        calls.push_back("mask");
        FormPolygon::makeMask(c, e, m);
    }
    // A stream writes a whole float without decimals, so 20.0f becomes "20" and the expected
    // strings stay short; std::to_string would give "20.000000".
    static std::string str(const TmpPoint<float>& p)
    {
        std::ostringstream s;
        s << p.x << "," << p.y;
        return s.str();
    }
    // Grows over the whole test, since the fixture owns a single shape; tests that look at one
    // step or one round clear it first.
    std::vector<std::string> calls;
};

// Counts the hooks around a stroke, so that a test can tell a stroke that began and ended from one
// that was applied, which shows in the pushed undo lists instead.
class HookEngine : public CaptureEngine {
public:
    using CaptureEngine::CaptureEngine;
    void strokeStarted(void*, Pinsel*, Compose*) override { ++started; }
    void strokeFinished(void*, Pinsel*, Compose*) override { ++finished; }
    int started = 0, finished = 0;
};

class PathGestureTest : public PaintDocTest {
protected:
    static constexpr int kW = 120, kH = 90;

    void SetUp() override { paint(16, true); }

    void paint(int depth, bool withMask, Point offset = Point())
    {
        // A test may call this again after SetUp, so the pointer to the former engine is dropped
        // before a new one is made.
        hooks = nullptr;
        hooks = freshPaintDoc<HookEngine>(depth, withMask, kW, kH, offset);
        compose.source = source.layer;
        // The helpers below call a gesture without a command, so the engine must be told directly
        // what to paint with and which shape gets the points. Both are members of the fixture, and
        // the engine is only lent them.
        engine->strokeCompose = &compose;
        engine->strokeForm = &shape;
    }

    void down(Pinsel::UI& g, float x, float y) { g.mouseDown(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); }
    void move(Pinsel::UI& g, float x, float y) { g.mouseMove(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); }
    void up(Pinsel::UI& g, float x, float y) { g.mouseUp(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); }
    // The place given is a dummy: a take-back puts the pointer on the point that remains, not on
    // the release.
    void rup(Pinsel::UI& g) { g.rightUp(nullptr, engine.get(), pt(0, 0), 0xFFFF, false, -1); }
    void dbl(Pinsel::UI& g, float x, float y) { g.doubleClick(nullptr, engine.get(), pt(x, y), 0xFFFF, false, -1); }

    Pinsel::ComposeBitmap compose;
    RecordingPolygon shape;
    // The same object as engine, under the type that has the counters; not owned.
    HookEngine* hooks = nullptr;
};

TEST_F(PathGestureTest, LassoHandsEveryNewPointWithACountingIndex)
{
    Pinsel::UILasso g;
    down(g, 10, 10);
    EXPECT_EQ(hooks->captured, 1);
    move(g, 10, 10);   // the press point is no vertex
    move(g, 20, 10);
    move(g, 20, 10);   // unchanged: nothing
    move(g, 20, 30);
    move(g, 5, 30);
    EXPECT_EQ(rowCount(0), 2);   // one edge per move after the first
    up(g, 5, 30);
    // Indices count from 0 at the first move to a new place. The release at (5,30) repeats the
    // last vertex and adds none, and the mask is asked for once, after the path has ended.
    const std::vector<std::string> want = {"clear",         "add 20,10 #0 c0", "add 20,30 #1 c0",
                                           "add 5,30 #2 c0", "end",             "mask"};
    EXPECT_EQ(shape.calls, want);
    EXPECT_EQ(rowCount(0), 0);
    EXPECT_EQ(hooks->captured, 0);
    EXPECT_EQ(hooks->started, 1);
    EXPECT_EQ(hooks->finished, 1);
    EXPECT_EQ(engine->pushed.size(), 1u);
    EXPECT_FALSE(g.isBusy());
}

// The grid is the view's: on a layer moved by (7, 9) the points snap to its
// lines less the layer's place.
TEST_F(PathGestureTest, LassoMovesWithinOneGridCellAddNothing)
{
    // With the layer at (7,9) the press at (11,11) is (18,20) in the view, snaps to (20,20) and is
    // (13,11) on the layer; the next two moves snap to the same place. The move to (26,12) is
    // (33,21) in the view, snaps to (30,20) and gives (23,11). Without an offset it snaps straight
    // to (30,10).
    const struct {
        Point layerAt;
        const char* added;
    } cases[] = {{Point(0, 0), "add 30,10 #0 c0"}, {Point(7, 9), "add 23,11 #0 c0"}};
    for (const auto& c : cases) {
        layer->setOffset(c.layerAt);
        // Both rounds log into the same shape, and each compares the whole log.
        shape.calls.clear();
        engine->gridSnap = 1;
        engine->gridX = engine->gridY = 10;
        Pinsel::UILasso g;
        down(g, 11, 11);
        move(g, 13, 12);
        move(g, 14, 14);
        move(g, 26, 12);
        up(g, 26, 12);
        const std::vector<std::string> want = {"clear", c.added, "end", "mask"};
        EXPECT_EQ(shape.calls, want) << c.layerAt.x;
    }
}

TEST_F(PathGestureTest, LassoWithoutAMoveAppliesNothingButBeginsAndEnds)
{
    Pinsel::UILasso g;
    const Pixels before = pixelsOf(layer);
    down(g, 30, 30);
    up(g, 30, 30);
    // A press without a move gives no area to fill, yet the finish hook must still run and the
    // pointer must be given back.
    EXPECT_EQ(pixelsOf(layer), before);
    EXPECT_EQ(hooks->finished, 1);
    EXPECT_EQ(hooks->captured, 0);
}

TEST_F(PathGestureTest, PolygonRubberBandAndFixedEdges)
{
    Pinsel::UIPolygon g;
    down(g, 10, 10);
    up(g, 10, 10);
    move(g, 30, 10);
    move(g, 40, 12);
    // Row 0 holds the rubber band, which each move replaces; row 1 collects the edges fixed by
    // presses.
    EXPECT_EQ(rowCount(0), 1);   // only the newest rubber band
    down(g, 40, 12);
    up(g, 40, 12);
    EXPECT_EQ(rowCount(0), 0);
    EXPECT_EQ(rowCount(1), 1);
    move(g, 40, 40);
    // Previews use up indices as well as added points: the second vertex gets #3 because two
    // previews came between. The index is therefore no count of vertices. The releases log
    // nothing.
    const std::vector<std::string> want = {"clear", "add 10,10 #0 c0", "preview 30,10 #1 c0", "preview 40,12 #2 c0",
                                           "add 40,12 #3 c0", "preview 40,40 #4 c0"};
    EXPECT_EQ(shape.calls, want);
    EXPECT_TRUE(g.isBusy());
    // The path runs on between clicks, so the pointer stays captured although the button is up.
    EXPECT_EQ(hooks->captured, 1);
}

TEST_F(PathGestureTest, PolygonTakeBackRules)
{
    Pinsel::UIPolygon g;
    for (auto p : {pt(10, 10), pt(60, 10), pt(70, 15)}) {
        down(g, p.x, p.y);
        up(g, p.x, p.y);
    }
    // A right release while the left button is held does nothing.
    down(g, 90, 15);
    // Cleared after the press, whose own add would otherwise be in the log.
    shape.calls.clear();
    rup(g);
    EXPECT_TRUE(shape.calls.empty());
    up(g, 90, 15);
    rup(g);   // (90,15) goes; (70,15) is 20 away and stays
    EXPECT_EQ(shape.calls.back(), "remove true 70,15");
    EXPECT_EQ(g.lastPointer.x, 70);
    // Three points are left, (10,10), (60,10) and (70,15), hence two fixed edges.
    EXPECT_EQ(rowCount(1), 2);
    EXPECT_EQ(rowCount(0), 0);
    rup(g);   // (70,15) goes and (60,10) within 16 of it
    // (60,10) is about 11 from (70,15) and goes with it, while (10,10) is 50 further on and stays.
    // One point alone has no edge, so row 1 is empty.
    EXPECT_EQ(shape.calls.back(), "remove true 10,10");
    EXPECT_EQ(rowCount(1), 0);
    // With a single point left, the take-back gives up the path: it ends without a mask or an undo
    // list, and the capture is released.
    rup(g);
    EXPECT_EQ(shape.calls.back(), "end");
    EXPECT_FALSE(g.isBusy());
    EXPECT_EQ(hooks->captured, 0);
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(rowCount(1), 0);
}

TEST_F(PathGestureTest, PolygonDoubleClickAppliesOnceAsOneUndoList)
{
    for (Point offset : {Point(), Point(7, -3)}) {
        paint(16, true, offset);
        Pinsel::UIPolygon g;
        const std::vector<TmpPoint<float>> pts = {pt(10, 10), pt(80, 15), pt(60, 70)};
        for (auto p : pts) {
            down(g, p.x, p.y);
            up(g, p.x, p.y);
        }
        dbl(g, 60, 70);
        // The release that follows a double click must neither apply the path again nor start a
        // new one.
        up(g, 60, 70);
        EXPECT_FALSE(g.isBusy());
        EXPECT_EQ(hooks->captured, 0);
        EXPECT_EQ(engine->pushed.size(), 1u);
        EXPECT_EQ(rowCount(0) + rowCount(1), 0);
        // The expected pixels come from a second shape fed the same points directly, so the
        // gesture's result is compared with one plain application of that mask.
        Pinsel::FormPolygon ref;
        Array<GStroke*> none;
        uint8_t c = 0;
        for (size_t i = 0; i < pts.size(); ++i)
            ref.addPoint(pts[i], static_cast<int>(i), none, c);
        // The feedback strokes that addPoint puts into the array belong to the caller.
        for (int i = 0; i < none.count(); ++i)
            delete none[i];
        FBitmap* raw = nullptr;
        ref.makeMask(nullptr, nullptr, raw);
        std::unique_ptr<FBitmap> mask(raw);
        EXPECT_EQ(pixelsOf(layer), oneApplication(16, true, kW, kH, source.layer, 0xFFFF, mask.get(), false, Rect(),
                                                  offset));
        // Undo gives the first state back, redo the painted one.
        const Pixels after = pixelsOf(layer);
        // The same call serves both ways: the first apply restores the old pixels, the next one
        // brings the painted ones back.
        engine->pushed[0]->apply(true);
        PaintDoc fresh = makePaintDoc(16, true, kW, kH);
        EXPECT_EQ(pixelsOf(layer), pixelsOf(fresh.layer));
        engine->pushed[0]->apply(true);
        EXPECT_EQ(pixelsOf(layer), after);
    }
}

TEST_F(PathGestureTest, PolygonDragAddsPoints)
{
    Pinsel::UIPolygon g;
    g.dragAddsPoints = 1;
    down(g, 10, 10);
    move(g, 20, 10);
    move(g, 30, 12);
    up(g, 30, 12);
    move(g, 40, 40);   // button up: a rubber band only
    down(g, 50, 50);   // continues the same path
    // While the button is held each move adds a vertex, and the release at the last vertex adds
    // none. The preview takes #3, so the next press goes on with #4 and, as no second "clear"
    // shows, on the same path.
    const std::vector<std::string> want = {"clear",           "add 10,10 #0 c0", "add 20,10 #1 c0",
                                           "add 30,12 #2 c0", "preview 40,40 #3 c0", "add 50,50 #4 c0"};
    EXPECT_EQ(shape.calls, want);
}

TEST_F(PathGestureTest, PolygonWithoutAPolygonShapeTakesNoPointer)
{
    Pinsel::FormBase other;
    // A shape that is no polygon cannot take points, so both gestures must refuse the press before
    // they capture the pointer.
    engine->strokeForm = &other;
    Pinsel::UIPolygon g;
    down(g, 10, 10);
    EXPECT_EQ(hooks->captured, 0);
    EXPECT_FALSE(g.isBusy());
    Pinsel::UILasso l;
    down(l, 10, 10);
    EXPECT_EQ(hooks->captured, 0);
}

TEST_F(PathGestureTest, ThroughTheEngineWithAStandardCommand)
{
    Pinsel::UIPolygon g;
    Pinsel::CmdStd cmd(&compose, &g, &shape);
    engine->setTool(&cmd);
    engine->mouseDown(nullptr, pt(10, 10), 0xFFFF, false, -1);
    engine->mouseUp(nullptr, pt(10, 10), 0xFFFF, false, -1);
    engine->mouseDown(nullptr, pt(60, 10), 0xFFFF, false, -1);
    engine->mouseUp(nullptr, pt(60, 10), 0xFFFF, false, -1);
    engine->mouseDown(nullptr, pt(60, 60), 0xFFFF, false, -1);
    engine->mouseUp(nullptr, pt(60, 60), 0xFFFF, false, -1);
    // Three full clicks leave the path open; only the double click ends it.
    EXPECT_TRUE(engine->isBusy());
    engine->doubleClick(nullptr, pt(60, 60), 0xFFFF, false, -1);
    engine->mouseUp(nullptr, pt(60, 60), 0xFFFF, false, -1);
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(engine->pushed.size(), 1u);
    // The command and the gesture are locals, while the engine belongs to the fixture, so the
    // engine must let go of them before they are destroyed.
    engine->setTool(nullptr);
}

// A path of clicks, or a drag whose release never came, ends unapplied when
// the engine is told to end it (at a change of tool): the pointer goes back,
// the feedback goes, and the next press of the gesture starts a new path.
TEST_F(PathGestureTest, AnUnfinishedPathEndsUnapplied)
{
    Pinsel::UIPolygon polygon;
    Pinsel::UILasso lasso;
    // The casts give the list a single element type, without which it could not be deduced.
    for (Pinsel::UI* g : {static_cast<Pinsel::UI*>(&polygon), static_cast<Pinsel::UI*>(&lasso)}) {
        SCOPED_TRACE(g == &polygon ? "polygon" : "lasso");
        Pinsel::CmdStd cmd(&compose, g, &shape);
        engine->setTool(&cmd);
        engine->mouseDown(nullptr, pt(10, 10), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, pt(60, 10), 0xFFFF, false, -1);
        engine->mouseMove(nullptr, pt(60, 60), 0xFFFF, false, -1);
        ASSERT_TRUE(engine->isBusy());
        ASSERT_EQ(hooks->captured, 1);
        const Pixels before = pixelsOf(layer);
        engine->cancelGesture();
        EXPECT_FALSE(g->isBusy());
        EXPECT_EQ(hooks->captured, 0);
        EXPECT_EQ(rowCount(0), 0);
        EXPECT_EQ(rowCount(1), 0);
        EXPECT_TRUE(engine->pushed.empty()) << "nothing is applied";
        EXPECT_EQ(pixelsOf(layer), before);
        // Emptied so that the first entry is the first call made by the next press.
        shape.calls.clear();
        engine->mouseDown(nullptr, pt(30, 30), 0xFFFF, false, -1);
        ASSERT_FALSE(shape.calls.empty());
        EXPECT_EQ(shape.calls.front(), "clear") << "the next press starts a new path";
        engine->mouseUp(nullptr, pt(30, 30), 0xFFFF, false, -1);
        // A release leaves the polygon's new path open but ends the lasso's, so this call meets a
        // busy gesture in one round and an idle one in the other.
        engine->cancelGesture();
        engine->setTool(nullptr);
        EXPECT_EQ(hooks->captured, 0);
        // Both rounds share the engine, and the check that nothing was pushed must not see lists
        // from the round before.
        engine->pushed.clear();
    }
}

} // namespace path_gesture_test
} // namespace QV::tooltest
