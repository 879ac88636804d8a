// The zoom schematic's maths: the clear tracker and the streaks as line
// lists for each mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "filters/dialogs/model/ZoomSchematic.h"

namespace QV::ZoomSchematic {
namespace {

FilterDashParam record(int32_t strength, int32_t clear, int32_t shape, int32_t angle)
{
    return {FilterDashParam::kTag, strength, clear, 1, shape, angle};
}

TEST(ZoomSchematic, TrackClear)
{
    const Pt c{60, 60};
    const struct {
        Pt pointer;
        double radius;
        int32_t clear;
    } cases[] = {{{60, 60}, 59.0, 0},   {{30, 60}, 60.0, 50}, {{60, 0}, 60.0, 100},
                 {{500, 500}, 59.0, 100}, {{59, 60}, 0.0, 100}};
    for (const auto& k : cases)
        EXPECT_EQ(trackClear(c, k.pointer, k.radius), k.clear) << k.pointer.x << "," << k.pointer.y;
}

TEST(ZoomSchematic, SamplePointsRepeatOnTheAxes)
{
    const auto pts = samplePoints({50, 50}, 40);   // half 20: i 0..2, j 0
    EXPECT_EQ(pts.size(), 3u * 1u * 4u * 2u);
    EXPECT_EQ(std::count(pts.begin(), pts.end(), Pt{50, 50}), 8);
    EXPECT_NE(std::find(pts.begin(), pts.end(), Pt{66, 50}), pts.end());
    EXPECT_NE(std::find(pts.begin(), pts.end(), Pt{50, 34}), pts.end());
}

TEST(ZoomSchematic, RadialStraightStreak)
{
    // side 120, half 60; a point 40 left of the centre, clear 0:
    // len = 40 * 30 / 60 / 2 * 100 / 100 = 10, along the radius.
    const Pt c{60, 60};
    EXPECT_EQ(streak(c, 120, record(100, 0, 0, 0), {20, 60}), (Polyline{{30, 60}, {10, 60}}));
    // A diagonal point: dist 56, len 14, 45 degrees.
    EXPECT_EQ(streak(c, 120, record(100, 0, 0, 0), {20, 20}), (Polyline{{29, 29}, {11, 11}}));
}

TEST(ZoomSchematic, NothingInsideTheClearCircleAndADotWithoutLength)
{
    const Pt c{60, 60};
    // Clear 50 of radius 59: 29 pixels.
    EXPECT_TRUE(streak(c, 120, record(100, 50, 0, 0), {40, 60}).empty());
    EXPECT_TRUE(streak(c, 120, record(100, 50, 1, 30), {40, 60}).empty());
    // Just outside the circle the streak has no length: a dot.
    EXPECT_EQ(streak(c, 120, record(100, 50, 0, 0), {30, 60}), (Polyline{{30, 60}, {31, 61}}));
    // Circular streaks need dist > c, radial ones dist >= c.
    EXPECT_TRUE(streak(c, 120, record(100, 50, 1, 30), {31, 60}).empty());
    EXPECT_FALSE(streak(c, 120, record(100, 50, 0, 0), {31, 60}).empty());
    // The centre itself: a dot for radial with clear 0.
    EXPECT_EQ(streak(c, 120, record(100, 0, 0, 0), c), (Polyline{{60, 60}, {61, 61}}));
}

TEST(ZoomSchematic, RadialLeaningStreakHasNineVertices)
{
    const Polyline l = streak({60, 60}, 120, record(100, 0, 0, 30), {20, 60});
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l.front(), (Pt{30, 60}));
    // Leaning: the end leaves the horizontal through the point.
    EXPECT_NE(l.back().y, 60);
}

TEST(ZoomSchematic, CircularSegmentsFollowTheStrength)
{
    const struct {
        int32_t strength;
        size_t vertices;
    } cases[] = {{1, 3}, {10, 3}, {11, 4}, {50, 7}, {91, 12}, {100, 12}};
    for (const auto& k : cases) {
        const Polyline l = streak({60, 60}, 120, record(k.strength, 0, 1, 45), {20, 60});
        EXPECT_EQ(l.size(), k.vertices) << k.strength;
    }
    // On the circle of the sample's distance, opposite the sample.
    const Polyline l = streak({60, 60}, 120, record(100, 0, 1, 2), {20, 60});
    for (const Pt q : l) {
        EXPECT_GE(q.x, 99);
        EXPECT_LE(q.x, 101);
    }
}

TEST(ZoomSchematic, OutOfRangeRecordsStayDrawable)
{
    FilterDashParam r = record(1 << 30, -5, 1, 1 << 30);
    const auto all = streaks({60, 60}, 120, r);
    EXPECT_FALSE(all.empty());
    for (const auto& l : all)
        EXPECT_LE(l.size(), 12u);
}

} // namespace
} // namespace QV::ZoomSchematic
