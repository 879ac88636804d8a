// The rectangle and circle tools as gesture scripts.
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdRect.h"
#include "engine/geometry/tests/tools/ToolScript.h"

namespace QV::FStroke::test {
namespace {

// Drives the rectangle and oval commands through scripted presses, moves and releases on a Scene,
// then inspects the contour they leave in its basis. The built units are read back from the
// selection, so the tests depend on a finished gesture leaving its own contour selected. A table
// of drag directions checks corner order and winding. The single tests cover the oval's handles,
// the shift and grid constraints, a click without movement, undo, and a drafter that has no basis.
struct RectCase {
    const char* name;
    float x0, y0, x1, y1;
    bool clockwise;   // in screen coordinates (y down)
};

class RectTool : public ::testing::TestWithParam<RectCase> {};

// Signed area of the anchors in order: positive is clockwise with y down.
float signedArea(const std::vector<Pt*>& anchors)
{
    // Shoelace sum; the modulo closes the ring from the last anchor to the first. For a drag from
    // (10, 10) to (50, 30) the terms are -400, 1000, 1200 and -200, so the result is 800, the 40
    // by 20 box. Dragging from (50, 10) to (10, 30) gives -800.
    float a = 0;
    for (size_t i = 0; i < anchors.size(); ++i) {
        const P& p = anchors[i]->basePos;
        const P& q = anchors[(i + 1) % anchors.size()]->basePos;
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

std::vector<UnitBez*> selectedContour(Basis& b)
{
    // Keeps the order of the active list and skips elements that are not units, so an index into
    // the result is a position in the selection, not in the basis.
    std::vector<UnitBez*> units;
    for (int i = 0; i < b.active.count(); ++i)
        if (b.active[i]->isUnit())
            units.push_back(static_cast<UnitBez*>(b.active[i]));
    return units;
}

TEST_P(RectTool, TwelvePointsFourClosedUnitsStartingAtThePressCorner)
{
    const RectCase& k = GetParam();
    Scene s;
    CmdRect rect;
    s.use(rect);
    expectOneStep(s, [&] {
        s.press(k.x0, k.y0);
        s.move(k.x1, k.y1);
        s.release(k.x1, k.y1);
    });
    // Four units of four points would be 16, but neighbours share an anchor object, which leaves 4
    // anchors and 8 handles.
    EXPECT_EQ(countPoints(s.basis), 12);
    EXPECT_EQ(countUnits(s.basis), 4);
    std::vector<UnitBez*> units = selectedContour(s.basis);
    // An assertion rather than an expectation, because the loop below indexes four units.
    ASSERT_EQ(units.size(), 4u);
    // Activation order is unit order.
    const P corners[4] = {P(k.x0, k.y0), P(k.x1, k.y0), P(k.x1, k.y1), P(k.x0, k.y1)};
    std::vector<Pt*> anchors;
    for (int i = 0; i < 4; ++i) {
        UnitBez* u = units[static_cast<size_t>(i)];
        EXPECT_EQ(u->linkNext, units[static_cast<size_t>((i + 1) % 4)]);
        // Adding 3 modulo 4 steps back by one without going negative: unit 0 must link back to
        // unit 3.
        EXPECT_EQ(u->linkPrev, units[static_cast<size_t>((i + 3) % 4)]);
        EXPECT_EQ(u->pts[0]->basePos, corners[i]);
        EXPECT_EQ(u->pts[1]->basePos, corners[i]) << "straight sides: handles on the anchors";
        EXPECT_EQ(u->pts[2]->basePos, corners[(i + 1) % 4]);
        // Compares pointers, not positions: two separate anchors at the same place would fail
        // here.
        EXPECT_EQ(u->pts[3], units[static_cast<size_t>((i + 1) % 4)]->pts[0]);
        EXPECT_TRUE(u->joinStart && u->joinEnd);
        anchors.push_back(u->pts[0]);
    }
    EXPECT_EQ(signedArea(anchors) > 0, k.clockwise);
    EXPECT_EQ(s.drafter.captures, 1);
    EXPECT_EQ(s.drafter.releases, 1);
}

INSTANTIATE_TEST_SUITE_P(Directions, RectTool,
                         ::testing::Values(RectCase{"down_right", 10, 10, 50, 30, true},
                                           RectCase{"up_left", 50, 30, 10, 10, true},
                                           RectCase{"down_left", 50, 10, 10, 30, false},
                                           RectCase{"up_right", 10, 30, 50, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CircleTool, QuarterArcsWithTheCircleConstant)
{
    Scene s;
    CmdOval oval;
    s.use(oval);
    s.drag(0, 0, 40, 20);
    std::vector<UnitBez*> units = selectedContour(s.basis);
    ASSERT_EQ(units.size(), 4u);
    // The box has its centre at (20, 10) and radii 20 and 10, so the handle lengths are about
    // 11.05 and 5.52. The first arc runs from the top middle to the right middle, and its handles
    // stand at about (31.05, 0) and (40, 4.48).
    const float dx = 20.0f * 0.5522847f, dy = 10.0f * 0.5522847f;
    EXPECT_EQ(units[0]->pts[0]->basePos, P(20, 0));
    EXPECT_EQ(units[0]->pts[1]->basePos, P(20 + dx, 0));
    EXPECT_EQ(units[0]->pts[2]->basePos, P(40, 10 - dy));
    EXPECT_EQ(units[0]->pts[3]->basePos, P(40, 10));
    EXPECT_EQ(units[2]->pts[0]->basePos, P(20, 20));
    EXPECT_EQ(units[3]->pts[3]->basePos, P(20, 0));
    EXPECT_EQ(units[3]->pts[3], units[0]->pts[0]);
}

TEST(RectToolShift, SquareAndCircleFromTheShorterSide)
{
    for (int oval = 0; oval < 2; ++oval) {
        Scene s;
        CmdRect rect;
        CmdOval circle;
        CmdRect& cmd = oval ? static_cast<CmdRect&>(circle) : rect;
        s.use(cmd);
        s.press(10, 10);
        s.shift(true);
        s.move(50, -20);
        s.release(50, -20);
        // The drag spans 40 across and 30 up. The shorter side wins and the directions are kept:
        // 10 + 30 = 40 and 10 - 30 = -20.
        EXPECT_EQ(cmd.corner1, P(40, -20));
    }
}

TEST(RectToolGrid, BothCornersOnGridPoints)
{
    Scene s;
    s.drafter.gridSnap = 1;
    CmdRect rect;
    s.use(rect);
    s.drag(13, 17, 46, 52);
    // Coordinates go to the nearest multiple of ten: 13 to 10 and 17 to 20, then 46 and 52 both to
    // 50.
    EXPECT_EQ(rect.corner0, P(10, 20));
    EXPECT_EQ(rect.corner1, P(50, 50));
    EXPECT_TRUE(ptAt(s.basis, 50, 50));
}

TEST(RectToolClick, AClickBuildsAContourOfSizeZeroAndOneUndoRestoresTheSelection)
{
    Scene s;
    Built c = addContour(s.basis, 1, false, 100, 100);
    // The object returned by activate is deleted instead of committed, so this selection is not an
    // undo step of its own.
    delete s.basis.activate(c.units[0], false, false);
    CmdRect rect;
    s.use(rect);
    expectOneStep(s, [&] { s.click(5, 6); });
    // The click adds the full 12 points even at size zero; the other 4 belong to the open unit
    // added above.
    EXPECT_EQ(countPoints(s.basis), 12 + 4);
    for (int i = 0; i < s.basis.active.count(); ++i)
        EXPECT_NE(s.basis.active[i], c.units[0]);
    s.drafter.committed.back()->apply(true);
    ASSERT_EQ(s.basis.active.count(), 1);
    EXPECT_EQ(s.basis.active[0], c.units[0]);
}

TEST(RectToolFeedback, TheBoxIsShownWhileDraggingAndNothingWithoutAPathSet)
{
    Scene s;
    CmdRect rect;
    s.use(rect);
    s.press(0, 0);
    s.move(10, 10);
    EXPECT_EQ(s.view.added, 1);
    s.release(10, 10);
    s.drafter.basis = nullptr;
    // The first drag has already committed its step, so the check compares with this count and not
    // with zero.
    const size_t lists = s.drafter.committed.size();
    s.drag(0, 0, 20, 20);
    EXPECT_EQ(s.drafter.committed.size(), lists);
    s.drafter.basis = &s.basis;
}

} // namespace
} // namespace QV::FStroke::test
