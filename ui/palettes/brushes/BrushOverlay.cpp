/*
 * Turns an aspect and an angle into a rotated ellipse with an axis cross and a triangle, draws the
 * ellipse and answers hits on its two handles. Setup or a moved handle point comes first, then
 * UpdateMinorRadius for a and b, and UpdateAngle when the rotation point moved. ComputePoints must
 * follow them, because DrawEllipse and both hit tests use the results it stores. Curve points stay
 * in 16.16 so that repeated halving keeps fractions until a pixel is plotted.
 */
#include "ui/palettes/brushes/BrushOverlay.h"

#include <cmath>
#include <cstdlib>

namespace brushes {
namespace {

constexpr float kRadiansPerDegree = 0.01745329277777778f;

// Rounds 16.16 to the nearest pixel, halves upward: 0x28000 (2.5) gives 3. The 64-bit sum keeps
// values near the int32 end from overflowing.
int nearestPixel(int32_t v)
{
    return static_cast<int>((static_cast<int64_t>(v) + 0x8000) >> 16);
}

void plot(OverlaySink& sink, int x, int y)
{
    sink.line(x, y, x + 1, y);
}

// de Casteljau at t = 1/2 with sums halved by a shift.
void split(const int32_t arc[4][2], int32_t first[4][2], int32_t second[4][2])
{
    // The sums need 64 bits, but an average lies between its inputs and fits back into 32. Both
    // halves get the same mid, so they join without a gap.
    for (int k = 0; k < 2; ++k) {
        const int64_t p01 = (static_cast<int64_t>(arc[0][k]) + arc[1][k]) >> 1;
        const int64_t p12 = (static_cast<int64_t>(arc[1][k]) + arc[2][k]) >> 1;
        const int64_t p23 = (static_cast<int64_t>(arc[2][k]) + arc[3][k]) >> 1;
        const int64_t p012 = (p01 + p12) >> 1;
        const int64_t p123 = (p12 + p23) >> 1;
        const int64_t mid = (p012 + p123) >> 1;
        first[0][k] = arc[0][k];
        first[1][k] = static_cast<int32_t>(p01);
        first[2][k] = static_cast<int32_t>(p012);
        first[3][k] = static_cast<int32_t>(mid);
        second[0][k] = static_cast<int32_t>(mid);
        second[1][k] = static_cast<int32_t>(p123);
        second[2][k] = static_cast<int32_t>(p23);
        second[3][k] = arc[3][k];
    }
}

} // namespace

void TransformOverlay::Setup(int width, int height, float aspectPercent, float angleDegrees)
{
    cx = width / 2;
    cy = height / 2;
    R = kMajorRadius;
    aspectX = cx;
    aspectY = static_cast<int>(static_cast<float>(cy) - aspectPercent * 0.25f);
    angle = angleDegrees;
}

void TransformOverlay::UpdateMinorRadius()
{
    a = R;
    const float dx = static_cast<float>(aspectX - cx), dy = static_cast<float>(aspectY - cy);
    // Whole pixels make the aspect coarse: with cy 40, an aspect of 50 gives aspectY 27, a
    // distance of 13 and a released aspect of 52.
    const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5f);
    b = d < R ? d : R;
}

void TransformOverlay::UpdateAngle()
{
    // Zero is straight up and grows to the left, so the 90 added below makes the angle run
    // counterclockwise from the right. A point to the right gives -90, then 270, then 360, which
    // the strict test keeps.
    float t = std::atan2(static_cast<float>(cx - rotationX), static_cast<float>(cy - rotationY));
    if (t != 0.0f) {
        t = t * 180.0f / 3.1415927f;
        if (t < 0.0f)
            t += 360.0f;
    }
    t += 90.0f;
    if (t > 360.0f)
        t -= 360.0f;
    angle = t;
}

void TransformOverlay::ComputePoints()
{
    const float k = kArcFactor;
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
    const int right = static_cast<int>(fcx + fa * k);
    const int leftLow = static_cast<int>(fcx - fa * k - 1.0f);
    const int leftHigh = static_cast<int>(fcx - fa * k);
    // Four cubic quarters, clockwise from the top; the last point repeats the first to close the
    // curve. The left side lies one pixel further out because turning adds 0.5 and truncates: at
    // angle 0 with a 25, -26 becomes -25 and mirrors +25.
    const int plain[13][2] = {
        {cx, cy - b},
        {right, cy - b},
        {cx + a, static_cast<int>(fcy - fb * k)},
        {cx + a, cy},
        {cx + a, static_cast<int>(fcy + fb * k + 1.0f)},
        {right, cy + b},
        {cx, cy + b},
        {leftLow, cy + b},
        {cx - a - 1, static_cast<int>(fcy + fb * k)},
        {cx - a - 1, cy},
        {cx - a - 1, static_cast<int>(fcy - fb * k)},
        {leftHigh, cy - b},
        {cx, cy - b},
    };
    const float rad = angle * kRadiansPerDegree;
    const float c = std::cos(rad), s = std::sin(rad);
    auto turnX = [&](float dx, float dy) { return static_cast<int>(c * dx + s * dy + 0.5f); };
    auto turnY = [&](float dx, float dy) { return static_cast<int>(c * dy - s * dx + 0.5f); };
    for (int i = 0; i < 13; ++i) {
        const float dx = static_cast<float>(plain[i][0] - cx), dy = static_cast<float>(plain[i][1] - cy);
        // The pixel must lie within -32768 to 32767 for its 16.16 value to fit.
        points[i][0] = (cx + turnX(dx, dy)) * 65536;
        points[i][1] = (cy + turnY(dx, dy)) * 65536;
    }
    const float r2 = static_cast<float>(2 * R);
    const float cross[4][2] = {{r2, 0}, {-r2, 0}, {0, r2}, {0, -r2}};
    for (int i = 0; i < 4; ++i) {
        axis[i][0] = cx + turnX(cross[i][0], cross[i][1]);
        axis[i][1] = cy + turnY(cross[i][0], cross[i][1]);
    }
    const float fr = static_cast<float>(R);
    const float tri[3][2] = {{fr + 3, -3}, {fr + 3, 3}, {fr + 9, 0}};
    for (int i = 0; i < 3; ++i) {
        triangle[i][0] = cx + turnX(tri[i][0], tri[i][1]);
        triangle[i][1] = cy + turnY(tri[i][0], tri[i][1]);
    }
}

// Plots only midpoints, in order along the arc; the two ends are left to the caller.
void TransformOverlay::DrawArc(OverlaySink& sink, const int32_t arc[4][2], int d) const
{
    if (d <= 0)
        return;
    const int dx = std::abs(nearestPixel(arc[3][0]) - nearestPixel(arc[0][0]));
    const int dy = std::abs(nearestPixel(arc[3][1]) - nearestPixel(arc[0][1]));
    if (dy <= 1 && dx < 2)
        return;
    int32_t first[4][2], second[4][2];
    split(arc, first, second);
    DrawArc(sink, first, d - 1);
    plot(sink, nearestPixel(first[3][0]), nearestPixel(first[3][1]));
    DrawArc(sink, second, d - 1);
}

void TransformOverlay::DrawEllipse(OverlaySink& sink) const
{
    for (int j = 0; j < 4; ++j) {
        const int32_t(*arc)[2] = &points[3 * j];
        // Only the start is plotted, since the quarter's end is the start of the next one.
        plot(sink, arc[0][0] >> 16, arc[0][1] >> 16);
        int32_t first[4][2], second[4][2];
        split(arc, first, second);
        DrawArc(sink, first, depth - 1);
        plot(sink, nearestPixel(first[3][0]), nearestPixel(first[3][1]));
        DrawArc(sink, second, depth - 1);
    }
}

bool TransformOverlay::InRotationBox(int x, int y) const
{
    // The mean of the corners is the box's centre: at angle 0 with cx 40 their x are 68, 68 and
    // 74, so mx is 70 and x from 67 to 72 hits.
    const int mx = (triangle[0][0] + triangle[1][0] + triangle[2][0]) / 3;
    const int my = (triangle[0][1] + triangle[1][1] + triangle[2][1]) / 3;
    return x >= mx - kHandleHalf && x < mx + kHandleHalf && y >= my - kHandleHalf && y < my + kHandleHalf;
}

bool TransformOverlay::InAspectBox(int x, int y) const
{
    const int px = points[0][0] >> 16, py = points[0][1] >> 16;
    return x >= px - kHandleHalf && x < px + kHandleHalf && y >= py - kHandleHalf && y < py + kHandleHalf;
}

} // namespace brushes
