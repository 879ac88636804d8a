/*
 * Spreads ripples from one corner of the rectangle by shifting each pixel's sampling distance from
 * that corner along a sine. renderRows calls sourcePoint for each pixel, which returns whole image
 * coordinates with left and top already added, so the caller must not add them again.
 */
#include "filters/engines/deform/FilterRippleQuarter.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/deform/DeformRows.h"

namespace QV {

namespace {
// Truncates a position far beyond any image without overflowing; the
// sampler clamps it anyway.
int truncPosition(double v)
{
    // Converting a double outside int's range is undefined, and the amplitude is not limited, so
    // the clamp must come before the cast.
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}
} // namespace

void FilterRippleQuarter::setParams(int w, int a, int p, int c)
{
    waves = std::clamp(w, 1, 30);
    amplitude = a;
    phase = p;
    corner = c;
}

void FilterRippleQuarter::cornerPoint(int c, int W, int H, int& cx, int& cy)
{
    // An unknown corner code falls through to the top-left corner, 0, 0.
    cx = c == TopRight || c == BottomRight ? W : 0;
    cy = c == BottomLeft || c == BottomRight ? H : 0;
}

void FilterRippleQuarter::sourcePoint(int i, int j, int W, int H, int left, int top, int& sx, int& sy) const
{
    int cx, cy;
    cornerPoint(corner, W, H, cx, cy);
    const double L = std::max(W, H);
    // The diagonal of a square on the longer side holds all the waves: 300 x 400 gives D of about
    // 566, so 16 waves are about 35 pixels long each.
    const float D = static_cast<float>(std::sqrt(2.0 * L * L));
    const RadialMapping::Vec<float> d{static_cast<float>(cx - i), static_cast<float>(cy - j)};
    const float r = static_cast<float>(std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y));
    RadialMapping::Vec<float> o = d;
    // At the corner itself there is no direction to scale along and alongDirection would divide by
    // zero; o stays d, which maps the pixel to itself.
    if (r != 0.0f && D != 0.0f) {
        const double rho =
            r - static_cast<double>(amplitude) * std::sin(RadialMapping::rad(phase + 360.0 * waves * r / D));
        o = RadialMapping::alongDirection(d, r, rho);
    }
    sx = truncPosition(static_cast<float>(static_cast<float>(cx) - o.x) + static_cast<float>(left));
    sy = truncPosition((static_cast<float>(cy) - o.y) + static_cast<float>(top));
}

void FilterRippleQuarterWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    runDeformRows(
        *this, engine, H, channelCount,
        [&](int j, DeformWorker& worker) {
            for (int i = 0; i < W; ++i) {
                int sx, sy;
                sourcePoint(i, j, W, H, r.left, r.top, sx, sy);
                const uint16_t c = worker.sampleAt(*this, static_cast<float>(sx), static_cast<float>(sy));
                target.write(r.left + i, r.top + j, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(*this, r, r.top + a, r.top + b); });
}

} // namespace QV
