// The kaleidoscope dialog's angle arithmetic in tables.
#include <gtest/gtest.h>

#include <cmath>

#include "filters/dialogs/model/KaleidoscopeAngles.h"

namespace QV::kaleidoscope_angles_test {
namespace {

using namespace KaleidoscopeAngles;

TEST(KaleidoscopeAngles, PointAngle)
{
    struct Case {
        int x, y, cx, cy;
        double angle;
    } cases[] = {
        {50, 0, 50, 50, 0.0},    {100, 50, 50, 50, 90.0},  {50, 100, 50, 50, 180.0}, {0, 50, 50, 50, 270.0},
        {100, 0, 50, 50, 45.0},  {0, 0, 50, 50, 315.0},
        // A wide thumbnail: dy is stretched by cx / cy (integer division).
        {100, 0, 100, 50, 0.0},  {200, 0, 100, 50, 45.0},
        // A tall one: dx is stretched.
        {50, 0, 25, 50, 45.0},
        // A zero centre coordinate skips the stretch instead of dividing.
        {1, 0, 0, 0, 90.0},      {0, 5, 0, 3, 180.0},     {3, 0, 3, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PointAngle(c.x, c.y, c.cx, c.cy), c.angle, 1e-4) << c.x << "," << c.y;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
            const double a = PointAngle(x, y, 7, 11);
            EXPECT_GE(a, 0.0);
            EXPECT_LT(a, 360.0);
        }
}

TEST(KaleidoscopeAngles, InWedge)
{
    // 100 x 100 thumbnail, centre (50, 50).
    struct Case {
        int x, y;
        float angle, sector;
        bool inside;
    } cases[] = {
        {50, 0, 0.0f, 22.5f, true},       {100, 50, 0.0f, 22.5f, false},  {60, 0, 0.0f, 22.5f, true},
        // -11.25 across straight up: angles >= 348.75 or < 11.25.
        {50, 0, -11.25f, 22.5f, true},    {45, 0, -11.25f, 22.5f, true},  {40, 0, -11.25f, 22.5f, false},
        {56, 0, -11.25f, 22.5f, true},    {100, 50, -11.25f, 22.5f, false},
        // A positive start whose wedge crosses straight up (the mended case).
        {50, 0, 350.0f, 22.5f, true},     {55, 0, 350.0f, 22.5f, true},   {100, 50, 350.0f, 22.5f, false},
        {50, 100, 350.0f, 22.5f, false},  {30, 0, 350.0f, 22.5f, false},
        // Half the picture with one division.
        {100, 50, 0.0f, 180.0f, true},    {0, 50, 0.0f, 180.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InWedge(c.x, c.y, 100, 100, c.angle, c.sector), c.inside)
            << c.x << "," << c.y << " a " << c.angle;
}

TEST(KaleidoscopeAngles, SignedAndCentred)
{
    EXPECT_EQ(SignedAngle(180.0), 180.0);
    EXPECT_EQ(SignedAngle(180.5), -179.5);
    EXPECT_EQ(SignedAngle(359.0), -1.0);
    EXPECT_EQ(SignedAngle(0.0), 0.0);
    // Straight above the centre with 4 divisions: -11.25.
    EXPECT_EQ(CentreWedge(SignedAngle(PointAngle(50, 0, 50, 50)), sectorAngle(4)), -11.25);
    EXPECT_EQ(CentreWedge(-179.0, 22.5f), 169.75);
    EXPECT_EQ(CentreWedge(-180.0, 0.0f), -180.0);
    EXPECT_EQ(sectorAngle(1), 180.0f);
    EXPECT_EQ(sectorAngle(10), 360.0f / 1024.0f);
    EXPECT_EQ(sectorAngle(0), 180.0f);
    EXPECT_EQ(sectorAngle(11), 360.0f / 1024.0f);
}

TEST(KaleidoscopeAngles, SetAngleFromDial)
{
    // Dial at (10, 20), size 41: centre (30, 40).
    struct Case {
        int x, y;
        float sector, angle;
    } cases[] = {
        {30, 0, 22.5f, -11.25f},     // straight up: the middle points up
        {70, 40, 22.5f, 78.75f},     // right
        {30, 80, 22.5f, -191.25f},   // down: 270 is taken as -90 first
        {0, 40, 22.5f, -101.25f},    // left
        {30, 40, 180.0f, -180.0f},   // the centre itself: atan2(0, 0) = 0
        // 359.6 degrees rounds to 360, which becomes 0.
        {-120, 41, 180.0f, -180.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SetAngleFromDial(10, 20, 41, c.x, c.y, c.sector), c.angle) << c.x << "," << c.y;
    // Whole degrees: atan2(1, -2) = 153.43 -> 153; (1, -1) = 135 exactly.
    EXPECT_FLOAT_EQ(SetAngleFromDial(10, 20, 41, 32, 39, 0.0f), 153.0f - 90.0f);
    EXPECT_FLOAT_EQ(SetAngleFromDial(10, 20, 41, 31, 39, 0.0f), 135.0f - 90.0f);
    // 26.57 -> 27 (atan2(1, 2)); 63.43 -> 63 (atan2(2, 1)).
    EXPECT_FLOAT_EQ(SetAngleFromDial(10, 20, 41, 28, 39, 0.0f), 27.0f - 90.0f);
    EXPECT_FLOAT_EQ(SetAngleFromDial(10, 20, 41, 29, 38, 0.0f), 63.0f - 90.0f);
}

TEST(KaleidoscopeAngles, ChangingDivisionsKeepsTheMiddle)
{
    EXPECT_EQ(KeepMiddle(-11.25f, 22.5f, 45.0f), -22.5f);
    EXPECT_EQ(KeepMiddle(-11.25f, 22.5f, 11.25f), -5.625f);
    EXPECT_EQ(KeepMiddle(0.0f, 180.0f, 90.0f), 45.0f);
}

} // namespace
} // namespace QV::kaleidoscope_angles_test
