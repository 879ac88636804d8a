#include <gtest/gtest.h>

#include <cmath>

#include "filters/dialogs/model/DialMath.h"

namespace QV {
namespace {

TEST(DialMath, EmbossDirectionAllAround)
{
    struct Case {
        int dx, dy;   // from the centre, y down
        int direction;
    };
    const Case cases[] = {
        {0, -10, 0}, {10, -10, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {-10, 10, 5}, {-10, 0, 6}, {-10, -10, 7},
        {1, -10, 0}, {-1, -10, 0}, {10, -1, 2}, {3, -10, 0}, {10, -3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialMath::embossDirection(50 + c.dx, 50 + c.dy, 50, 50), c.direction) << c.dx << "," << c.dy;
    // The centre itself reads as left.
    EXPECT_EQ(DialMath::embossDirection(50, 50, 50, 50), 6);
}

TEST(DialMath, EmbossDirectionEitherSideOfEachBoundary)
{
    // Just anticlockwise of the boundary after direction k reads k, just
    // clockwise of it reads the next one.
    for (int k = 0; k < 8; ++k)
        for (double side : {-0.05, 0.05}) {
            const double a = (k * 45.0 + 22.5 + side) * 3.14159265358979 / 180.0;   // clockwise from the top
            const double r = 100000.0;
            const int x = static_cast<int>(std::lround(r * std::sin(a)));
            const int y = static_cast<int>(std::lround(-r * std::cos(a)));
            EXPECT_EQ(DialMath::embossDirection(x, y, 0, 0), side < 0 ? k : (k + 1) % 8) << k << " " << side;
        }
}

TEST(DialMath, LineAngleToTheNearestDegree)
{
    struct Case {
        int dx, dy, angle;
    };
    const Case cases[] = {{0, -100, 0}, {100, 0, 90}, {0, 100, 180}, {-100, 0, -90}, {-100, -100, -45},
                          {100, -100, 45}, {100, 100, 135}, {-100, 100, 225}};
    for (const Case& c : cases)
        EXPECT_EQ(DialMath::lineAngle(c.dx, c.dy, 0, 0), c.angle) << c.dx << "," << c.dy;
}

TEST(DialMath, DragTurnsRelativeToItsStart)
{
    DialMath::TurnDrag d;
    d.start(37, DialMath::lineAngle(0, -100, 0, 0));
    EXPECT_EQ(d.move(DialMath::lineAngle(100, 0, 0, 0)), 127);   // top to right: +90
    // Two full clockwise turns in steps of 30 degrees.
    DialMath::TurnDrag t;
    t.start(0, 0);
    int base = 0;
    for (int step = 1; step <= 24; ++step) {
        int a = (step * 30) % 360;
        if (a >= 270)
            a -= 360;   // the tracker's range
        base = t.move(a);
    }
    EXPECT_EQ(base, 720);
    // And back counter-clockwise.
    for (int step = 23; step >= 0; --step) {
        int a = (step * 30) % 360;
        if (a >= 270)
            a -= 360;
        base = t.move(a);
    }
    EXPECT_EQ(base, 0);
}

// The four-way dials: a point picks a direction by its angle from the
// centre (0 left, counter-clockwise, with the dials' own pi).
TEST(DialMath, FourWayDirectionsFromAPoint)
{
    struct Row {
        int dx, dy;   // the point from the centre, y down
        int wind, light;
    };
    // tan 44 degrees is about 0.9657, tan 89 degrees about 57.29.
    const Row rows[] = {
        {0, 0, 0, 0},          // the centre itself
        {-50, 0, 0, 0},        // left
        {0, -50, 1, 0},        // up: exactly 90 reads just under it
        {50, 0, 2, 1},         // right: 180 reads just under it
        {0, 50, 3, 3},         // down: -90 turns into just over 270
        {-1000, -966, 0, 0},   // 44 degrees
        {-50, -50, 0, 0},      // 45 reads as 44.99999996
        {-1000, -1036, 1, 0},  // 46 degrees
        {-1, -58, 1, 0},       // 89 degrees
        {1, -58, 1, 1},        // 91 degrees
        {-60, 60, 0, 3},       // lower left corner outside the circle: 315 and a hair
        {60, -60, 1, 1},       // upper right corner
        {60, 60, 3, 2},        // lower right corner: 225 and a hair
        {-60, -61, 1, 0},      // just past 45
        {-60, 1, 0, 3},        // just below the left axis: 359 degrees
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DialMath::windDirection(100 + r.dx, 100 + r.dy, 100, 100), r.wind) << r.dx << "," << r.dy;
        EXPECT_EQ(DialMath::lightDirection(100 + r.dx, 100 + r.dy, 100, 100), r.light) << r.dx << "," << r.dy;
    }
}

TEST(DialMath, FourWayTicksAndNeedles)
{
    struct Tick {
        int offset, i;
        DialMath::DialRect r;
    };
    const Tick ticks[] = {
        {0, 0, {49, 2, 52, 5}},     {0, 1, {96, 49, 99, 52}},   {0, 2, {48, 95, 51, 98}},
        {0, 3, {2, 48, 5, 51}},     {45, 0, {82, 15, 85, 18}},  {45, 1, {82, 82, 85, 85}},
        {45, 2, {15, 82, 18, 85}},  {45, 3, {15, 15, 18, 18}},
    };
    for (const Tick& t : ticks) {
        const DialMath::DialRect r = DialMath::fourWayTick(t.i, t.offset, 0, 0, 100);
        EXPECT_EQ(r.left, t.r.left) << t.offset << " " << t.i;
        EXPECT_EQ(r.top, t.r.top) << t.offset << " " << t.i;
        EXPECT_EQ(r.right, t.r.right) << t.offset << " " << t.i;
        EXPECT_EQ(r.bottom, t.r.bottom) << t.offset << " " << t.i;
    }
    // A dial placed away from the origin moves its ticks with it.
    const DialMath::DialRect moved = DialMath::fourWayTick(0, 0, 7, 11, 100);
    EXPECT_EQ(moved.left, 56);
    EXPECT_EQ(moved.top, 13);
    struct Needle {
        int direction, windX, windY, lightX, lightY;
    };
    for (Needle n : {Needle{0, 5, 50, 18, 18}, Needle{1, 50, 5, 81, 18}, Needle{2, 94, 50, 81, 81},
                     Needle{3, 49, 94, 18, 81}}) {
        const DialMath::DialPoint w = DialMath::windNeedleEnd(n.direction, 0, 0, 100);
        const DialMath::DialPoint l = DialMath::lightNeedleEnd(n.direction, 0, 0, 100);
        EXPECT_EQ(w.x, n.windX) << n.direction;
        EXPECT_EQ(w.y, n.windY) << n.direction;
        EXPECT_EQ(l.x, n.lightX) << n.direction;
        EXPECT_EQ(l.y, n.lightY) << n.direction;
    }
}

} // namespace
} // namespace QV
