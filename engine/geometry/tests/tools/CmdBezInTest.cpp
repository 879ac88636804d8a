// The pen tool as gesture scripts.
#include <cmath>

#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/tests/tools/ToolScript.h"

namespace QV::FStroke::test {
namespace {

// The pen is declared after the scene and so is destroyed before it. PenLifetime covers what that
// order means for undo lists that the scene still holds.
class Pen : public ::testing::Test {
protected:
    void SetUp() override { s.use(pen); }
    // Every step is exactly one committed list that undoes and redoes.
    void step(float x0, float y0, float x1, float y1)
    {
        // Equal start and end coordinates make the gesture a click, which gives an anchor whose
        // handles lie on it.
        expectOneStep(s, [&] { s.drag(x0, y0, x1, y1); });
    }
    Scene s;
    CmdBezIn pen;
};

TEST_F(Pen, AClickMakesAProvisionalUnitThatTheSecondClickReplaces)
{
    step(10, 10, 10, 10);
    ASSERT_EQ(countUnits(s.basis), 1);
    ASSERT_TRUE(pen.previewUnit);
    EXPECT_EQ(pen.prevUnit, nullptr);
    step(50, 10, 50, 10);
    // Still one unit: the provisional one was taken out when the real one came in. The four points
    // counted below show that its points went too.
    EXPECT_EQ(countUnits(s.basis), 1);
    EXPECT_EQ(pen.previewUnit, nullptr);
    UnitBez* u = pen.prevUnit;
    ASSERT_TRUE(u);
    EXPECT_EQ(u->pts[0]->basePos, P(10, 10));
    EXPECT_EQ(u->pts[1]->basePos, P(10, 10));
    EXPECT_EQ(u->pts[2]->basePos, P(50, 10));
    EXPECT_EQ(u->pts[3]->basePos, P(50, 10));
    EXPECT_EQ(countPoints(s.basis), 4);
}

TEST_F(Pen, DraggedHandlesMirrorThroughTheNewAnchor)
{
    // The drag end becomes the outgoing handle and its mirror image the incoming one. For the
    // anchor (100, 0) dragged to (110, 30) the mirror is (2 * 100 - 110, -30) = (90, -30).
    step(0, 0, 10, 20);
    step(100, 0, 110, 30);
    UnitBez* u = pen.prevUnit;
    ASSERT_TRUE(u);
    EXPECT_EQ(u->pts[0]->basePos, P(0, 0));
    EXPECT_EQ(u->pts[1]->basePos, P(10, 20));
    EXPECT_EQ(u->pts[2]->basePos, P(90, -30));
    EXPECT_EQ(u->pts[3]->basePos, P(100, 0));
    step(200, 0, 200, 0);
    UnitBez* v = pen.prevUnit;
    EXPECT_EQ(v->linkPrev, u);
    EXPECT_EQ(u->linkNext, v);
    // Neighbouring units share the same Pt object at their joint, so moving that anchor moves both
    // curves. The outgoing handle from the second drag waits in the pen until this third step uses
    // it.
    EXPECT_EQ(v->pts[0], u->pts[3]);
    EXPECT_EQ(v->pts[1]->basePos, P(110, 30));
}

TEST_F(Pen, ClickingTheFirstAnchorClosesTheContourAndKeepsTheHandleLength)
{
    step(0, 0, 0, 0);
    step(100, 0, 100, 0);
    step(100, 100, 100, 100);
    UnitBez* first = pen.prevUnit->linkPrev;
    ASSERT_TRUE(first);
    Pt* firstHandle = first->pts[1];
    // Gives the start handle a length of 10, pointing to (0, 10). The closing drag to (0, -20)
    // turns it to (0, -10): the direction comes from the drag, the length stays. The closing
    // unit's own handle is the full mirror image, (0, 20).
    firstHandle->setPosition(P(0, 10), 0);
    // Close with a drag to the right: the start handle turns to keep going.
    step(0, 0, 0, -20);
    EXPECT_TRUE(pen.newPath);
    UnitBez* closing = pen.prevUnit;
    EXPECT_EQ(closing->linkNext, first);
    EXPECT_EQ(first->linkPrev, closing);
    EXPECT_EQ(closing->pts[3], first->pts[0]);
    EXPECT_NEAR(firstHandle->basePos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(firstHandle->basePos.y, -10.0f, 1e-5f);
    EXPECT_EQ(closing->pts[2]->basePos, P(0, 20));
    // The next press starts a new contour.
    step(300, 300, 300, 300);
    EXPECT_TRUE(pen.previewUnit);
}

TEST_F(Pen, StartingOnTheOpenStartOfAContourReversesItFirst)
{
    Built c = addContour(s.basis, 2, false, 0, 0);
    step(0, 0, -10, 0);
    // After the reversal the old first anchor is the end of units[0], which has no next unit. The
    // pen can then append there just as it does to a contour it drew itself.
    EXPECT_EQ(c.units[0]->pts[3], c.anchors[0]);
    EXPECT_EQ(pen.prevUnit, c.units[0]);
    EXPECT_EQ(c.units[0]->linkNext, nullptr);
    step(-50, 0, -50, 0);
    EXPECT_EQ(c.units[0]->linkNext, pen.prevUnit);
    EXPECT_EQ(pen.prevUnit->pts[0], c.anchors[0]);
}

TEST_F(Pen, ContinuingIntoAnOpenEndJoinsAndReversesThatContour)
{
    Built c = addContour(s.basis, 2, false, 100, 0);
    step(0, 0, 0, 0);
    step(50, 0, 50, 0);
    // The last anchor of the other contour: it is reversed so that it starts there.
    step(120, 0, 120, 10);
    // Joining ends the drawing, so the next press begins a new contour. The joined contour had to
    // be reversed because links run from one unit's end to the next unit's start.
    EXPECT_TRUE(pen.newPath);
    EXPECT_EQ(c.units[1]->pts[0], c.anchors[2]);
    EXPECT_EQ(pen.prevUnit->linkNext, c.units[1]);
    EXPECT_EQ(c.units[1]->linkPrev, pen.prevUnit);
}

TEST_F(Pen, ShiftKeepsTheAnchorOnAnAxisAndTheHandleAtFortyFiveDegrees)
{
    step(0, 0, 0, 0);
    s.shift(true);
    // The press at (50, 8) is drawn onto the axis through the previous anchor (0, 0), which gives
    // (50, 0). The handle is measured from that corrected anchor: (20, 27) becomes (20, 20) by its
    // shorter side, hence (70, 20).
    s.press(50, 8);
    s.move(70, 27);
    s.release(70, 27);
    s.shift(false);
    UnitBez* u = pen.prevUnit;
    ASSERT_TRUE(u);
    EXPECT_EQ(u->pts[3]->basePos, P(50, 0));
    EXPECT_EQ(pen.pts[1], P(70, 20));
}

TEST_F(Pen, UndoStepsThePenBackAndDrawingGoesOnFromTheRestoredAnchor)
{
    step(0, 0, 0, 0);
    step(50, 0, 50, 0);
    step(100, 0, 100, 0);
    const std::vector<uint8_t> two = [&] {
        s.drafter.committed.back()->apply(true);
        return s.rec();
    }();
    EXPECT_EQ(countUnits(s.basis), 1);
    // Undo has to bring back the pen's own state as well as the units, otherwise the next click
    // would start from the anchor (100, 0) that was just taken back.
    EXPECT_EQ(pen.pts[0], P(50, 0));
    step(50, 50, 50, 50);
    EXPECT_EQ(countUnits(s.basis), 2);
    EXPECT_EQ(pen.prevUnit->pts[0]->basePos, P(50, 0));
    EXPECT_EQ(pen.prevUnit->pts[3]->basePos, P(50, 50));
    (void)two;
}

TEST_F(Pen, AnAidOrAnotherSelectionOrChoosingTheToolAgainEndsTheContour)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        step(0, 100.0f * way, 0, 100.0f * way);
        step(50, 100.0f * way, 50, 100.0f * way);
        if (way == 0)
            s.drafter.startAid(new AidEditSelectOff);
        else if (way == 1)
            delete s.basis.deactivateAll(false);
        else
            pen.activate(s.drafter);
        // Counted after the interruption, so units left by earlier rounds do not matter.
        // Continuing the old contour would also add one unit; it is the check of previewUnit that
        // tells a new contour from a continued one.
        const int units = countUnits(s.basis);
        step(100, 100.0f * way, 100, 100.0f * way);
        EXPECT_EQ(countUnits(s.basis), units + 1) << "a new provisional unit";
        EXPECT_TRUE(pen.previewUnit);
    }
}

TEST_F(Pen, AnAidThatRemovedTheProvisionalUnitLeavesNothingToRemoveTwice)
{
    step(0, 0, 0, 0);
    UnitBez* preview = pen.previewUnit;
    ASSERT_TRUE(preview);
    // The provisional unit is selected so that the clearing aid removes it behind the pen's back.
    // If the pen kept its pointer, the second of the clicks below would try to remove that unit
    // again.
    delete s.basis.activate(preview, false, true);
    s.drafter.startAid(new AidEditClear);
    EXPECT_EQ(pen.previewUnit, nullptr);
    step(50, 0, 50, 0);
    step(90, 0, 90, 0);
    EXPECT_EQ(countUnits(s.basis), 1);
}

TEST_F(Pen, AContourInAnotherPathSetIsNotContinued)
{
    step(0, 0, 0, 0);
    step(50, 0, 50, 0);
    Scene other;
    other.drafter.command = &pen;
    other.drag(10, 10, 10, 10);
    EXPECT_EQ(countUnits(other.basis), 1);
    EXPECT_TRUE(pen.previewUnit);
    // The second scene ends with this test while the pen lives on in the fixture, so its drafter
    // lets go of the pen first and the fixture's scene gets it back.
    other.drafter.command = nullptr;
    s.drafter.command = &pen;
}

TEST(PenLifetime, UndoUnitsOutliveThePenHarmlessly)
{
    Scene s;
    auto pen = std::make_unique<CmdBezIn>();
    s.use(*pen);
    s.drag(0, 0, 0, 0);
    s.drag(50, 0, 50, 0);
    // The drafter's pointer is cleared before the pen is destroyed, so nothing is left pointing to
    // it there.
    s.drafter.command = nullptr;
    pen.reset();
    const std::vector<uint8_t> after = s.rec();
    // Nothing is taken off the committed lists, so both calls work on the same one: the first
    // undoes it and the second redoes it, which must give the same record again.
    s.drafter.committed.back()->apply(true);
    s.drafter.committed.back()->apply(true);
    EXPECT_EQ(s.rec(), after);
}

TEST_F(Pen, ZeroLengthDragsNeverStoreNonFinitePositions)
{
    Built c = addContour(s.basis, 1, false, 100, 0);
    (void)c;
    // This press is on the contour's open end at (110, 0), the later one on empty ground at (50,
    // 0). Both drags go one unit away and come back, so the final handle has no length, and
    // dividing by that length would give a position that is not finite.
    s.press(110, 0);
    s.move(110, 0);
    s.move(111, 0);
    s.move(110, 0);
    s.release(110, 0);
    s.press(50, 0);
    s.move(50, 0);
    s.move(49, 0);
    s.move(50, 0);
    s.release(50, 0);
    for (Base* e = s.basis.firstElement(); e; e = s.basis.elementAfter(e)) {
        if (e->isPt()) {
            EXPECT_TRUE(std::isfinite(static_cast<Pt*>(e)->basePos.x));
            EXPECT_TRUE(std::isfinite(static_cast<Pt*>(e)->basePos.y));
        }
    }
}

} // namespace
} // namespace QV::FStroke::test
