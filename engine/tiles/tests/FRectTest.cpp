// Float rectangles and the polygon operations built on them.
#include <gtest/gtest.h>

#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tiles/TmpPolygon.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV {
namespace {

using P = TmpPoint<float>;

// Compares the edges even when the rectangle is unset, unlike expectSetRect, so the unset cases
// also pin down what the fields hold. The comparison is exact, so expected values must be exactly
// representable as floats, as the whole numbers used here are.
void expectRect(const FRect& r, bool set, float l, float t, float rt, float b)
{
    EXPECT_EQ(r.isSet(), set);
    test::expectEdges(r, l, t, rt, b);
}

TEST(FRectTest, SetAndNormalise)
{
    FRect r;
    r.set(P(5, 6), P(1, 2), false);
    expectRect(r, true, 5, 6, 1, 2);
    r.set(P(5, 6), P(1, 2), true);
    expectRect(r, true, 1, 2, 5, 6);
    // Normalising leaves an unset rectangle alone. If it ordered the edges here, left 4 and right
    // 0 would come back as 0 and 4.
    FRect unset;
    unset.left = 4;
    unset.normalize();
    expectRect(unset, false, 4, 0, 0, 0);
}

TEST(FRectTest, Centre)
{
    struct Case {
        FRect r;
        P expect;
    };
    // The far edge counts as a full unit, so the centre is (near + far + 1) / 2: edges 0 and 10
    // give 5.5, and the single point -3 gives -2.5.
    const Case cases[] = {
        {FRect(0, 0, 10, 0), {5.5f, 0.5f}},
        {FRect(10, 4, 0, 0), {5.5f, 2.5f}},   // unordered corners
        {FRect(-3, -3, -3, -3), {-2.5f, -2.5f}},
    };
    for (const Case& c : cases) {
        P out;
        ASSERT_TRUE(c.r.centre(out));
        EXPECT_EQ(out, c.expect);
    }
    // On an unset rectangle centre returns false and must not write its output, so a caller keeps
    // the old value.
    P untouched(7, 7);
    EXPECT_FALSE(FRect().centre(untouched));
    EXPECT_EQ(untouched, P(7, 7));
}

TEST(FRectTest, ContainsAndIntersects)
{
    // The corners are reversed on purpose, because contains has to order them itself. All edges
    // are inclusive: 0 and 10 are inside, -0.001 and 10.001 are outside.
    const FRect r(10, 10, 0, 0);
    struct Hit {
        P p;
        bool in;
    };
    for (Hit h : {Hit{{0, 0}, true}, Hit{{10, 5}, true}, Hit{{5, 10}, true}, Hit{{10.001f, 5}, false},
                  Hit{{-0.001f, 5}, false}, Hit{{5, 5}, true}})
        EXPECT_EQ(r.contains(h.p), h.in) << h.p.x << "," << h.p.y;
    EXPECT_FALSE(FRect().contains(P(0, 0)));

    struct Pair {
        FRect a, b;
        bool hit;
    };
    const Pair pairs[] = {
        {FRect(0, 0, 10, 10), FRect(10, 10, 20, 20), true},   // corners touch
        {FRect(0, 0, 10, 10), FRect(20, 5, 10.5f, 6), false},
        {FRect(10, 10, 0, 0), FRect(5, 5, 6, 6), true},
        {FRect(0, 0, 10, 10), FRect(), false},
        {FRect(), FRect(0, 0, 10, 10), false},
    };
    for (const Pair& p : pairs) {
        // Checked both ways round, because either operand may be reversed or unset and the answer
        // must not depend on which one is asked.
        EXPECT_EQ(p.a.intersects(p.b), p.hit);
        EXPECT_EQ(p.b.intersects(p.a), p.hit);
    }
}

TEST(FRectTest, InflateAssignOffsetUnite)
{
    FRect r(10, 10, 0, 0);
    // With true the corners are ordered before growing. With false the amounts go straight onto
    // the stored edges, so the reversed rectangle below gets left 10 - 1 = 9 and right 0 + 1 = 1.
    r.inflate(1, 2, true);
    expectRect(r, true, -1, -2, 11, 12);
    FRect keep(10, 10, 0, 0);
    keep.inflate(1, 2, false);
    expectRect(keep, true, 9, 8, 1, 2);
    FRect unset;
    unset.inflate(1, 1, true);
    unset.offsetEdges(1, 1, 1, 1);
    expectRect(unset, false, 0, 0, 0, 0);

    FRect a;
    a.assign(FRect(4, 3, 2, 1), true);
    expectRect(a, true, 2, 1, 4, 3);
    a.assign(FRect(4, 3, 2, 1), false);
    expectRect(a, true, 4, 3, 2, 1);
    // Assigning an unset rectangle clears the target's set state, even with ordering requested.
    a.assign(FRect(), true);
    EXPECT_FALSE(a.isSet());

    FRect o(0, 0, 10, 10);
    o.offsetEdges(1, 2, -3, -4);
    expectRect(o, true, 1, 2, 7, 6);

    FRect u(2, 2, 3, 3);
    // The reversed operand has to be ordered before merging; taken as stored, its left of 10 would
    // not pull the result down to 0.
    u.unite(FRect(10, 10, 0, 0));
    expectRect(u, true, 0, 0, 10, 10);
    u.unite(FRect());
    expectRect(u, true, 0, 0, 10, 10);
    FRect empty;
    empty.unite(FRect(10, 10, 0, 0));   // a plain copy
    expectRect(empty, true, 10, 10, 0, 0);
}

TEST(TmpPolygonTest, BoundsAndTranslate)
{
    TmpPolygon<float> p;
    EXPECT_FALSE(p.bounds().isSet());
    p.add(P(3, -1));
    expectRect(p.bounds(), true, 3, -1, 3, -1);
    p.add(P(-2, 4));
    p.add(P(1, 9));
    expectRect(p.bounds(), true, -2, -1, 3, 9);
    p.translate(P(1, 1));
    EXPECT_EQ(p[0], P(4, 0));
    EXPECT_EQ(p[2], P(2, 10));
    // Scaling applies to the already moved points: (-2, 4) moves to (-1, 5) and doubles to (-2,
    // 10).
    p.scale(2);
    EXPECT_EQ(p[1], P(-2, 10));

    TmpPolyPolygon<float> pp;
    pp.add(p);
    pp.add(TmpPolygon<float>());
    // The first point was (8, 0) after scaling and moves to (7, 0). The empty polygon keeps its
    // place at index 1 and stays empty.
    pp.translate(P(-1, 0));
    EXPECT_EQ(pp[0][0], P(7, 0));
    EXPECT_EQ(pp[1].count(), 0);
}

} // namespace
} // namespace QV
