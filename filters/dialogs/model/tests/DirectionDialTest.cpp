// The direction dials' maths: the tracker's angle and width, the needles
// and mirage's circles, motion blur's ticks.
#include <gtest/gtest.h>

#include "filters/dialogs/model/DirectionDial.h"

namespace QV::DirectionDial {
namespace {

TEST(DirectionDial, TrackerAngleAndWidth)
{
    const Pt c{100, 100};
    const struct {
        const char* what;
        Pt pointer;
        double radius;
        int32_t angle, width;
    } cases[] = {
        {"the exact centre", {100, 100}, 35.5, 0, 1},
        {"left of the centre (the needle's end points there)", {80, 100}, 40.0, 0, 49},
        {"above", {100, 60}, 40.0, 90, 99},
        {"right, on the rim", {140, 100}, 40.0, 180, 99},
        {"below, beyond the rim", {100, 300}, 40.0, 270, 99},
        {"a dial that could not be measured", {90, 100}, 0.0, 0, 99},
        {"one pixel off the centre", {99, 100}, 40.0, 0, 2},
    };
    for (const auto& k : cases) {
        const Track t = trackDial(c, k.pointer, k.radius);
        EXPECT_EQ(t.angle, k.angle) << k.what;
        EXPECT_EQ(t.width, k.width) << k.what;
    }
}

TEST(DirectionDial, AngleRoundsHalvesUpAndWrapsAtAFullTurn)
{
    // dx, dy of a known angle: atan2(dy, dx) in degrees.
    const struct {
        int dx, dy;
        int32_t angle;
    } cases[] = {
        {1000, 0, 0},      {0, 1000, 90},     {-1000, 0, 180},  {0, -1000, 270},
        {1000, -1, 0},     // 359.94 degrees: the value just below a full turn is 0
        {1000, -8, 0},     // 359.54: rounds up to 360, stored as 0
        {1000, -10, 359},  // 359.43
        {1000, 9, 1},      // 0.52
        {1000, 8, 0},      // 0.46
        {1000, 1000, 45},  {-1000, -1000, 225},
    };
    for (const auto& k : cases)
        EXPECT_EQ(trackAngle(k.dx, k.dy), k.angle) << k.dx << "," << k.dy;
}

TEST(DirectionDial, Needles)
{
    // Width 99 spans the radius; angle 0 points the end to the left.
    EXPECT_EQ(needleOffset(36.0, 99, 0), (Pt{-36, 0}));
    EXPECT_EQ(needleOffset(36.0, 50, 90), (Pt{0, -18}));
    EXPECT_EQ(needleOffset(36.0, 40, 180), (Pt{14, 0}));
    EXPECT_EQ(needleOffset(36.0, 0, 45), (Pt{0, 0}));
    // Absurd stored values stay pixels.
    const Pt far = needleOffset(1e300, 99, 0);
    EXPECT_EQ(far.x, -1000000);
    EXPECT_EQ(motionNeedleEnd({50, 50}, 80, 0), (Pt{14, 50}));
    EXPECT_EQ(motionNeedleEnd({50, 50}, 80, 90), (Pt{50, 14}));
}

TEST(DirectionDial, MirageCirclesCountMinusOne)
{
    const Pt c{50, 50};
    EXPECT_EQ(mirageCircles(c, {-30, 0}, 3), (std::vector<Pt>{{40, 50}, {30, 50}}));
    EXPECT_EQ(mirageCircles(c, {-30, 0}, 4), (std::vector<Pt>{{43, 50}, {35, 50}, {28, 50}}));
    EXPECT_TRUE(mirageCircles(c, {-30, 0}, 1).empty());
    // A stored count of 0 or far beyond 9 divides by its bounded value.
    EXPECT_TRUE(mirageCircles(c, {-30, 0}, 0).empty());
    EXPECT_EQ(mirageCircles(c, {-30, 0}, 1000).size(), 8u);
}

TEST(DirectionDial, MotionTicksClockwiseFromTheTop)
{
    const auto t = motionTicks({50, 50}, 100);
    EXPECT_EQ(t[0], (std::array<int, 4>{49, 2, 52, 5}));
    EXPECT_EQ(t[2], (std::array<int, 4>{82, 15, 85, 18}));
    EXPECT_EQ(t[14], (std::array<int, 4>{15, 15, 18, 18}));
}

} // namespace
} // namespace QV::DirectionDial
