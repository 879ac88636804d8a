// The element model: activation, removal, contours, positions and hits.
#include <gtest/gtest.h>

#include <memory>

#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/tests/PathFixtures.h"

namespace QV::FStroke {
namespace {

using test::addContour;
using test::P;

// The cast gives null for a null pointer as well as for a record of another kind, so one
// comparison with null settles both questions. It accepts a record of a class derived from T too,
// so an exact kind may need a second check.
template <class T>
T* as(Undo* u)
{
    return dynamic_cast<T*>(u);
}

// The middle anchor ends the first unit and starts the second, so activating it exclusively has to
// drop both. The list then holds three records in the order of the changes: two removals, then the
// activation.
TEST(PathModelTest, ExclusivePointDropsItsActiveUnits)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    Pt* middle = c.anchors[1];
    // Whatever activate returns belongs to the caller. The setup has no use for a record, and
    // delete accepts null, so the result can be deleted unseen.
    delete b.activate(c.units[0], false, true);
    delete b.activate(c.units[1], false, true);
    std::unique_ptr<UndoAry> u(b.activate(middle, true, true));
    ASSERT_EQ(u->items.count(), 3);
    EXPECT_NE(as<UndoActiveDel>(u->items[0]), nullptr);
    EXPECT_NE(as<UndoActiveDel>(u->items[1]), nullptr);
    auto* act = as<UndoActive>(u->items[2]);
    ASSERT_NE(act, nullptr);
    // The cast to UndoActive alone would also pass for a class derived from it, so this line makes
    // sure that the last record is not a removal.
    EXPECT_EQ(as<UndoActiveDel>(u->items[2]), nullptr);
    EXPECT_EQ(act->activated, 1);
    ASSERT_EQ(b.active.count(), 1);
    EXPECT_EQ(b.active[0], middle);

    // Activating a unit drops its points.
    std::unique_ptr<UndoAry> v(b.activate(c.units[0], true, true));
    ASSERT_EQ(b.active.count(), 1);
    EXPECT_EQ(b.active[0], c.units[0]);
}

// The unit is already active, so the call adds no second entry and leaves the unit where it is. It
// only drops anchor 0, a point of that unit, which gives the single record. Anchor 2 belongs to
// the other unit and stays first in the list.
TEST(PathModelTest, ExclusiveActivationOfAnActiveElementKeepsItsPlace)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    delete b.activate(c.anchors[2], false, true);
    delete b.activate(c.units[0], false, false);
    delete b.activate(c.anchors[0], false, false);   // a point of the active unit
    std::unique_ptr<UndoAry> u(b.activate(c.units[0], true, true));
    ASSERT_EQ(u->items.count(), 1);
    EXPECT_NE(as<UndoActiveDel>(u->items[0]), nullptr);
    ASSERT_EQ(b.active.count(), 2);
    EXPECT_EQ(b.active[0], c.anchors[2]);
    EXPECT_EQ(b.active[1], c.units[0]);
}

// Without the exclusive flag an element is appended even when it is listed already, so the active
// list may hold duplicates. Each deactivation removes one entry, taking the count from 2 to 1 to
// 0, and a further one finds nothing and returns null.
TEST(PathModelTest, NonExclusiveActivationListsTwiceAndDeactivationTakesOneAtATime)
{
    Basis b;
    test::Built c = addContour(b, 1, false, 0, 0);
    delete b.activate(c.units[0], false, false);
    delete b.activate(c.units[0], false, false);
    EXPECT_EQ(b.active.count(), 2);
    std::unique_ptr<UndoActiveDel> d(b.deactivate(c.units[0], true));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(b.active.count(), 1);
    delete b.deactivate(c.units[0], false);
    EXPECT_EQ(b.active.count(), 0);
    EXPECT_EQ(b.deactivate(c.units[0], true), nullptr);
}

// One unit has four points of its own, hence five elements. Removing it leaves those points
// without a user, so they go too: the first record is for the unit, and each point follows in a
// nested list.
TEST(PathModelTest, RemovingALoneUnitTakesItsPoints)
{
    Basis b;
    test::Built c = addContour(b, 1, false, 0, 0);
    ASSERT_EQ(b.elementCount(), 5);
    std::unique_ptr<UndoAry> u(b.removeElement(c.units[0], true, true));
    EXPECT_EQ(b.elementCount(), 0);
    ASSERT_EQ(u->items.count(), 5);
    EXPECT_NE(as<UndoBaseDel>(u->items[0]), nullptr);
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(as<UndoAry>(u->items[i]), nullptr) << i;
    EXPECT_EQ(c.units[0]->state, 0);
    EXPECT_EQ(c.units[0]->owner, nullptr);
    // A unit outside any path set has no owner and its next pointer leads back to itself.
    EXPECT_EQ(c.units[0]->next, c.units[0]);
    // Undo puts all five back; deleting the list then leaves them alone.
    u->apply(false);
    EXPECT_EQ(b.elementCount(), 5);
    // Undo must also restore the link from point to unit, which the user count shows.
    EXPECT_EQ(c.anchors[0]->userCount(), 1);
}

// Two open units make 3 anchors, 4 handles and 2 units, 9 elements in all. Both units use the
// middle anchor, so both go with it, and the 6 other points then have no user left. One undo has
// to bring back the links between the units as well.
TEST(PathModelTest, RemovingAPointTakesItsUnitsAndTheirOrphans)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    ASSERT_EQ(b.elementCount(), 9);
    std::unique_ptr<UndoAry> u(b.removeElement(c.anchors[1], true, true));
    EXPECT_EQ(b.elementCount(), 0);
    u->apply(false);
    EXPECT_EQ(b.elementCount(), 9);
    EXPECT_EQ(c.units[0]->linkNext, c.units[1]);
    EXPECT_EQ(c.units[1]->linkPrev, c.units[0]);
    // The same call now redoes the removal, because each apply reverses the one before.
    u->apply(false);
    EXPECT_EQ(b.elementCount(), 0);
}

// Mode 1 moves only the current position. Mode 0 sets base and current together, but does nothing
// when the base already has that value, so it can't be used to reset a current position that has
// strayed.
TEST(PathModelTest, SetPositionOnlyWhenTheBaseDiffers)
{
    Basis b;
    test::Built c = addContour(b, 1, false, 0, 0);
    Pt* p = c.anchors[0];
    p->setPosition(P(5, 5), 1);
    EXPECT_EQ(p->curPos, P(5, 5));
    EXPECT_EQ(p->basePos, P(0, 0));
    p->setPosition(P(0, 0), 0);   // same base: the current position stays
    EXPECT_EQ(p->curPos, P(5, 5));
    (void)c.units[0]->bounds();
    // The bounds were read just before, so the dirty flag checked below comes from this move. The
    // new left edge is the moved anchor at -2, and the right edge is still the other anchor at 10.
    p->setPosition(P(-2, 1), 0);
    EXPECT_EQ(p->curPos, P(-2, 1));
    EXPECT_TRUE(c.units[0]->boundsDirty());
    const FRect r = c.units[0]->bounds();
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.right, 10);
}

// Reversal swaps the ends and the links of each unit. Unit 0 ran from anchor 0 to anchor 1, so it
// now starts at anchor 1 and is followed by unit 2, which used to precede it.
TEST(PathModelTest, ReverseClosedContourTwiceRestoresIt)
{
    Basis b;
    test::Built c = addContour(b, 3, true, 0, 0);
    // Both dumps go through the same ids object, so their texts can be compared.
    test::Ids ids;
    const std::string before = test::dump(b, ids);
    std::unique_ptr<UndoRevChain> u(reverseChain(c.units[1], true));
    ASSERT_NE(u, nullptr);
    for (UnitBez* x : c.units) {
        EXPECT_NE(x->linkNext, nullptr);
        EXPECT_NE(x->linkPrev, nullptr);
    }
    EXPECT_EQ(c.units[0]->pts[0], c.anchors[1]);
    EXPECT_EQ(c.units[0]->linkNext, c.units[2]);
    u->apply(false);
    EXPECT_EQ(test::dump(b, ids), before);
}

// On an open contour the head is the first unit. A closed one has no first unit, so the walk ends
// where it began and returns the unit it was given.
TEST(PathModelTest, ChainHeadAndWalks)
{
    Basis b;
    test::Built open = addContour(b, 3, false, 0, 0);
    EXPECT_EQ(chainHead(open.units[2]), open.units[0]);
    test::Built closed = addContour(b, 2, true, 0, 50);
    EXPECT_EQ(chainHead(closed.units[1]), closed.units[1]);
    // A unit linked to itself is the smallest ring, and the walk has to stop there too.
    closed.units[0]->linkPrev = closed.units[0];
    EXPECT_EQ(chainHead(closed.units[0]), closed.units[0]);

    Array<UnitBez*> out;
    open.anchors[1]->collectChains(out, true);
    EXPECT_EQ(out.count(), 3);
    // The list already holds this chain, so collecting it again from another element adds nothing.
    open.units[2]->collectChains(out, false);
    EXPECT_EQ(out.count(), 3);
}

TEST(PathModelTest, MoveSetCarriesHandles)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    // With nothing active there is nothing to move, which the false result reports.
    EXPECT_FALSE(b.moveActive(P(1, 1)));
    delete b.activate(c.anchors[1], false, true);
    Array<Pt*> set;
    b.collectMoveSet(set);
    ASSERT_EQ(set.count(), 3);   // the two handles at the anchor, then the anchor
    EXPECT_EQ(set[2], c.anchors[1]);
    ASSERT_TRUE(b.moveActive(P(1, -1)));
    EXPECT_EQ(c.anchors[1]->basePos, P(11, -1));
    // The handles on both sides of the anchor follow it: (7, -4) and (13, -4) each shift by (1,
    // -1). Handle 0 belongs to the far anchor and stays at (3, -4).
    EXPECT_EQ(c.handles[1]->basePos, P(8, -5));
    EXPECT_EQ(c.handles[2]->basePos, P(14, -5));
    EXPECT_EQ(c.handles[0]->basePos, P(3, -4));
}

TEST(PathModelTest, DuplicateKeepsSharedPointsAndInnerLinks)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    delete b.activate(c.units[0], false, true);
    delete b.activate(c.units[1], false, true);
    Array<Base*> out;
    b.duplicateActive(out);
    ASSERT_EQ(out.count(), 9);   // 7 points, then 2 units
    auto* u0 = dynamic_cast<UnitBez*>(out[7]);
    auto* u1 = dynamic_cast<UnitBez*>(out[8]);
    ASSERT_TRUE(u0 && u1);
    // The copies share one middle anchor just as the originals do. Its user count of 2 comes from
    // the two copied units alone.
    EXPECT_EQ(u0->pts[3], u1->pts[0]);
    EXPECT_EQ(u0->linkNext, u1);
    EXPECT_EQ(u1->linkPrev, u0);
    EXPECT_EQ(u0->linkPrev, nullptr);
    EXPECT_EQ(u0->pts[3]->userCount(), 2);
    // The test owns the copies and has to delete them itself.
    for (int i = 0; i < out.count(); ++i)
        delete out[i];
}

TEST(PathModelTest, AnchorsHandlesAndJoins)
{
    Basis b;
    test::Built c = test::addContour(b, 2, false, 0, 0);
    Pt* mid = c.anchors[1];
    EXPECT_FALSE(mid->isHandle());
    EXPECT_TRUE(c.handles[1]->isHandle());
    Array<Pt*> out;
    mid->handlesOf(out);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out[0], c.handles[1]);   // end handle of the first unit
    EXPECT_EQ(out[1], c.handles[2]);   // start handle of the second
    out.clear();
    c.handles[1]->anchorsOf(out);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0], mid);
    // The handle across the anchor while the joint is smooth, null otherwise.
    out.clear();
    // The result comes in pairs, an anchor and the handle opposite, one pair for each unit at the
    // joint. Two units give four entries, and null keeps the place of a missing handle so that the
    // pairs stay aligned.
    c.handles[1]->joinedHandles(out, true);
    ASSERT_EQ(out.count(), 4);
    EXPECT_EQ(out[0], mid);
    EXPECT_EQ(out[1], nullptr);   // the unit of the handle itself
    EXPECT_EQ(out[2], mid);
    EXPECT_EQ(out[3], c.handles[2]);
    c.units[1]->joinStart = 0;
    out.clear();
    c.handles[1]->joinedHandles(out, true);
    EXPECT_EQ(out[3], nullptr);
    out.clear();
    c.handles[1]->joinedHandles(out, false);
    EXPECT_EQ(out[3], nullptr);
}

// A unit has slots 0 to 3. Outside them reading gives null, and writing gives no record and leaves
// the point's user count alone.
TEST(PathModelTest, PointSlotsOutsideTheRange)
{
    Basis b;
    test::Built c = addContour(b, 1, false, 0, 0);
    EXPECT_EQ(c.units[0]->point(-1), nullptr);
    EXPECT_EQ(c.units[0]->point(4), nullptr);
    EXPECT_EQ(c.units[0]->setPoint(4, c.anchors[0], true), nullptr);
    EXPECT_EQ(c.units[0]->setPoint(-1, c.anchors[0], true), nullptr);
    EXPECT_EQ(c.anchors[0]->userCount(), 1);
}

TEST(PathModelTest, HitTests)
{
    Basis b;
    test::Built c = addContour(b, 2, false, 0, 0);
    // Anchors, never handles; the newest element first.
    EXPECT_EQ(b.hitAnchor(P(10.5f, 0.5f), 1), c.anchors[1]);
    EXPECT_EQ(b.hitAnchor(P(3, -4), 1), nullptr);
    // This point lies on the curve at its middle: x is (10 + 3*13 + 3*17 + 20) / 8 = 15 and y is
    // (3*-4 + 3*-4) / 8 = -3.
    EXPECT_EQ(b.hitUnit(P(15, -3), 1), c.units[1]);
    EXPECT_EQ(b.hitUnit(P(15, 20), 1), nullptr);
    // Tolerance 0: only an exact flattened point.
    EXPECT_TRUE(c.units[0]->hitsPoint(P(0, 0), 0));
    EXPECT_FALSE(c.units[0]->hitsPoint(P(0.1f, 0), 0));
    EXPECT_FALSE(c.units[0]->hitsRect(FRect()));
    // The corners are given in reverse order, yet the rectangle still covers the unit's start at
    // (0, 0).
    EXPECT_TRUE(c.units[0]->hitsRect(FRect(2, 1, -1, -1)));

    // A unit whose four points coincide.
    Basis d;
    auto* p = new Pt(P(4, 4), &d);
    d.attach(p);
    auto* u = new UnitBez(p, p, p, p, &d);
    d.attach(u);
    // The tolerance applies to each axis by itself: (5, 5) is 1 away in x and in y and counts as a
    // hit, though its straight distance is about 1.41. At 5.5 the x distance is 1.5 and the hit
    // fails.
    EXPECT_EQ(d.hitUnit(P(5, 5), 1), u);
    EXPECT_EQ(d.hitUnit(P(5.5f, 5), 1), nullptr);

    // The selection tests read fresh guide lists.
    EXPECT_EQ(b.hitSelectedPoint(P(10, 0), 1), nullptr);
    delete b.activate(c.anchors[1], false, true);
    EXPECT_EQ(b.hitSelectedPoint(P(10, 0), 1), c.anchors[1]);
    EXPECT_EQ(b.hitShownHandle(P(13, -4), 1), c.handles[2]);
    // Only the anchor is active here, so the unit isn't found although the point lies on its
    // curve.
    EXPECT_EQ(b.hitSelectedUnit(P(15, -3), 1), nullptr);
    delete b.activate(c.units[1], false, true);
    EXPECT_EQ(b.hitSelectedUnit(P(15, -3), 1), c.units[1]);
    delete b.deactivateAll(false);
    EXPECT_EQ(b.hitSelectedPoint(P(10, 0), 1), nullptr);
}

} // namespace
} // namespace QV::FStroke
