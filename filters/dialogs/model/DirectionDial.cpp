/*
 * Converts between a dial's stored angle and width and its pixel geometry, in both directions.
 * needleOffset and trackDial share one convention: angle 0 points left and 90 points up, since
 * pixel y grows downwards. A drag through trackDial therefore gives values that needleOffset draws
 * back under the pointer. toPixel bounds each computed double before the cast to int.
 */
#include "filters/dialogs/model/DirectionDial.h"

#include <algorithm>
#include <cmath>

namespace QV::DirectionDial {

namespace {

// One degree in radians, from pi rounded to 3.1415927.
constexpr double kDegree = 0.01745329277777778;

// Pixel values far beyond any window stay in int.
int toPixel(double v) { return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)); }

} // namespace

Pt needleOffset(double radius, int32_t width, int32_t angle, int steps, int offset)
{
    // The long factor is 1 / 99, so width 99 reaches the full radius.
    const double length = radius * width * 0.010101010101010102;
    const double phi = (360.0 / std::max(steps, 1) * angle + offset) * kDegree;
    return {toPixel(-length * std::cos(phi)), toPixel(-length * std::sin(phi))};
}

std::vector<Pt> mirageCircles(Pt centre, Pt offset, int32_t count)
{
    // At least 1, so the divisions below are defined; 1 itself gives an empty list.
    const int32_t n = std::clamp(count, 1, 9);
    const double sh = static_cast<double>(offset.x) / n, sv = static_cast<double>(offset.y) / n;
    std::vector<Pt> out;
    // Each place is a multiple of the unrounded step, so truncation does not add up: offset 40
    // with count 4 gives 10, 20 and 30.
    for (int k = 1; k < n; ++k)
        out.push_back({centre.x + static_cast<int>(k * sh), centre.y + static_cast<int>(k * sv)});
    return out;
}

int32_t trackAngle(int dx, int dy)
{
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // A zero angle would divide by zero in the conversion to degrees.
    if (a != 0.0)
        a = 180.0 / (3.1415927410125732 / a);
    if (a < 0.0)
        a += 360.0;
    // The cast truncates toward zero, which makes this round halves up: 44.5 gives (1 + 89) / 2 =
    // 45, 44.4 gives (1 + 88) / 2 = 44.
    const int32_t angle = (1 - static_cast<int32_t>(-2.0 * a)) / 2;
    return angle == 360 ? 0 : angle;
}

Track trackDial(Pt centre, Pt pointer, double radius)
{
    const int dx = centre.x - pointer.x, dy = centre.y - pointer.y;
    const double r = std::min(std::sqrt(double(dx) * dx + double(dy) * dy) / std::max(radius, 1.0), 1.0);
    // Truncated, so only the rim and beyond give 99; a pointer at the centre would give 0 and is
    // raised to 1.
    const int32_t width = static_cast<int32_t>(r * 99.0);
    return {trackAngle(dx, dy), width == 0 ? 1 : width};
}

std::array<std::array<int, 4>, 16> motionTicks(Pt c, int side)
{
    std::array<std::array<int, 4>, 16> out{};
    const double r = 0.47 * side;
    for (int i = 0; i < 16; ++i) {
        const double phi = i * 22.5 * kDegree;
        const double px = c.x + r * std::sin(phi), py = c.y - r * std::cos(phi);
        out[size_t(i)] = {toPixel(px - 1), toPixel(py - 1), toPixel(px + 2), toPixel(py + 2)};
    }
    return out;
}

Pt motionNeedleEnd(Pt c, int side, int32_t angle)
{
    const double phi = angle * kDegree;
    return {toPixel(c.x - 0.45 * side * std::cos(phi)), toPixel(c.y - 0.45 * side * std::sin(phi))};
}

} // namespace QV::DirectionDial
