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

} // namespace
} // namespace QV
