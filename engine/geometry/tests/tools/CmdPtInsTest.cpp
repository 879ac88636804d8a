// The add, cutter and delete tools as click scripts.
#include <cmath>
#include <random>

#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/tests/tools/ToolScript.h"

namespace QV::FStroke::test {
namespace {

// The Bezier formula written out in double precision.
P bezierAt(const P c[4], double t)
{
    // The sum is rounded to float at the very end. With both handles at y = -30 and the ends at 0,
    // t = 0.5 gives 0.75 * -30 = -22.5.
    const double u = 1 - t;
    auto f = [&](double a, double b, double cc, double d) {
        return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * cc + t * t * t * d;
    };
    return P(static_cast<float>(f(c[0].x, c[1].x, c[2].x, c[3].x)),
             static_cast<float>(f(c[0].y, c[1].y, c[2].y, c[3].y)));
}

// Tries 1000 parameters from 0 to 0.999, so the end of the curve itself is not among them. A later
// sample has to be closer by more than 1e-6 in squared distance, so the earlier one wins a near
// tie.
float referenceNearest(const P c[4], const P& q)
{
    float best = 0;
    double bestD = 0;
    for (int i = 0; i < 1000; ++i) {
        const double t = i * 0.001;
        const P b = bezierAt(c, t);
        const double d = (double(b.x) - q.x) * (double(b.x) - q.x) + (double(b.y) - q.y) * (double(b.y) - q.y);
        if (i == 0 || d < bestD - 1e-6) {
            bestD = d;
            best = static_cast<float>(t);
        }
    }
    return best;
}

TEST(NearestParameter, AgreesWithTheFormulaWithinOneSample)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-100, 100);
    for (int n = 0; n < 200; ++n) {
        P c[4];
        for (P& p : c)
            p = P(coord(rng), coord(rng));
        const P q(coord(rng), coord(rng));
        // Starts outside the valid range, so a result that was not written fails the check below.
        float t = -1;
        ASSERT_TRUE(nearestParameter(c, q, t));
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
        const float want = referenceNearest(c, q);
        // Distances equal within rounding may pick a neighbouring sample.
        const P a = bezierAt(c, t), b = bezierAt(c, want);
        // The distances are compared and not the parameters, because a curve that bends back can
        // pass equally close to the point at two quite different parameters. The tolerance grows
        // with the distance.
        const double da = std::hypot(a.x - q.x, a.y - q.y), db = std::hypot(b.x - q.x, b.y - q.y);
        EXPECT_NEAR(da, db, 1e-3 * (1 + db));
    }
}

// One curve from (0, 0) to (60, 0) with handles above.
struct Curve {
    // Declared first, so the scene exists when the constructor body makes the points on its basis.
    // The points are attached before the unit that refers to them. The top of the curve is at (30,
    // -22.5).
    Scene s;
    Pt* a;
    Pt* b;
    Pt* c;
    Pt* d;
    UnitBez* u;
    Curve()
    {
        a = new Pt(P(0, 0), &s.basis);
        b = new Pt(P(10, -30), &s.basis);
        c = new Pt(P(50, -30), &s.basis);
        d = new Pt(P(60, 0), &s.basis);
        for (Pt* p : {a, b, c, d})
            s.basis.attach(p);
        u = new UnitBez(a, b, c, d, &s.basis);
        s.basis.attach(u);
    }
};

TEST(AddTool, TheCurveKeepsItsShapeAndTheNewAnchorIsSelected)
{
    for (double scale : {0.25, 1.0, 8.0}) {
        SCOPED_TRACE(scale);
        Curve k;
        // Set before the tool is chosen and used, so the same click on the curve is tried at a
        // quarter, normal and eightfold size.
        k.s.view.scale = scale;
        // The positions are copied before the click, because the tool keeps the old unit as the
        // left half and changes its points.
        const P original[4] = {k.a->basePos, k.b->basePos, k.c->basePos, k.d->basePos};
        CmdPtIns add;
        k.s.use(add);
        const P click = bezierAt(original, 0.3);
        expectOneStep(k.s, [&] { k.s.click(click.x, click.y); });
        ASSERT_EQ(countUnits(k.s.basis), 2);
        UnitBez* left = k.u;
        UnitBez* right = left->linkNext;
        ASSERT_TRUE(right);
        EXPECT_EQ(right->linkPrev, left);
        EXPECT_EQ(left->pts[3], right->pts[0]);
        ASSERT_EQ(k.s.basis.active.count(), 1);
        EXPECT_EQ(k.s.basis.active[0], left->pts[3]);
        // The cut is made at the sample nearest to the click, which need not be exactly 0.3, so
        // the same search supplies the parameter for the comparison.
        float t = 0;
        nearestParameter(original, click, t);
        const P l[4] = {left->pts[0]->basePos, left->pts[1]->basePos, left->pts[2]->basePos,
                        left->pts[3]->basePos};
        const P r[4] = {right->pts[0]->basePos, right->pts[1]->basePos, right->pts[2]->basePos,
                        right->pts[3]->basePos};
        for (int i = 0; i <= 100; ++i) {
            const double w = i / 100.0;
            // The left half covers 0 to t of the old curve and the right half t to 1. With t = 0.3
            // the middle of the left half is the old 0.15, and the middle of the right half is 0.3
            // + 0.5 * 0.7 = 0.65.
            const P want = bezierAt(original, w * t);
            const P got = bezierAt(l, w);
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.y, want.y, 1e-3f);
            const P want2 = bezierAt(original, t + w * (1 - t));
            const P got2 = bezierAt(r, w);
            EXPECT_NEAR(got2.x, want2.x, 1e-3f);
            EXPECT_NEAR(got2.y, want2.y, 1e-3f);
        }
    }
}

TEST(AddTool, NearestToTheStartAnchorOrOffTheCurveInsertsNothing)
{
    Curve k;
    CmdPtIns add;
    k.s.use(add);
    // The nearest parameter is 0 here, and a cut there would leave a first half without length.
    // The second click is far below the curve, which does not go beyond y = 0. Neither may commit
    // a step.
    expectOneStep(k.s, [&] { k.s.click(0, 0); }, false);
    expectOneStep(k.s, [&] { k.s.click(30, 40); }, false);
    EXPECT_EQ(countUnits(k.s.basis), 1);
}

TEST(AddTool, HoverCursor)
{
    Curve k;
    CmdPtIns add;
    k.s.use(add);
    // Off the curve the cursor is 1; on it, where a click would insert, it is 5.
    k.s.move(30, 40);
    EXPECT_EQ(k.s.drafter.cursors.back(), 1);
    const P original[4] = {k.a->basePos, k.b->basePos, k.c->basePos, k.d->basePos};
    const P on = bezierAt(original, 0.5);
    k.s.move(on.x, on.y);
    EXPECT_EQ(k.s.drafter.cursors.back(), 5);
}

// One click of the cutter on the middle of the contour's second unit.
void cutMiddleOfSecondUnit(Scene& s, CmdBezCut& cut, const Built& c)
{
    s.use(cut);
    // The positions are read before the click, since the cut changes this unit. Its middle is at t
    // = 0.5, away from both of its anchors.
    const P q[4] = {c.units[1]->pts[0]->basePos, c.units[1]->pts[1]->basePos, c.units[1]->pts[2]->basePos,
                    c.units[1]->pts[3]->basePos};
    const P at = bezierAt(q, 0.5);
    expectOneStep(s, [&] { s.click(at.x, at.y); });
}

TEST(Cutter, AClosedContourOpensWithBothEndsOnTheCut)
{
    Scene s;
    Built c = addContour(s.basis, 3, true, 0, 0);
    CmdBezCut cut;
    cutMiddleOfSecondUnit(s, cut, c);
    EXPECT_EQ(countUnits(s.basis), 4);
    // The head is looked up and not assumed: after the cut the chain begins behind the cut and
    // units[0] lies somewhere inside it.
    UnitBez* head = chainHead(c.units[0]);
    EXPECT_EQ(head->linkPrev, nullptr);
    Array<UnitBez*> chain;
    chainUnits(head, chain);
    ASSERT_EQ(chain.count(), 4);
    EXPECT_EQ(chain[3]->linkNext, nullptr);
    // Both ends lie on the same place but are separate points, so moving one end later does not
    // drag the other along.
    EXPECT_NE(chain[0]->pts[0], chain[3]->pts[3]);
    EXPECT_EQ(chain[0]->pts[0]->basePos, chain[3]->pts[3]->basePos);
}

TEST(Cutter, AnOpenContourFallsInTwo)
{
    Scene s;
    Built c = addContour(s.basis, 3, false, 0, 0);
    CmdBezCut cut;
    cutMiddleOfSecondUnit(s, cut, c);
    Array<UnitBez*> first, second;
    chainUnits(c.units[0], first);
    // units[2] is the second unit of its chain, behind the right half of the cut one, so a count
    // of 2 also shows that chainUnits gathers the chain from a unit that is not its head.
    chainUnits(c.units[2], second);
    EXPECT_EQ(first.count(), 2);
    EXPECT_EQ(second.count(), 2);
}

// The anchor is an index into the built contour's anchors. The last two numbers are the units that
// remain and the elements selected afterwards, which agree in each case below because what remains
// of the contour becomes selected.
struct DeleteCase {
    const char* name;
    int units;
    bool closed;
    int anchor;
    int unitsLeft;
    int selected;
};

class DeleteTool : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteTool, RemovesTheAnchorJoinsItsCurvesAndSelectsTheRest)
{
    const DeleteCase& k = GetParam();
    Scene s;
    Built c = addContour(s.basis, k.units, k.closed, 0, 0);
    CmdPtDel del;
    s.use(del);
    Pt* g = c.anchors[static_cast<size_t>(k.anchor)];
    const P at = g->basePos;
    // The click is one unit off on both axes, so it has to hit by distance and not by equal
    // coordinates.
    expectOneStep(s, [&] { s.click(at.x + 1, at.y - 1); });
    // The removed anchor no longer belongs to the basis, but it still exists and can be read, as
    // undo needs it again.
    EXPECT_NE(g->owner, &s.basis);
    EXPECT_EQ(countUnits(s.basis), k.unitsLeft);
    EXPECT_EQ(s.basis.active.count(), k.selected);
    for (int i = 0; i < s.basis.active.count(); ++i)
        EXPECT_TRUE(s.basis.active[i]->isUnit());
}

// An inner anchor turns its two units into one, so 4 become 3. An end anchor takes its single unit
// with it, so 3 become 2, and a contour of one unit disappears.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTool,
                         ::testing::Values(DeleteCase{"open_inner", 2, false, 1, 1, 1},
                                           DeleteCase{"open_first", 3, false, 0, 2, 2},
                                           DeleteCase{"open_last", 3, false, 3, 2, 2},
                                           DeleteCase{"closed_inner", 4, true, 2, 3, 3},
                                           // Both units close on the anchor: the contour goes.
                                           DeleteCase{"closed_of_two", 2, true, 0, 0, 0},
                                           DeleteCase{"closed_of_one", 1, true, 0, 0, 0},
                                           DeleteCase{"open_of_one", 1, false, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteTool, TheJoinedCurveKeepsTheOuterHandles)
{
    Scene s;
    Built c = addContour(s.basis, 2, false, 0, 0);
    CmdPtDel del;
    s.use(del);
    s.click(10, 0);
    ASSERT_EQ(countUnits(s.basis), 1);
    UnitBez* u = c.units[0];
    EXPECT_EQ(u->pts[0], c.anchors[0]);
    EXPECT_EQ(u->pts[1], c.handles[0]);
    // Each unit has two handles in the list, so handles 1 and 2 belonged to the deleted anchor and
    // go with it. The first unit is kept and takes over handle 3 and the end anchor of the second.
    EXPECT_EQ(u->pts[2], c.handles[3]);
    EXPECT_EQ(u->pts[3], c.anchors[2]);
    // An anchor that can be deleted shows cursor 4. The click far from the contour afterwards must
    // not leave an empty step.
    s.move(20, 0);
    EXPECT_EQ(s.drafter.cursors.back(), 4);
    expectOneStep(s, [&] { s.click(200, 200); }, false);
}

} // namespace
} // namespace QV::FStroke::test
