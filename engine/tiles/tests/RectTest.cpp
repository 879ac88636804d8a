/*
 * Checks a rectangle made of inclusive corners and a separate set bit, along with its point type.
 * Corners may be stored in either order, and the operations that compare areas order them first,
 * while set, assign and inflate do so only when their last argument is true. An unset rectangle
 * contains nothing, intersects nothing and is ignored by unite, whatever numbers its corners hold.
 */
#include "engine/tiles/Rect.h"

#include <gtest/gtest.h>

#include "engine/tiles/tests/ExpectRect.h"

namespace {

// Passing false keeps the corners exactly as given, which the tests with reversed corners depend
// on.
QV::Rect make(int l, int t, int r, int b)
{
    QV::Rect rc;
    rc.set(l, t, r, b, false);
    return rc;
}

using QV::test::expectEdges;

TEST(RectTest, ConstructionAndSet)
{
    QV::Rect empty;
    EXPECT_FALSE(empty.isSet());
    EXPECT_FALSE(empty.contains(QV::Point(0, 0)));

    // With inclusive edges a rectangle made from one point contains that point.
    QV::Rect p(QV::Point(3, 4));
    EXPECT_TRUE(p.isSet());
    expectEdges(p, 3, 4, 3, 4);
    EXPECT_TRUE(p.contains(QV::Point(3, 4)));

    QV::Rect n;
    // The true flag swaps each pair on its own: 10 and 1, then 20 and 2.
    n.set(10, 20, 1, 2, true);
    expectEdges(n, 1, 2, 10, 20);
    QV::Rect raw = make(10, 20, 1, 2);
    expectEdges(raw, 10, 20, 1, 2);
}

TEST(RectTest, ContainsUsesOrderedCorners)
{
    QV::Rect r = make(10, 10, 0, 0);   // not normalised
    struct {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {10, 10, true}, {5, 5, true}, {11, 5, false}, {5, -1, false}};
    for (auto c : cases)
        EXPECT_EQ(r.contains(QV::Point(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(RectTest, Intersect)
{
    struct Case {
        QV::Rect a, b;
        bool result;
        // On a miss these equal the starting corners: only the set bit is cleared. On a hit they
        // are ordered, even when both inputs were reversed.
        int l, t, r, bt;   // corners of a afterwards
    } cases[] = {
        {make(0, 0, 10, 10), make(5, 5, 20, 20), true, 5, 5, 10, 10},
        {make(0, 0, 10, 10), make(10, 10, 20, 20), true, 10, 10, 10, 10},   // touching
        {make(10, 10, 0, 0), make(20, 20, 5, 5), true, 5, 5, 10, 10},       // unordered
        {make(0, 0, 10, 10), make(11, 0, 20, 10), false, 0, 0, 10, 10},
        {make(0, 0, 10, 10), QV::Rect(), false, 0, 0, 10, 10},
        {make(0, 0, 10, 10), make(-5, 2, 50, 3), true, 0, 2, 10, 3},
    };
    for (Case& c : cases) {
        QV::Rect a = c.a;
        EXPECT_EQ(a.intersect(c.b), c.result);
        EXPECT_EQ(a.isSet(), c.result);
        expectEdges(a, c.l, c.t, c.r, c.bt);
    }
    QV::Rect unset;
    EXPECT_FALSE(unset.intersect(make(0, 0, 1, 1)));
}

TEST(RectTest, AssignAndMove)
{
    QV::Rect src = make(9, 8, 1, 2);
    QV::Rect dst;
    dst.assign(src, false);
    expectEdges(dst, 9, 8, 1, 2);
    EXPECT_TRUE(dst.isSet());
    dst.assign(src, true);
    expectEdges(dst, 1, 2, 9, 8);

    QV::Rect unsetSrc;
    unsetSrc.left = 5;
    unsetSrc.right = 1;
    // Only a set source is ordered, so left stays 5 although right is 1.
    dst.assign(unsetSrc, true);   // not set: no normalising
    EXPECT_FALSE(dst.isSet());
    EXPECT_EQ(dst.left, 5);

    QV::Rect r = make(1, 2, 3, 4);
    QV::Rect moved = r - QV::Point(1, 1);
    expectEdges(moved, 0, 1, 2, 3);
    EXPECT_TRUE(moved.isSet());
    EXPECT_FALSE((QV::Rect() - QV::Point(1, 1)).isSet());
    // Subtracting a negative x moves right: 1 - (-1) is 2, while top goes from 2 to 0.
    r -= QV::Point(-1, 2);
    expectEdges(r, 2, 0, 4, 2);
}

TEST(RectTest, Point)
{
    QV::Point p(1, 2);
    p += QV::Point(10, 20);
    EXPECT_EQ(p, QV::Point(11, 22));
    EXPECT_EQ(p - QV::Point(1, 2), QV::Point(10, 20));
}

TEST(RectTest, UniteFollowsTheSetBits)
{
    // With both sides set, the result encloses both: 10, 10, 0, 0 is read as 0, 0, 10, 10 and
    // swallows the smaller target. With only one side set, its corners are taken unordered.
    struct Case {
        QV::Rect target, other;
        bool set;
        int l, t, r, b;
    } cases[] = {
        {make(0, 0, 5, 5), QV::Rect(), true, 0, 0, 5, 5},          // unset argument: unchanged
        {QV::Rect(), make(10, 10, 0, 0), true, 10, 10, 0, 0},      // unset target: a plain copy
        {make(2, 2, 5, 5), make(10, 10, 0, 0), true, 0, 0, 10, 10}, // argument ordered first
        {QV::Rect(), QV::Rect(), false, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        c.target.unite(c.other);
        EXPECT_EQ(c.target.isSet(), c.set);
        // Corners carry no meaning in an unset result, so they are not compared.
        if (!c.set)
            continue;
        EXPECT_EQ(c.target.left, c.l);
        EXPECT_EQ(c.target.top, c.t);
        EXPECT_EQ(c.target.right, c.r);
        EXPECT_EQ(c.target.bottom, c.b);
    }
}

TEST(RectTest, EqualityComparesSetRectanglesOnly)
{
    QV::Rect a, b;
    a.left = 3;
    b.right = 9;
    EXPECT_TRUE(a == b);   // both unset, whatever their corners
    EXPECT_FALSE(make(0, 0, 1, 1) == QV::Rect());
    EXPECT_TRUE(make(0, 0, 1, 1) == make(0, 0, 1, 1));
    EXPECT_FALSE(make(0, 0, 1, 1) == make(0, 0, 1, 2));
}

} // namespace

// Ordering comes first: 10, 20, 4, 8 becomes 4, 8, 10, 20, then grows by 3 and 2 to 1, 6, 13, 22.
// The using-declaration in the unnamed namespace above still makes expectEdges visible here.
TEST(RectInflate, GrowsEverySideAfterOrdering)
{
    QV::Rect r;
    r.set(10, 20, 4, 8, false);
    r.inflate(3, 2, true);
    expectEdges(r, 1, 6, 13, 22);
    QV::Rect unordered;
    unordered.set(10, 20, 4, 8, false);
    // Without ordering, left still moves down and right up, so reversed corners approach each
    // other: 10 becomes 9 and 4 becomes 5.
    unordered.inflate(1, 1, false);
    EXPECT_EQ(unordered.left, 9);
    EXPECT_EQ(unordered.right, 5);
    QV::Rect unset;
    unset.inflate(5, 5, true);
    EXPECT_EQ(unset.left, 0);
    EXPECT_FALSE(unset.isSet());
}
