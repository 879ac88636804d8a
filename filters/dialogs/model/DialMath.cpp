/*
 * Converts points on round dials to directions, computes where needles and ticks are drawn, and
 * lays out the tile lattice. The picking functions all start from pointAngle and differ in how
 * they round and where they put zero. The drawing functions go the other way, from a direction to
 * coordinates, with y growing downwards. TurnDrag alone keeps state: start sets the reference for
 * a drag and each move builds on the one before.
 */
#include "filters/dialogs/model/DialMath.h"

#include <cmath>

#include "filters/engines/common/FilterAngles.h"

namespace QV::DialMath {

double pointAngle(int x, int y, int cx, int cy)
{
    // Subtracting the point from the centre puts 0 at the left, 90 at the top, 180 at the right
    // and 270 at the bottom. A point on the centre gives 0.
    const double r = std::atan2(static_cast<double>(cy - y), static_cast<double>(cx - x));
    double t = r == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(r);
    if (t < 0)
        t += 360.0;
    return t;
}

int embossDirection(int x, int y, int cx, int cy)
{
    const double t = pointAngle(x, y, cx, cy);
    // Counting half sectors, adding one and halving rounds to the nearest 45 degrees, with ties
    // going up: 67.5 gives (1 + 3) / 2 = 2. From 337.5 on the result is 8, which is the left
    // again.
    int g = (1 + static_cast<int>(std::floor(t / 22.5))) / 2;
    if (g == 8)
        g = 0;
    // Moves zero from the left to the top: 90 degrees has g = 2 and becomes 0, while the left
    // becomes 6.
    int d = g - 2;
    return d < 0 ? d + 8 : d;
}

int lineAngle(int x, int y, int cx, int cy)
{
    const double t = pointAngle(x, y, cx, cy);
    // The same rounding in half degrees: 44.5 gives (1 + 89) / 2 = 45, so the result is -45.
    const int g = (1 + static_cast<int>(std::floor(2.0 * t))) / 2;
    return g - 90;
}

int windDirection(int x, int y, int cx, int cy)
{
    const int sector = static_cast<int>(pointAngle(x, y, cx, cy) / 45.0);
    // Pairs up the 45-degree sectors so that each axis sits mid-quarter: 50 and 130 degrees both
    // give 1. The last sector gives 4, which wraps to 0.
    const int d = (sector + 1) / 2;
    return d >= 4 ? 0 : d;
}

int lightDirection(int x, int y, int cx, int cy)
{
    const int d = static_cast<int>(pointAngle(x, y, cx, cy) / 90.0);
    return d >= 4 ? 0 : d;
}

DialRect fourWayTick(int i, int offsetDegrees, int x, int y, int d)
{
    const double phi = (i * 90 + offsetDegrees) * FilterAngles::kDegToRad;
    const double r = 0.47 * d;
    const double px = x + d / 2 + r * std::sin(phi), py = y + d / 2 - r * std::cos(phi);
    return {static_cast<int>(px - 1), static_cast<int>(py - 1), static_cast<int>(px + 2), static_cast<int>(py + 2)};
}

DialPoint windNeedleEnd(int direction, int x, int y, int d)
{
    const double a = direction * 90 * FilterAngles::kDegToRad, L = 0.45 * d;
    const int cx = x + d / 2, cy = y + d / 2;
    return {static_cast<int>(cx - L * std::cos(a)), static_cast<int>(cy - L * std::sin(a))};
}

DialPoint lightNeedleEnd(int direction, int x, int y, int d)
{
    // The remainder keeps the dividend's sign: direction 0 gives -1.
    const double a = (45 + 90 * ((direction - 1) % 4)) * FilterAngles::kDegToRad, L = 0.45 * d;
    const int cx = x + d / 2, cy = y + d / 2;
    // The angle runs clockwise from the top, so direction 0 at -45 points to the upper left and 2
    // at 135 to the lower right.
    return {static_cast<int>(cx + L * std::sin(a)), static_cast<int>(cy - L * std::cos(a))};
}

int spreadDirection(int x, int y, int cx, int cy)
{
    const double t = pointAngle(x, y, cx, cy);
    const int g = (1 + static_cast<int>(2.0 * t)) / 2;
    // 359.6 degrees rounds to 360, the same direction as 0, and so must give the same -90.
    return g == 360 ? -90 : g - 90;
}

void spreadNeedleEnd(int direction, int d, double& x, double& y)
{
    // Adding 90 undoes the shift in spreadDirection: -90 points left and 0 points up.
    const double phi = (90 + direction) * 0.01745329277777778, length = 0.45 * d;
    const int c = d / 2;
    x = c - length * std::cos(phi);
    y = c - length * std::sin(phi);
}

int latticeSpacing(int s, int scale)
{
    // The lower limit of 1 keeps the lines apart when the scale is small or s is 1. A side of 101
    // at scale 50 gives 50.
    const int p = static_cast<int>((s - 1) * scale * 0.01);
    return p < 1 ? 1 : p;
}

int latticeLineCount(int s, int p)
{
    // Divides from left to right: s = 100 and p = 20 give 300 / 20 / 2 = 7. The lines then reach
    // about 1.5 * s from the centre, beyond the square's corners at any turn.
    return p < 1 ? 0 : 3 * s / p / 2;
}

std::vector<LatticeLine> latticeLines(int s, int scale, int direction)
{
    const int h = s / 2, p = latticeSpacing(s, scale), n = latticeLineCount(s, p);
    const double a = direction * 0.01745329277777778, c = std::cos(a), sn = std::sin(a);
    auto turn = [&](double x, double y, double& ox, double& oy) {
        const double dx = x - h, dy = y - h;
        ox = dx * c - dy * sn + h;
        oy = dx * sn + dy * c + h;
    };
    std::vector<LatticeLine> out;
    out.reserve(size_t(4) * (size_t(n) + 1));
    for (int k = 0; k <= n; ++k)
        for (int side : {-1, 1}) {
            // The half spacing puts the centre inside a cell: with s = 100 and p = 20 the first
            // pair lies at 40 and 60, the next at 20 and 80. Each line runs from -s to 2 * s so
            // that its ends stay outside the square when turned.
            const double at = h + side * (p / 2 + k * p);
            LatticeLine v, w;
            turn(at, -s, v.x0, v.y0);
            turn(at, 2 * s, v.x1, v.y1);
            turn(-s, at, w.x0, w.y0);
            turn(2 * s, at, w.x1, w.y1);
            out.push_back(v);
            out.push_back(w);
        }
    return out;
}

void TurnDrag::start(int baseAngle, int point)
{
    offset_ = baseAngle - point;
    last_ = point;
    turns_ = 0;
}

// After start(10, 350), move(5) sees a step of -345, counts one turn and returns -340 + 5 + 360 =
// 25, which is 15 degrees on. Calls must come often enough that the point moves less than half a
// turn between them.
int TurnDrag::move(int point)
{
    // A step of more than half a turn is the wrap, not a jump.
    const int step = point - last_;
    if (step > 180)
        --turns_;
    else if (step < -180)
        ++turns_;
    last_ = point;
    return offset_ + point + 360 * turns_;
}

} // namespace QV::DialMath
