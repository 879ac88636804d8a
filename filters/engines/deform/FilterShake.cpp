/*
 * Displaces each pixel's sampling point by sums of sines and cosines of its column and row. offset
 * adds a plain part (U, V) to a folded part (P, Q) weighted by distance from the centre, and
 * renderRows adds the result to the pixel and samples there.
 */
#include "filters/engines/deform/FilterShake.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filters/engines/common/KeptFloat.h"
#include "filters/engines/deform/DeformRows.h"

namespace QV {

using RadialMapping::rad;

RadialMapping::Vec<float> FilterShake::offset(int x, int y, int hw, int hh) const
{
    const double a = amplitude, f = frequency;
    const double p = f * (y + x);
    const double U = a * std::cos(rad(f * x)) - a * std::sin(rad(p)) + a * std::cos(rad(p)) - a * std::sin(rad(f * y));
    const double V = a * (std::cos(rad(2.0 * p)) + std::sin(rad(f * x))) + a * std::sin(rad(p)) -
                     a * std::cos(rad(0.5 * f * y));
    double q = 0.5 * p;
    const int64_t n = static_cast<int64_t>(q / 360.0);
    // Odd turns are mirrored: q = 400 gives n = 1 and 720 - 400 = 320. That flips the sign of
    // sin(q) in P and leaves cos(q) in Q unchanged.
    if (n % 2 != 0)
        q = static_cast<double>(n + 1) * 360.0 - q;
    double s = 0.5 * f * (y - x);
    const int64_t m = static_cast<int64_t>(s / 180.0);
    // s is negative where x exceeds y, making m % 2 equal -1, so the test must be != 0 and not ==
    // 1.
    if (m % 2 != 0)
        s = static_cast<double>(m + 1) * 180.0 - s;
    const float P = keptFloat(a * std::sin(rad(q)) - a * std::cos(rad(s)));
    const float Q = keptFloat(a * (std::sin(rad(2.0 * s)) + std::cos(rad(q))));
    const int R = std::min(hw, hh);
    const float dx = static_cast<float>(hw - x), dy = static_cast<float>(hh - y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // A rectangle under two pixels across has no circle to fade over.
    const double g = R == 0 ? 1.0 : std::cos(rad(90.0 * d / R));
    return {static_cast<float>(U + g * P), static_cast<float>(V + g * Q)};
}

void FilterShakeWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    const int W = std::abs(r.right - r.left) + 1, H = std::abs(r.bottom - r.top) + 1;
    const int hw = W / 2, hh = H / 2;
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), rb = static_cast<float>(r.bottom);
    runDeformRows(
        *this, engine, H, channelCount,
        [&](int y, DeformWorker& worker) {
            for (int x = 0; x < W; ++x) {
                const RadialMapping::Vec<float> o = offset(x, y, hw, hh);
                // The limits are the outermost pixels, so points displaced past the rectangle
                // repeat its border and no gap needs filling.
                const float sx = std::clamp(static_cast<float>(x) + o.x + l, l, rr);
                const float sy = std::clamp(static_cast<float>(y) + o.y + t, t, rb);
                const uint16_t c = worker.sampleAt(*this, sx, sy);
                target.write(r.left + x, r.top + y, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(*this, r, r.top + a, r.top + b); });
}

} // namespace QV
