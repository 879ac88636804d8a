// Cubic split and flattening.
#include <gtest/gtest.h>

#include "engine/geometry/Bezier.h"

namespace QV {
namespace {

using P = TmpPoint<float>;

// The eight results are the control values of both halves, with the split point stored twice, at 3
// and 4. At t = 0.5 the midpoints are 2, 6, 12, then 4, 9, then 6.5. These values are exact in
// binary, so plain equality holds.
TEST(SplitCubicTest, Table)
{
    struct Case {
        float t;
        float expect[8];
    };
    // Control values 0, 4, 8, 16.
    const Case cases[] = {
        {0.0f, {0, 0, 0, 0, 0, 4, 8, 16}},
        {1.0f, {0, 4, 8, 16, 16, 16, 16, 16}},
        {0.5f, {0, 2, 4, 6.5f, 6.5f, 9, 12, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        float out[8];
        splitCubic(c.t, 0, 4, 8, 16, out);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], c.expect[i]) << i;
    }
}

// Length 12 comes out in steps of 12 / 16 = 0.75. flattenBezier gives neither end point, so 15
// points run from 0.75 to 11.25.
TEST(FlattenTest, StraightSegment)
{
    const P seg[4] = {{0, 0}, {4, 0}, {8, 0}, {12, 0}};
    TmpPolygon<float> out;
    FStroke::flattenBezier(out, seg, 1.0f, 16, 16);
    ASSERT_EQ(out.count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(out[i], P(0.75f * static_cast<float>(i + 1), 0)) << i;

    // flattenPath puts the start point in front, which makes 16, and carries the closed flag in
    // extra over.
    TmpPolygon<float> in;
    for (const P& p : seg)
        in.add(p);
    in.extra = 1;
    TmpPolygon<float> path;
    FStroke::flattenPath(in, path, 1.0f, 16);
    ASSERT_EQ(path.count(), 16);
    EXPECT_EQ(path[0], P(0, 0));
    EXPECT_EQ(path[15], P(11.25f, 0));
    EXPECT_EQ(path.extra & 0xFF, 1);
}

TEST(FlattenTest, DegenerateSegments)
{
    const P dot[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    TmpPolygon<float> out;
    FStroke::flattenBezier(out, dot, 1.0f, 16, 16);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0], P(3, 3));

    // A loop: the ends coincide, the halves are split until each piece is small.
    const P loop[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 0}};
    // Equal end points must not pass for a dot, so the steps between neighbours are checked as
    // well as the count.
    out.clear();
    FStroke::flattenBezier(out, loop, 1.0f, 16, 16);
    EXPECT_GT(out.count(), 30);
    for (int i = 1; i < out.count(); ++i) {
        EXPECT_LE(std::abs(out[i].x - out[i - 1].x), 2.0f);
        EXPECT_LE(std::abs(out[i].y - out[i - 1].y), 2.0f);
    }

    // With no depth left nothing is added, even for a large curve.
    out.clear();
    FStroke::flattenBezier(out, loop, 1.0f, 0, 0);
    EXPECT_EQ(out.count(), 0);
}

// Segments share end points, so k of them need 3k + 1 points. Leftover points add nothing: 5
// points still give one segment.
TEST(FlattenTest, PathCounts)
{
    struct Case {
        int points;
        int segments;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{7, 2}}) {
        SCOPED_TRACE(c.points);
        TmpPolygon<float> in;
        for (int i = 0; i < c.points; ++i)
            in.add(P(static_cast<float>(i), 0));
        TmpPolygon<float> out;
        FStroke::flattenPath(in, out, 1.0f, 16);
        // A straight segment of length 3 splits into three midpoints.
        EXPECT_EQ(out.count(), 4 * c.segments);
        // Each segment adds its start and three midpoints, so index 4k is the start of segment k,
        // at x = 3k.
        for (int k = 0; k < c.segments; ++k)
            EXPECT_EQ(out[4 * k], P(static_cast<float>(3 * k), 0));
    }
    TmpPolygon<float> in;
    for (int i = 0; i < 4; ++i)
        in.add(P(static_cast<float>(10 * i), 0));
    TmpPolygon<float> out;
    FStroke::flattenPath(in, out, 1.0f, 0);
    ASSERT_EQ(out.count(), 1);   // depth 0: the start point only
}

} // namespace
} // namespace QV
