// The selection tools as gesture scripts.
#include <cmath>

#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/Constrain.h"
#include "engine/geometry/tests/tools/ToolScript.h"

namespace QV::FStroke::test {
namespace {

// A contour with anchors 100 apart from (x, y) and handles 30 and 70 along,
// 40 above.
Built spreadContour(Basis& b, int n, bool closed, float x, float y)
{
    // Built at the origin with anchors 10 apart and then stretched by ten, so a handle at (3, -4)
    // lands at (30, -40). Above means negative y here.
    Built c = addContour(b, n, closed, 0, 0);
    for (Base* e = b.firstElement(); e; e = b.elementAfter(e))
        if (e->isPt()) {
            auto* p = static_cast<Pt*>(e);
            // Limits the stretching to the points of this contour. Without the test a second call
            // on the same basis would enlarge and shift the contours built before it.
            bool mine = false;
            for (Pt* q : c.anchors)
                mine = mine || q == p;
            for (Pt* q : c.handles)
                mine = mine || q == p;
            if (mine)
                p->setPosition(P(x + p->basePos.x * 10, y + p->basePos.y * 10), 0);
        }
    return c;
}

// The three tools share one scene and a test picks one with use. They are declared after the scene
// and so are destroyed before it.
class Edit : public ::testing::Test {
protected:
    void use(CmdEdit& cmd) { s.use(cmd); }
    Scene s;
    CmdEdit direct;
    CmdEditObject object{};
    CmdEditHandle convert{};
};

TEST_F(Edit, ShiftClickAddsAndRemovesAndAPlainClickOnNothingClears)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    s.shift(true);
    expectOneStep(s, [&] { s.click(100, 0); });
    EXPECT_TRUE(s.basis.isActive(c.anchors[1]));
    expectOneStep(s, [&] { s.click(200, 0); });
    EXPECT_TRUE(s.basis.isActive(c.anchors[1]));
    EXPECT_TRUE(s.basis.isActive(c.anchors[2]));
    expectOneStep(s, [&] { s.click(100, 0); });
    EXPECT_FALSE(s.basis.isActive(c.anchors[1]));
    s.shift(false);
    expectOneStep(s, [&] { s.click(500, 500); });
    EXPECT_EQ(s.basis.active.count(), 0);
    // With nothing selected the same click changes nothing, so no undo step may be committed; the
    // last argument asks for that.
    expectOneStep(s, [&] { s.click(500, 500); }, false);
}

TEST_F(Edit, PressOnAnAnchorAndDragMovesItWithItsHandlesAsOneStep)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    expectOneStep(s, [&] {
        s.press(100, 0);
        s.move(110, 5);
        // During the drag curPos follows the pointer while basePos keeps the starting value. The
        // release writes the result to basePos.
        EXPECT_EQ(c.anchors[1]->basePos, P(100, 0)) << "the display stays until the release";
        EXPECT_EQ(c.anchors[1]->curPos, P(110, 5));
        EXPECT_EQ(s.drafter.cursors.back(), 2);
        s.move(120, 10);
        s.release(120, 10);
    });
    EXPECT_EQ(c.anchors[1]->basePos, P(120, 10));
    // The total move is (20, 10), measured from the press and not added up from the separate
    // moves, so (70, -40) becomes (90, -30). The neighbouring anchors are not selected and stay.
    EXPECT_EQ(c.handles[1]->basePos, P(90, -30));
    EXPECT_EQ(c.handles[2]->basePos, P(150, -30));
    EXPECT_EQ(c.anchors[0]->basePos, P(0, 0));
    EXPECT_EQ(s.drafter.captures, s.drafter.releases);
}

TEST_F(Edit, GridSnapsTheTopLeftCornerOfAMoveAndTheHandleOfAHandleDrag)
{
    Built c = spreadContour(s.basis, 1, false, 3, 7);
    s.drafter.gridSnap = 1;
    use(direct);
    delete s.basis.activate(c.units[0], false, false);
    // The anchors' top-left corner (3, 7) snaps to (10, 10) after a move of
    // (4, 1), from the middle of the curve.
    s.drag(53, -23, 57, -22);
    // The unsnapped corner would be (7, 8). Snapping gives the whole curve one common shift of (7,
    // 3), so its shape is kept and the other anchor goes from (103, 7) to (110, 10).
    EXPECT_EQ(c.anchors[0]->basePos, P(10, 10));
    EXPECT_EQ(c.anchors[1]->basePos, P(110, 10));
    // The shown handle goes to the grid point next to the pointer.
    ASSERT_EQ(c.handles[0]->basePos, P(40, -30));
    // A handle is snapped by its own position, not by the distance moved: the pointer at (47, -22)
    // gives (50, -20).
    s.drag(40, -30, 47, -22);
    EXPECT_EQ(c.handles[0]->basePos, P(50, -20));
}

struct ShiftCase {
    float x, y;
    P want;
};

TEST_F(Edit, ShiftKeepsAHandleAtZeroFortyFiveOrNinetyDegrees)
{
    Built c = spreadContour(s.basis, 1, false, 0, 0);
    // A value of 0 makes the joint a corner, as the Ctrl test below also shows.
    c.units[0]->joinStart = 0;
    use(direct);
    delete s.basis.activate(c.anchors[0], false, false);
    // The three pointers are seen from the anchor (0, 0). A flat or steep direction drops its
    // smaller part, while one near the diagonal takes the shorter side for both: (40, -37) becomes
    // (37, -37).
    for (const ShiftCase& k : {ShiftCase{50, -10, P(50, 0)}, ShiftCase{40, -37, P(37, -37)},
                               ShiftCase{4, -60, P(0, -60)}}) {
        s.shift(false);
        s.press(30, -40);
        // Shift goes down after the press so that it constrains the drag. Held during a click it
        // would add to or remove from the selection.
        s.shift(true);
        s.move(k.x, k.y);
        s.release(k.x, k.y);
        EXPECT_EQ(c.handles[0]->basePos, k.want);
        s.shift(false);
        // Back on its anchor's handle list for the next case.
        delete s.basis.deactivateAll(false);
        delete s.basis.activate(c.anchors[0], false, false);
        c.handles[0]->setPosition(P(30, -40), 0);
    }
}

TEST_F(Edit, ShiftPressedDuringADragRedrawsAtOnce)
{
    Built c = spreadContour(s.basis, 1, false, 0, 0);
    c.units[0]->joinStart = 0;
    use(direct);
    delete s.basis.activate(c.anchors[0], false, false);
    s.press(30, -40);
    s.move(50, -10);
    EXPECT_EQ(c.handles[0]->curPos, P(50, -10));
    const int shown = s.view.added;
    // There is no pointer move between the key and the checks: the tool has to work out the last
    // position again by itself and report a changed area to the view.
    s.shift(true);
    EXPECT_EQ(c.handles[0]->curPos, P(50, 0));
    EXPECT_GT(s.view.added, shown);
    s.release(50, -10);
    s.shift(false);
}

TEST_F(Edit, TheOppositeHandleOfASmoothJointTurnsAndKeepsItsLength)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    delete s.basis.activate(c.anchors[1], false, false);
    // Handles of anchor 1: (70, -40) incoming, (130, -40) outgoing.
    const float length = 50.0f;
    // The incoming handle is (-30, -40) from its anchor, so its length is 50. The dragged handle
    // now points straight to positive y, so the opposite one turns to (100, -50), although the
    // dragged one is 60 long.
    expectOneStep(s, [&] { s.drag(130, -40, 100, 60); });
    EXPECT_EQ(c.handles[2]->basePos, P(100, 60));
    EXPECT_NEAR(c.handles[1]->basePos.x, 100.0f, 1e-4f);
    EXPECT_NEAR(c.handles[1]->basePos.y, -length, 1e-4f);
    // Dragging a handle leaves its anchor selected and does not select the handle itself.
    ASSERT_EQ(s.basis.active.count(), 1);
    EXPECT_EQ(s.basis.active[0], c.anchors[1]);
}

TEST_F(Edit, HandlesPulledOutOfACornerComeOutEquallyLong)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    c.handles[1]->setPosition(P(100, 0), 0);
    c.handles[2]->setPosition(P(100, 0), 0);
    use(convert);
    // Both handles lie on the anchor now. This first gesture has no length, so it pulls nothing
    // out, yet it still makes one step.
    expectOneStep(s, [&] { s.drag(100, 0, 100, 0); });
    expectOneStep(s, [&] {
        s.press(100, 0);
        s.move(130, 40);
        s.release(130, 40);
    });
    // Handle 1 counts as the pulled one as soon as it has left the anchor. The checks therefore
    // want handle 1 under the pointer at (130, 40) and handle 2 at the mirrored place, (70, -40).
    Pt* pulled = c.handles[1]->basePos == P(100, 0) ? c.handles[2] : c.handles[1];
    Pt* other = pulled == c.handles[1] ? c.handles[2] : c.handles[1];
    EXPECT_EQ(pulled->basePos, P(130, 40));
    EXPECT_NEAR(other->basePos.x, 70.0f, 1e-4f);
    EXPECT_NEAR(other->basePos.y, -40.0f, 1e-4f);
}

TEST_F(Edit, CtrlTogglesTheJointAndUndoTakesItBackWithTheDrag)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    delete s.basis.activate(c.anchors[1], false, false);
    s.ctrl(true);
    expectOneStep(s, [&] { s.drag(130, -40, 140, -10); });
    s.ctrl(false);
    // Both units keep a flag for the joint they share, one for its start and one for its end, and
    // the two have to change together.
    EXPECT_EQ(c.units[1]->joinStart, 0);
    EXPECT_EQ(c.units[0]->joinEnd, 0);
    // Now a corner: the other handle stayed.
    EXPECT_EQ(c.handles[1]->basePos, P(70, -40));
    // The flags and the handle's move are in the same list, so a single undo restores them
    // together.
    s.drafter.committed.back()->apply(true);
    EXPECT_EQ(c.units[1]->joinStart, 1);
    EXPECT_EQ(c.units[0]->joinEnd, 1);
    EXPECT_EQ(c.handles[2]->basePos, P(130, -40));
}

struct ScaleCase {
    double scale;
    float screen;    // in screen pixels: the band's extent, or the click's distance
    bool expected;   // a band is drawn, or the anchor is hit
};

// The first anchor of a contour at (0, 0) under the direct selection tool,
// seen at the case's scale.
class EditAtScale : public ::testing::TestWithParam<ScaleCase> {
protected:
    // The members are built in the order they are declared: the scene needs the scale from k, and
    // the contour needs the scene. The constructor body runs after them, so the tool already
    // exists when it is chosen.
    EditAtScale() { s.use(direct); }
    const ScaleCase& k = GetParam();
    Scene s{k.scale};
    Built c = spreadContour(s.basis, 1, false, 0, 0);
    CmdEdit direct;
};

class EditThreshold : public EditAtScale {};

TEST_P(EditThreshold, ADragOfAtMostThreeScreenPixelsIsAClick)
{
    // From just beside the anchor at (0, 0), five screen pixels off.
    const float off = static_cast<float>(5.0 / k.scale);
    // Screen distances are divided by the scale to get contour units: 3 pixels are 12 units at
    // 0.25 and 0.375 units at 8.
    const float d = static_cast<float>(k.screen / k.scale);
    s.shift(true);
    s.drag(-off, -off, -off + d, -off + d);
    s.shift(false);
    if (k.expected) {
        // A band reaches the anchor only if it is at least as long as the starting offset. At
        // scale 0.25, 3.5 pixels give a band of 14 units that starts 20 away and misses, while 6
        // pixels at scale 1 pass the offset of 5.
        EXPECT_EQ(s.basis.isActive(c.anchors[0]), d >= off);
    } else {
        EXPECT_FALSE(s.basis.isActive(c.anchors[0])) << "a click beside the anchor hits nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, EditThreshold,
                         ::testing::Values(ScaleCase{0.25, 3, false}, ScaleCase{0.25, 3.5f, true},
                                           ScaleCase{1, 3, false}, ScaleCase{1, 6, true}, ScaleCase{8, 3, false},
                                           ScaleCase{8, 7, true}));

class EditRadius : public EditAtScale {};

TEST_P(EditRadius, AnchorsHitWithinFourScreenPixels)
{
    const float d = static_cast<float>(k.screen / k.scale);
    // The click is off by d on both axes. Four pixels still hit although the diagonal distance is
    // about 5.7, so the limit applies to each axis separately.
    s.click(d, -d);
    EXPECT_EQ(s.basis.isActive(c.anchors[0]), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditRadius,
                         ::testing::Values(ScaleCase{0.25, 4, true}, ScaleCase{0.25, 4.5f, false},
                                           ScaleCase{1, 4, true}, ScaleCase{1, 5, false}, ScaleCase{8, 4, true},
                                           ScaleCase{8, 4.5f, false}));

TEST_F(Edit, TheSelectionToolTakesWholeContoursByClickAndByBand)
{
    Built a = spreadContour(s.basis, 3, false, 0, 0);
    Built b = spreadContour(s.basis, 2, true, 0, 300);
    use(object);
    expectOneStep(s, [&] { s.click(100, 0); });
    for (UnitBez* u : a.units)
        EXPECT_TRUE(s.basis.isActive(u));
    for (UnitBez* u : b.units)
        EXPECT_FALSE(s.basis.isActive(u));
    s.shift(true);
    // The band covers just a small square around the anchor at (0, 300). Touching that part is
    // enough to select the whole contour, and Shift keeps the first contour selected.
    expectOneStep(s, [&] { s.drag(-20, 280, 20, 320); });
    s.shift(false);
    for (UnitBez* u : b.units)
        EXPECT_TRUE(s.basis.isActive(u));
    for (UnitBez* u : a.units)
        EXPECT_TRUE(s.basis.isActive(u));
}

TEST_F(Edit, HoverCursorTable)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    struct Hover {
        float x, y;
        int kind;
    };
    // Empty ground shows 1, an anchor that is not selected 4, and a point on the curve 5. At the
    // middle of the first unit the curve is at y = 0.75 * -40 = -30.
    for (const Hover& h : {Hover{500, 500, 1}, Hover{100, 0, 4}, Hover{50, -30, 5}}) {
        s.move(h.x, h.y);
        EXPECT_EQ(s.drafter.cursors.back(), h.kind) << h.x << "," << h.y;
    }
    delete s.basis.activate(c.anchors[1], false, false);
    // Once selected, the same anchor changes from 4 to 2, and its handle can be hit and shows 3.
    for (const Hover& h : {Hover{100, 0, 2}, Hover{130, -40, 3}, Hover{0, 0, 4}}) {
        s.move(h.x, h.y);
        EXPECT_EQ(s.drafter.cursors.back(), h.kind) << h.x << "," << h.y;
    }
    use(convert);
    s.move(0, 0);
    EXPECT_EQ(s.drafter.cursors.back(), 3);
}

struct Interruption {
    const char* name;
    int way;   // 0: a second press, 1: deactivate
};

class EditInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(EditInterrupted, EveryGestureEndsAsOneStep)
{
    for (int gesture = 0; gesture < 3; ++gesture) {
        SCOPED_TRACE(gesture);
        Scene s;
        Built c = spreadContour(s.basis, 2, false, 0, 0);
        CmdEdit direct;
        s.use(direct);
        delete s.basis.activate(c.anchors[1], false, false);
        // The starting point picks the gesture: the selected anchor, its outgoing handle, or empty
        // ground, which begins a band.
        const P from = gesture == 0 ? P(100, 0) : gesture == 1 ? P(130, -40) : P(400, 400);
        // Recorded after the selection was made, because that selection was not committed and
        // undoing the steps cannot take it back.
        const std::vector<uint8_t> before = s.rec();
        s.press(from.x, from.y);
        s.move(from.x + 20, from.y + 20);
        if (GetParam().way == 0) {
            // This press comes without a release of the first one, so the tool has to finish that
            // gesture itself. The band holds nothing and has already cleared the selection, so in
            // that case the following click has nothing to change and adds no step.
            s.press(600, 600);
            s.release(600, 600);
            // The click clears what the first gesture left selected.
            EXPECT_EQ(s.drafter.committed.size(), gesture == 2 ? 1u : 2u);
        } else {
            direct.deactivate(s.drafter);
            EXPECT_EQ(s.drafter.committed.size(), 1u);
        }
        EXPECT_EQ(s.drafter.undoDepth, 0);
        EXPECT_FALSE(direct.busy);
        EXPECT_EQ(s.drafter.captures, s.drafter.releases);
        // The newest list is undone first, since a later step builds on the state that the earlier
        // one left.
        for (size_t i = s.drafter.committed.size(); i-- > 0;)
            s.drafter.committed[i]->apply(true);
        EXPECT_EQ(s.rec(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, EditInterrupted,
                         ::testing::Values(Interruption{"second_press", 0}, Interruption{"deactivate", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edit, AHandleDraggedOntoItsAnchorKeepsTheLastDirection)
{
    Built c = spreadContour(s.basis, 2, false, 0, 0);
    use(direct);
    delete s.basis.activate(c.anchors[1], false, false);
    // The handle ends exactly on its anchor and so has no direction that the opposite handle of
    // the smooth joint could follow.
    s.press(130, -40);
    s.move(100, 0);
    s.release(100, 0);
    EXPECT_EQ(c.handles[1]->basePos, P(70, -40)) << "no direction yet: the opposite handle stays";
    s.press(100, 0);
    s.release(100, 0);
    for (Base* e = s.basis.firstElement(); e; e = s.basis.elementAfter(e)) {
        if (e->isPt()) {
            EXPECT_TRUE(std::isfinite(static_cast<Pt*>(e)->basePos.x) &&
                        std::isfinite(static_cast<Pt*>(e)->basePos.y));
        }
    }
}

TEST(Constrain, WholeStepsInFloatingPointEvenForHugeCoordinates)
{
    // The last two arguments allow the diagonals and the axes, in that order. Here the fractions
    // are dropped, and the smaller difference gives way to the starting point's own whole
    // coordinate, 0.
    EXPECT_EQ(constrainPoint(P(0.5f, 0.5f), P(10.9f, 3.2f), false, true), P(10, 0));
    EXPECT_EQ(constrainPoint(P(0, 0), P(-10, 4), true, false), P(-4, 4));
    // With both kinds allowed the nearer direction wins: a slope of 0.4 goes to the axis and 0.6
    // to the diagonal, with the border at about 0.41, the tangent of 22.5 degrees.
    EXPECT_EQ(constrainPoint(P(0, 0), P(10, 4), true, true), P(10, 0));
    EXPECT_EQ(constrainPoint(P(0, 0), P(10, 6), true, true), P(6, 6));
    EXPECT_EQ(constrainPoint(P(0, 0), P(2, -10), true, true), P(0, -10));
    // Values of this size do not fit an integer type, so the steps have to be rounded as floating
    // point numbers.
    const P far = constrainPoint(P(1e30f, 0), P(3e30f, 1), false, true);
    EXPECT_TRUE(std::isfinite(far.x));
    EXPECT_EQ(far.y, 0.0f);
}

} // namespace
} // namespace QV::FStroke::test
