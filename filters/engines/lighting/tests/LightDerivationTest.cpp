// The derived pixel fields of a light: integer products divided first,
// float products truncated, angles with pi = 3.1415927.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "filters/engines/lighting/LightDerivation.h"

namespace QV::light_derivation_test {
namespace {

// Radians to degrees, with negative angles moved up by 360, so -90 becomes 270. The results are
// compared exactly, so the order of the divisions matters.
float plainDegrees(double r)
{
    double d = r == 0.0 ? 0.0 : 180.0 / (3.1415927 / r);
    return static_cast<float>(d < 0.0 ? d + 360.0 : d);
}

TEST(DeriveLight, FollowsTheFormulaForATableOfLights)
{
    // S is the panel size, whose half is the centre; R turns thousandths into panel units and D
    // does so for the band's percentage; scale leads on to pixels.
    struct Case {
        int x, y, height, tx, ty, band;
        int S, R, D;
        float scale;
    } cases[] = {
        {0, 500, 500, 0, 0, 30, 240, 120, 169, 4.1666665f},   // the default light
        {-333, -777, 10, 999, 1000, 1, 300, 150, 212, 2.0f},
        {1000, -1000, 1000, -1000, 1000, 100, 101, 50, 70, 0.37f},
        {7, 7, 10, 7, 7, 50, 240, 119, 168, 1.0f},             // straight down
        {-1, 3, 999, 5, -2, 33, 240, 120, 134, 33.3f},
    };
    for (const Case& c : cases) {
        LightSourceParam l;
        l.x = c.x, l.y = c.y, l.height = c.height, l.targetX = c.tx, l.targetY = c.ty, l.bandWidth = c.band;
        DeriveLight(l, LightPanelScale{c.S, c.R, c.D, c.scale});
        const int half = c.S / 2;
        // Multiplies before the integer division, which cuts towards zero: 150 x -333 / 1000 is
        // -49. Panel y runs downwards, hence the minus.
        const int px = half + c.R * c.x / 1000, py = half - c.R * c.y / 1000;
        const int tx = half + c.R * c.tx / 1000, ty = half - c.R * c.ty / 1000;
        // dy is taken as py - ty to point upwards again, so a target above the light has azimuth 0
        // and one to its right 90.
        const double dx = tx - px, dy = py - ty, hz = c.R * c.height / 1000;
        EXPECT_EQ(l.tilt, plainDegrees(std::atan2(std::sqrt(dx * dx + dy * dy), hz))) << c.x;
        EXPECT_EQ(l.azimuth, plainDegrees(std::atan2(dx, dy))) << c.x;
        EXPECT_EQ(l.xPixels, static_cast<int32_t>(float(c.R * c.x / 1000) * c.scale));
        EXPECT_EQ(l.yPixels, static_cast<int32_t>(float(c.R * c.y / 1000) * c.scale));
        EXPECT_EQ(l.heightPixels, static_cast<int32_t>(float(c.R * c.height / 1000) * c.scale));
        // For the default light 30 x 169 / 100 is 50, and 50 x 4.1666665 is cut to 208.
        EXPECT_EQ(l.bandWidthPixels, static_cast<int32_t>(float(c.band * c.D / 100) * c.scale));
        EXPECT_GE(l.tilt, 0.0f);
        EXPECT_LE(l.tilt, 90.0f);
        EXPECT_GE(l.azimuth, 0.0f);
        EXPECT_LT(l.azimuth, 360.0f);
    }
}

TEST(DeriveLight, PinsKnownValues)
{
    // Truncation towards zero for negative products; the light stands on
    // the right of its target: azimuth 270.
    LightSourceParam l;
    // On the panel the light is at 120 - 39 = 81 and the target at 0, so dx is -81 and dy 0: -90
    // degrees, stored as 270.
    l.x = -333, l.y = 0, l.height = 500, l.targetX = -1000, l.targetY = 0;
    DeriveLight(l, LightPanelScale{240, 120, 169, 2.5f});
    // Cut twice: -39.96 to -39, then -97.5 to -97.
    EXPECT_EQ(l.xPixels, -97);   // 120 x -333 / 1000 = -39, x 2.5
    EXPECT_EQ(l.yPixels, 0);
    EXPECT_EQ(l.heightPixels, 150);
    EXPECT_FLOAT_EQ(l.azimuth, 270.0f);
    // The target straight below: tilt and azimuth 0.
    LightSourceParam down;
    // Equal positions make dx and dy 0, and atan2(0, 0) is 0, so the azimuth is defined here too.
    down.targetX = down.x = 250, down.targetY = down.y = -250;
    DeriveLight(down, LightPanelScale{240, 120, 169, 1.0f});
    EXPECT_EQ(down.tilt, 0.0f);
    EXPECT_EQ(down.azimuth, 0.0f);
}

} // namespace
} // namespace QV::light_derivation_test
