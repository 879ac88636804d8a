// The path aids and the drafter's edit operations: clipboard, clear,
// duplicate, selection, moves, point transforms and selected contours.
#include <cmath>
#include <limits>
#include <set>

#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/tests/tools/ToolScript.h"
#include "engine/geometry/transform/PathTransform.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV::FStroke::test {
namespace {

// Runs the aids through the drafter on contours built in a Scene, and checks geometry, selection,
// undo steps and dirty area afterwards. The fixture holds one scene per test; a test builds
// contours, selects parts of them directly on the basis, then starts an aid. The parameterised
// clear and modify tests derive from the same fixture and take their cases from tables. Expected
// positions come from formulas and contour walks written out here, or from the shared point map
// where exact equality is wanted.
class PathAids : public ::testing::Test {
protected:
    // Hands the aid over to the drafter: the tests pass a fresh object and neither delete it nor
    // use it again.
    void run(Aid* aid) { s.drafter.startAid(aid); }
    void selectUnits(const Built& c)
    {
        for (UnitBez* u : c.units)
            delete s.basis.activate(u, false, true);
    }
    Scene s;
};

TEST_F(PathAids, CopyThenPasteTwiceLaysTwoSelectedContoursOverTheCopied)
{
    Built c = addContour(s.basis, 3, false, 0, 0);
    selectUnits(c);
    // Run outside expectOneStep because copying must leave the committed list empty, which the
    // next line checks.
    run(new AidEditCopy);
    EXPECT_TRUE(s.drafter.committed.empty()) << "copy is no undo step";
    const int units = countUnits(s.basis);
    expectOneStep(s, [&] { run(new AidEditPaste); });
    expectOneStep(s, [&] { run(new AidEditPaste); });
    // Two pastes of the three copied units; the copied contour itself stays.
    EXPECT_EQ(countUnits(s.basis), units + 6);
    // The second paste is the selection (its units), lying on the copied contour.
    ASSERT_EQ(s.basis.active.count(), 3);
    // Sets of coordinates, so the anchors shared by neighbouring units collapse: the six unit ends
    // of a paste become the same four positions as the four copied anchors. Equality also shows
    // that a paste has no offset.
    std::set<std::pair<float, float>> copied, pasted;
    for (Pt* a : c.anchors)
        copied.insert({a->basePos.x, a->basePos.y});
    for (int i = 0; i < s.basis.active.count(); ++i) {
        ASSERT_TRUE(s.basis.active[i]->isUnit());
        auto* u = static_cast<UnitBez*>(s.basis.active[i]);
        EXPECT_NE(u, c.units[0]);
        for (Pt* q : {u->pts[0], u->pts[3]})
            pasted.insert({q->basePos.x, q->basePos.y});
    }
    EXPECT_EQ(copied, pasted);
    EXPECT_FALSE(s.basis.isActive(c.units[0]));
}

TEST_F(PathAids, DuplicateIsOffsetBySixteenAndSelectedAndUndoRestoresTheSelection)
{
    Built c = addContour(s.basis, 2, true, 10, 20);
    selectUnits(c);
    // Taken after the selection is made, so the comparison after the undo starts from the state
    // the aid itself saw.
    const std::vector<uint8_t> before = s.rec();
    expectOneStep(s, [&] { run(new AidEditDup); });
    EXPECT_EQ(countUnits(s.basis), 4);
    for (int i = 0; i < s.basis.active.count(); ++i) {
        Base* e = s.basis.active[i];
        EXPECT_NE(e, c.units[0]);
        EXPECT_NE(e, c.units[1]);
    }
    // The two anchors of the closed contour lie at (10, 20) and (20, 20), and 16 is added to both
    // coordinates.
    EXPECT_TRUE(ptAt(s.basis, 26, 36));
    EXPECT_TRUE(ptAt(s.basis, 36, 36));
    s.drafter.committed.back()->apply(true);
    EXPECT_EQ(s.rec(), before);
    EXPECT_TRUE(s.basis.isActive(c.units[0]));
}

TEST_F(PathAids, NothingToPasteOrDuplicateIsNoStep)
{
    // The contour is there but unselected, and the clipboard of a new scene is empty. Passing
    // false makes expectOneStep demand that no step is committed.
    addContour(s.basis, 2, false, 0, 0);
    expectOneStep(s, [&] { run(new AidEditPaste); }, false);
    expectOneStep(s, [&] { run(new AidEditDup); }, false);
}

// One row of the clear table. The select fields are indices into the anchors and units of a
// contour of four units; the last two fields are the counts of units and of selected elements
// expected after the aid.
struct ClearCase {
    const char* name;
    bool closed;
    int selectAnchor;   // -1: none
    int selectUnit;     // -1: none
    int unitsLeft;
    int selectedLeft;
};

class PathClear : public PathAids, public ::testing::WithParamInterface<ClearCase> {};

// An anchor takes the units that meet at it. In the closed contour anchor 1 removes units 0 and 1
// and leaves 2. In the open one the end anchor 0 has a single unit, so 3 stay, while removing unit
// 2 leaves 3 units in two pieces. In these cases the remaining units are all selected.
TEST_P(PathClear, RemovesTheSelectionAndSelectsTheRestOfItsContour)
{
    const ClearCase& k = GetParam();
    Built c = addContour(s.basis, 4, k.closed, 0, 0);
    if (k.selectAnchor >= 0)
        delete s.basis.activate(c.anchors[static_cast<size_t>(k.selectAnchor)], false, false);
    if (k.selectUnit >= 0)
        delete s.basis.activate(c.units[static_cast<size_t>(k.selectUnit)], false, false);
    expectOneStep(s, [&] { run(new AidEditClear); });
    EXPECT_EQ(countUnits(s.basis), k.unitsLeft);
    EXPECT_EQ(s.basis.active.count(), k.selectedLeft);
    // The selection must not hold an element that was taken out of the basis.
    for (int i = 0; i < s.basis.active.count(); ++i)
        EXPECT_EQ(s.basis.active[i]->owner, &s.basis);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathClear,
                         ::testing::Values(ClearCase{"closed_anchor", true, 1, -1, 2, 2},
                                           ClearCase{"open_unit", false, -1, 2, 3, 3},
                                           // The point goes with its units; the unit is already gone.
                                           ClearCase{"point_and_its_unit", false, 1, 0, 2, 2},
                                           ClearCase{"open_end_anchor", false, 0, -1, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathAids, CutFillsTheClipboardAndClears)
{
    Built c = addContour(s.basis, 2, false, 0, 0);
    selectUnits(c);
    expectOneStep(s, [&] { run(new AidEditCut); });
    EXPECT_EQ(countUnits(s.basis), 0);
    // Two open units are 3 anchors, 4 handles and 2 units, and the clipboard counts points and
    // units alike.
    EXPECT_EQ(s.drafter.clipboard.count(), 3 + 4 + 2);
    expectOneStep(s, [&] { run(new AidEditPaste); });
    EXPECT_EQ(countUnits(s.basis), 2);
}

TEST_F(PathAids, SelectAllTakesUnitsOnlyAndSelectNoneIsOneStep)
{
    addContour(s.basis, 3, false, 0, 0);
    addContour(s.basis, 2, true, 0, 50);
    // A lone point beside the contours, there to show that it is left out of the selection: the
    // count below is 3 + 2 units.
    s.basis.attach(new Pt(P(5, 5), &s.basis));
    expectOneStep(s, [&] { run(new AidEditSelectAll); });
    ASSERT_EQ(s.basis.active.count(), 5);
    for (int i = 0; i < s.basis.active.count(); ++i)
        EXPECT_TRUE(s.basis.active[i]->isUnit());
    expectOneStep(s, [&] { run(new AidEditSelectOff); });
    EXPECT_EQ(s.basis.active.count(), 0);
}

TEST_F(PathAids, MoveShiftsTheMoveSetAndMergesNothingElse)
{
    Built c = addContour(s.basis, 2, false, 0, 0);
    // Selecting the middle anchor alone is enough to bring its two handles into the move set,
    // while the end anchors stay where they are.
    delete s.basis.activate(c.anchors[1], false, false);
    expectOneStep(s, [&] { run(new AidMove(nullptr, P(50, -5))); });
    EXPECT_EQ(c.anchors[1]->basePos, P(60, -5));
    EXPECT_EQ(c.anchors[0]->basePos, P(0, 0));
    // Both handles of the anchor went with it.
    EXPECT_EQ(c.handles[1]->basePos, P(57, -9));
    EXPECT_EQ(c.handles[2]->basePos, P(63, -9));
}

TEST_F(PathAids, MoveThatWouldLeaveTheFloatRangeChangesNothing)
{
    Built c = addContour(s.basis, 1, false, 0, 0);
    delete s.basis.activate(c.units[0], false, false);
    const float huge = std::numeric_limits<float>::max();
    // The largest float plus itself is infinite, so this one point makes the move impossible. The
    // aid must then refuse the whole move instead of shifting the remaining points.
    c.anchors[0]->setPosition(P(huge, 0), 0);
    expectOneStep(s, [&] { run(new AidMove(nullptr, P(huge, 0))); }, false);
}

// The formula written out, about the middle of the extent.
P referenceMap(const P& q, const P& centre, bool fx, bool fy, float sx, float sy, float a, const P& off)
{
    // The order matters: flip, then scale, then rotate, all relative to the centre, and the offset
    // last. With unequal scales, rotating first would give another result. As y runs down, a
    // positive angle turns counterclockwise on screen: (10, 0) from the centre goes to (0, -10)
    // after a quarter turn.
    float dx = q.x - centre.x, dy = q.y - centre.y;
    if (fx)
        dx = -dx;
    if (fy)
        dy = -dy;
    dx = dx * sx;
    dy = dy * sy;
    const float cs = std::cos(a), sn = std::sin(a);
    return P(dx * cs + dy * sn + centre.x + off.x, dy * cs - dx * sn + centre.y + off.y);
}

// Each row sets one kind of change and leaves the other fields neutral (no flip, scale 1, angle
// 0), so the reference formula can be given the full row whichever aid is run.
struct ModifyCase {
    const char* name;
    bool fx, fy;
    float sx, sy, angle;
};

class PathModify : public PathAids, public ::testing::WithParamInterface<ModifyCase> {};

TEST_P(PathModify, MapsTheSelectedPointsAboutTheMiddleOfTheirExtent)
{
    const ModifyCase& k = GetParam();
    Built c = addContour(s.basis, 2, false, 10, 10);
    // A second contour outside the selection, which must neither move nor pull the centre towards
    // it.
    Built other = addContour(s.basis, 1, false, 100, 100);
    selectUnits(c);
    // Positions have to be saved before the aid runs, since it overwrites basePos in place.
    std::vector<std::pair<Pt*, P>> old;
    Array<Pt*> set;
    s.basis.collectMoveSet(set);
    // The extent is taken over the move set, handles included. These stand above the anchors, at y
    // 6 against 10, so the middle lies above the anchor line too.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < set.count(); ++i) {
        old.push_back({set[i], set[i]->basePos});
        x0 = std::min(x0, set[i]->basePos.x);
        x1 = std::max(x1, set[i]->basePos.x);
        y0 = std::min(y0, set[i]->basePos.y);
        y1 = std::max(y1, set[i]->basePos.y);
    }
    const P centre((x0 + x1) / 2, (y0 + y1) / 2);
    Aid* aid = nullptr;
    // Picks the aid from the field that is not neutral; a row that combined changes would run just
    // the first match and then miss the reference.
    if (k.fx || k.fy)
        aid = new AidModifyRev(k.fx, k.fy);
    else if (k.angle != 0)
        aid = new AidModifyRot(k.angle);
    else
        aid = new AidModifyScale(k.sx, k.sy);
    expectOneStep(s, [&] { run(aid); });
    for (auto& [pt, q] : old) {
        const P want = referenceMap(q, centre, k.fx, k.fy, k.sx, k.sy, k.angle, P());
        // The tolerance grows with the coordinate but does not vanish near zero: about 0.003 at 30
        // and 0.0001 at 0.
        EXPECT_NEAR(pt->basePos.x, want.x, 1e-4f * (1 + std::fabs(want.x)));
        EXPECT_NEAR(pt->basePos.y, want.y, 1e-4f * (1 + std::fabs(want.y)));
    }
    EXPECT_EQ(other.anchors[0]->basePos, P(100, 100));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathModify,
                         ::testing::Values(ModifyCase{"flip_x", true, false, 1, 1, 0},
                                           ModifyCase{"flip_y", false, true, 1, 1, 0},
                                           ModifyCase{"scale", false, false, 2.5f, 0.5f, 0},
                                           ModifyCase{"rotate", false, false, 1, 1, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathAids, AFlipKeepsTheContourOnItsOwnSpan)
{
    // From x 10 to 30: the flipped contour covers 10 to 30 again.
    Built c = addContour(s.basis, 2, false, 10, 0);
    selectUnits(c);
    run(new AidModifyRev(true, false));
    // Mirroring about the middle x of 20 swaps the ends: 2 * 20 - 10 = 30 and 2 * 20 - 30 = 10.
    EXPECT_EQ(c.anchors[0]->basePos.x, 30.0f);
    EXPECT_EQ(c.anchors[2]->basePos.x, 10.0f);
}

TEST_F(PathAids, QuarterTurnAboutTheDefaultCentre)
{
    // A point at (c.x + 10, c.y) goes to (c.x, c.y - 10).
    auto* a = new Pt(P(0, 0), &s.basis);
    // Two lone points without handles put the middle exactly at (10, 0), so this one starts 10 to
    // the right of it.
    auto* b = new Pt(P(20, 0), &s.basis);
    s.basis.attach(a);
    s.basis.attach(b);
    delete s.basis.activate(a, false, false);
    delete s.basis.activate(b, false, false);
    run(new AidModifyRot(1.57079633f));
    EXPECT_NEAR(b->basePos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b->basePos.y, -10.0f, 1e-5f);
}

TEST_F(PathAids, GivenCentreAndOffsetFollowTheSharedPointMap)
{
    Built c = addContour(s.basis, 2, false, 10, 10);
    selectUnits(c);
    std::vector<std::pair<Pt*, P>> old;
    Array<Pt*> set;
    s.basis.collectMoveSet(set);
    for (int i = 0; i < set.count(); ++i)
        old.push_back({set[i], set[i]->basePos});
    const P centre(3, 4), offset(7, -2);
    // Calls the basis directly to pass a centre and an offset. The caller owns the returned list;
    // it is held here and not committed.
    std::unique_ptr<UndoAry> list(s.basis.transform(true, true, false, 1.5f, 2.0f, 0.3f, &offset, &centre, true));
    ASSERT_TRUE(list);
    // Exact equality is possible because the expected value comes from the shared map, not from
    // the formula written out above.
    for (auto& [pt, q] : old)
        EXPECT_EQ(pt->basePos, transformPathPoint(q, centre, true, false, 1.5f, 2.0f, 0.3f, offset));
    // No flip, scale 1, angle 0 and no offset: a map that changes nothing gives null rather than
    // an empty list.
    EXPECT_EQ(s.basis.transform(true, false, false, 1, 1, 0, nullptr, nullptr, false), nullptr);
}

TEST_F(PathAids, ATransformMarksTheOldAndNewExtentOfEveryUnitItMovesAndKeepsBoundsCurrent)
{
    // A contour shrunk to half about its middle: the new extent lies
    // inside the old, so both must be marked. The other contour stays.
    Built c = addContour(s.basis, 3, false, 10, 10);
    Built other = addContour(s.basis, 1, false, 300, 300);
    std::vector<UnitBez*> all = c.units;
    all.push_back(other.units[0]);
    // Asks for the bounds before the transform, so that a value remembered from now and not
    // renewed would show up in the final loop.
    for (UnitBez* u : all)
        u->bounds();
    selectUnits(c);
    // Collects the old extents here and unites the new ones after the aid. The old ones cannot be
    // had later, because computeBounds works from the current points.
    FRect want;
    for (UnitBez* u : c.units)
        want.unite(u->computeBounds());
    // Drops what was marked while building and selecting, leaving just the area the aid marks.
    s.view.dirty = FRect();
    run(new AidModifyScale(0.5f, 0.5f));
    for (UnitBez* u : c.units)
        want.unite(u->computeBounds());
    QV::test::expectEdges(s.view.dirty, want.left, want.top, want.right, want.bottom);
    for (UnitBez* u : all) {
        const FRect b = u->bounds(), r = u->computeBounds();
        QV::test::expectEdges(b, r.left, r.top, r.right, r.bottom);
    }
}

TEST_F(PathAids, NonFiniteOrOverflowingTransformsChangeNothing)
{
    Built c = addContour(s.basis, 2, false, 10, 10);
    selectUnits(c);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> before = s.rec();
    // 1e38 is itself finite, but an end anchor lies 10 from the centre, and 10 times 1e38 exceeds
    // the float range of about 3.4e38.
    for (float v : {inf, nan, 1e38f}) {
        SCOPED_TRACE(v);
        expectOneStep(s, [&] { run(new AidModifyScale(v, 1)); }, false);
        // As an angle 1e38 is finite and its sine and cosine stay within 1, so it would be a valid
        // rotation; NaN takes its place in that round.
        expectOneStep(s, [&] { run(new AidModifyRot(v == 1e38f ? nan : v)); }, false);
        EXPECT_EQ(s.basis.transform(false, false, false, v, v, 0, nullptr, nullptr, true), nullptr);
        EXPECT_EQ(s.rec(), before);
    }
}

// A contour walk written out: head, then P1, P2, P3 of each unit.
std::vector<P> walk(UnitBez* head, bool& closed)
{
    // Gives 3n + 1 points for n units. On a closed contour the head anchor appears again at the
    // end. An open contour has to be entered at its first unit, since the walk follows linkNext
    // until it is null and does not look back.
    std::vector<P> out{head->pts[0]->basePos};
    UnitBez* u = head;
    closed = false;
    do {
        out.push_back(u->pts[1]->basePos);
        out.push_back(u->pts[2]->basePos);
        out.push_back(u->pts[3]->basePos);
        u = u->linkNext;
        if (u == head)
            closed = true;
    } while (u && u != head);
    return out;
}

TEST_F(PathAids, ActiveContoursComeOnceEachWithTheirClosedFlag)
{
    Built open = addContour(s.basis, 3, false, 0, 0);
    Built closed = addContour(s.basis, 4, true, 0, 40);
    addContour(s.basis, 2, false, 0, 80);
    // Two units of the same open contour are selected, yet it must come out once; the contour at y
    // 80 has no selection and must not appear.
    delete s.basis.activate(open.units[0], false, false);
    delete s.basis.activate(open.units[2], false, false);
    delete s.basis.activate(closed.anchors[2], false, false);
    TmpPolyPolygon<float> out;
    s.drafter.collectActiveContours(out);
    ASSERT_EQ(out.count(), 2);
    bool isClosed = false;
    const std::vector<P> a = walk(open.units[0], isClosed);
    ASSERT_EQ(out[0].count(), 3 * 3 + 1);
    EXPECT_FALSE(isClosed);
    // The low byte of extra carries the closed flag, 0 here and 1 for the second contour.
    EXPECT_EQ(out[0].extra & 0xFF, 0);
    for (int i = 0; i < out[0].count(); ++i)
        EXPECT_EQ(out[0][i], a[static_cast<size_t>(i)]);
    // A closed contour starts at the first unit met: a user of the anchor.
    const std::vector<P> b = walk(closed.anchors[2]->user(0), isClosed);
    ASSERT_EQ(out[1].count(), 3 * 4 + 1);
    EXPECT_TRUE(isClosed);
    EXPECT_EQ(out[1].extra & 0xFF, 1);
    for (int i = 0; i < out[1].count(); ++i)
        EXPECT_EQ(out[1][i], b[static_cast<size_t>(i)]);
}

TEST_F(PathAids, WithoutAPathSetNothingHappens)
{
    // Takes the basis away from the drafter, so the aids below have nothing to work on; they must
    // return without committing a step.
    s.drafter.basis = nullptr;
    for (Aid* a : std::initializer_list<Aid*>{new AidEditCopy, new AidEditClear, new AidEditPaste, new AidEditDup,
                                               new AidEditSelectAll, new AidEditSelectOff,
                                               new AidMove(nullptr, P(1, 1)), new AidModifyRot(1)})
        run(a);
    EXPECT_TRUE(s.drafter.committed.empty());
    s.drafter.basis = &s.basis;
}

} // namespace
} // namespace QV::FStroke::test
