/*
 * Checks the growable polygon, the list of polygons and the point arithmetic under them. Copying
 * is deep and reserves just the points in use, while assign takes over the growth step, replaces
 * the points only when the source has some, and leaves the target's extra value alone. Most inputs
 * come from polygonOf, whose points carry their index, so the tests can tell which point ended up
 * where.
 */
#include "engine/tiles/TmpPolygon.h"

#include <gtest/gtest.h>

#include "engine/tiles/TmpPolyPolygon.h"

namespace {

TEST(TmpPolygonTest, CopiesPointsAndExtraValue)
{
    QV::TmpPolygon<float> p;
    p.add(QV::TmpPoint<float>(1.5f, 2.0f));
    p.insert(0, QV::TmpPoint<float>());
    p.extra = 42;
    QV::TmpPolygon<float> copy(p);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy[0], QV::TmpPoint<float>(0, 0));
    EXPECT_EQ(copy[1], QV::TmpPoint<float>(1.5f, 2.0f));
    EXPECT_EQ(copy.extra, 42);
    EXPECT_EQ(copy.capacity(), 2);

    QV::TmpPolyPolygon<float> pp(0, -1);
    pp.add(p);
    pp.add(copy);
    ASSERT_EQ(pp.count(), 2);
    EXPECT_EQ(pp[1].extra, 42);
    EXPECT_NE(pp[0].data(), p.data());   // each polygon owns its points
}

// Point i is (i, 10 * i), so x still names the original index after a removal; grow is what
// growBy() reports.
QV::TmpPolygon<float> polygonOf(int n, int grow)
{
    QV::TmpPolygon<float> p(0, grow);
    for (int i = 0; i < n; ++i)
        p.add(QV::TmpPoint<float>(static_cast<float>(i), static_cast<float>(10 * i)));
    return p;
}

TEST(TmpPolygonTest, AssignKeepsPointsForAnEmptySourceAndNeverTheClosedFlag)
{
    QV::TmpPolygon<float> p = polygonOf(3, 16);
    p.extra = 1;
    QV::TmpPolygon<float> empty(0, 5);
    empty.extra = 0;
    // An empty source changes the growth step from 16 to 5 but keeps the three points, and extra
    // stays 1 although the source has 0.
    p.assign(empty);
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(p.growBy(), 5);
    EXPECT_EQ(p.extra, 1);
    QV::TmpPolygon<float> q = polygonOf(2, 7);
    p.assign(q);
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.growBy(), 7);
    EXPECT_EQ(p.extra, 1);
}

TEST(TmpPolygonTest, RemoveMovesLaterPointsDownOrCuts)
{
    // Each case starts from five points. Removing one at 2 leaves 0, 1, 3, 4, so x at index 2 is
    // 3. A negative count, or one past the end, cuts everything from the index on; an index past
    // the end removes nothing. A firstAtIndex of -1 means there is no point at that index to look
    // at.
    const struct {
        int index, n, count;
        float firstAtIndex;
    } cases[] = {{2, 1, 4, 3.0f}, {1, -1, 1, -1.0f}, {3, 9, 3, -1.0f}, {0, 0, 5, 0.0f}, {7, 1, 5, -1.0f}};
    for (const auto& c : cases) {
        QV::TmpPolygon<float> p = polygonOf(5, 16);
        p.remove(c.index, c.n);
        EXPECT_EQ(p.count(), c.count) << c.index << " " << c.n;
        if (c.firstAtIndex >= 0) {
            EXPECT_EQ(p[c.index].x, c.firstAtIndex);
        }
    }
}

TEST(TmpPolygonTest, CopiesAreDeepAndExact)
{
    QV::TmpPolyPolygon<float> pp;
    QV::TmpPolygon<float> a = polygonOf(3, 16);
    a.extra = 1;
    pp.add(a);
    pp.add(polygonOf(20, 4));
    QV::TmpPolyPolygon<float> copy(pp);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.capacity(), 2);
    EXPECT_EQ(copy[0].extra, 1);
    EXPECT_EQ(copy[1].count(), 20);
    EXPECT_EQ(copy[1].capacity(), 20);
    EXPECT_EQ(copy[1].growBy(), 4);
    EXPECT_NE(copy[1].data(), pp[1].data());
    // Emptying the source first shows that the copy's points do not depend on it; point 19 has y =
    // 190.
    pp.clear();
    EXPECT_EQ(pp.count(), 0);
    EXPECT_EQ(copy[1][19].y, 190.0f);
}

TEST(TmpPolygonTest, BoundsAndTranslate)
{
    EXPECT_FALSE(QV::TmpPolygon<float>().bounds().isSet());
    QV::TmpPolygon<float> one = polygonOf(1, 16);
    const QV::FRect r = one.bounds();
    EXPECT_TRUE(r.isSet());
    // A single point gives a rectangle of no width that still counts as set, so width cannot stand
    // in for isSet().
    EXPECT_EQ(r.left, r.right);
    QV::TmpPolyPolygon<float> pp;
    pp.add(polygonOf(3, 16));
    pp.translate(QV::TmpPoint<float>(1.0f, -1.0f));
    EXPECT_EQ(pp[0][2].x, 3.0f);
    EXPECT_EQ(pp[0][2].y, 19.0f);
}

TEST(TmpPointTest, OperatorsAreValues)
{
    const QV::TmpPoint<float> a(1.5f, -2.5f), b(2.0f, 3.0f);
    const QV::TmpPoint<float> s = a + b, n = -a;
    EXPECT_EQ(s, QV::TmpPoint<float>(3.5f, 0.5f));
    EXPECT_EQ(n, QV::TmpPoint<float>(-1.5f, 2.5f));
    QV::TmpPoint<float> c = a;
    c += b;
    EXPECT_EQ(c, s);
    // Conversion to whole coordinates cuts towards zero: -1.9 becomes -1, where rounding down
    // would give -2.
    EXPECT_EQ(static_cast<QV::Point>(QV::TmpPoint<float>(-1.9f, 2.9f)), QV::Point(-1, 2));
    EXPECT_EQ(QV::TmpPoint<float>(QV::Point(4, -5)), QV::TmpPoint<float>(4.0f, -5.0f));
}

} // namespace
