/*
 * Averages source samples along a path for each pixel and writes the means to the destination
 * planes. processWhole turns the settings into one Geometry, fills the even square rings through
 * computePixel on several workers, then walks the odd rings one by one through oddRing. The even
 * pass has to be complete before the odd one begins, because odd rings draw on their neighbours.
 * Every chunk of rows brings its own sums buffer, so workers share no scratch space.
 */
#include "filters/engines/photo/FilterDash.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/common/FilterAngles.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

// An unknown kind or precision falls back to its default, while the other values are clamped. The
// angle's range depends on the settled kind, so kind must stay declared before angle.
FilterDash::FilterDash(int32_t k, int32_t p, int32_t s, int32_t c, int32_t a)
    : kind(k >= Radial && k <= Twist ? k : Radial), precision(p >= 0 && p <= 2 ? p : 1), strength(std::clamp(s, 1, 100)),
      clearRatio(std::clamp(c, 0, 100)),
      angle(kind == Twist ? std::clamp(a, -45, 45) : kind == Circular ? std::clamp(a, 1, 90) : a)
{
}

void FilterDash::computePixel(const Geometry& geo, int x, int y, std::vector<uint64_t>& sums)
{
    const Rect& r = geo.rect;
    const int64_t dx = geo.cx - x, dy = geo.cy - y;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    // Within the clear radius nothing is written. As r0 is never negative, getting past this test
    // also means d > 0, which the divisions by d rely on.
    if (d <= geo.r0)
        return;
    // The circular kind's arc grows towards the nearer half-side; a clear
    // circle that reaches it leaves the pixel alone.
    const float arcSpan = static_cast<float>(geo.half) - geo.r0;
    if (kind == Circular && !(arcSpan > 0.0f))
        return;
    // Path length in pixels: on 1000 x 1000 at strength 100 and clear ratio 35, a pixel 500 away
    // gets 325 x 333.3 / 1414.2 = 76.6. Precision 1 halves F from 76 to 38, giving 39 samples; F
    // never drops below 1, so it can divide.
    const float lambda = (d - geo.r0) * geo.g / geo.diagonal;
    int F = std::max(static_cast<int>(lambda), 1);
    if (precision == 0)
        F = F < 4 ? 1 : F >> 2;
    else if (precision == 1)
        F = F < 2 ? 1 : F >> 1;
    const int64_t vx = static_cast<int64_t>(lambda * static_cast<float>(dx) / d * 65536.0f);
    const int64_t vy = static_cast<int64_t>(lambda * static_cast<float>(dy) / d * 65536.0f);
    const int64_t stepX = vx / F, stepY = vy / F;
    // 16.16 fixed point starting at the pixel's middle, so k = 0 shifts back to exactly x, y.
    const int64_t X = static_cast<int64_t>(x) * 65536 + 32768, Y = static_cast<int64_t>(y) * 65536 + 32768;
    const int n = channelCount;
    std::fill(sums.begin(), sums.end(), 0);
    uint64_t alphaSum = 0;
    uint32_t m = 0;
    // Arc in degrees, 0 at the clear radius and the full angle at distance half; the loop spreads
    // it from -T / 2 to T / 2 around the pixel.
    const float T = kind == Circular ? static_cast<float>(angle) * (d - geo.r0) / arcSpan : 0.0f;
    // Makes up for the thinned steps so that a twist turns about as far at every precision: at
    // precision 1, k = 38 counts as 76 and turns 76 x 20 / 500 = 3.04 degrees.
    const int eStep = precision == 0 ? 4 : precision == 1 ? 2 : 1;
    for (int k = 0; k <= F; ++k) {
        int64_t sx = (X + k * stepX) >> 16, sy = (Y + k * stepY) >> 16;
        if (kind == Circular) {
            const double theta = (-T / 2.0f + static_cast<float>(k) * T / static_cast<float>(F)) * FilterAngles::kDegToRad;
            const double ux = x - geo.cx, uy = y - geo.cy, co = std::cos(theta), si = std::sin(theta);
            sx = static_cast<int64_t>(ux * co - uy * si + geo.cx);
            sy = static_cast<int64_t>(uy * co + ux * si + geo.cy);
        } else if (kind == Twist) {
            const double ox = static_cast<double>(sx - geo.cx), oy = static_cast<double>(geo.cy - sy);
            double phi = FilterAngles::radiansToDegrees(std::atan2(ox, oy));
            if (phi < 0.0)
                phi += 360.0;
            const double rho = std::sqrt(ox * ox + oy * oy);
            const double psi = (phi + static_cast<double>(k * eStep) * angle / geo.half) * FilterAngles::kDegToRad;
            sx = geo.cx + static_cast<int64_t>(rho * std::sin(psi));
            sy = geo.cy - static_cast<int64_t>(rho * std::cos(psi));
        }
        // Samples beyond the rectangle repeat its edge pixels.
        const Point p(static_cast<int>(std::clamp<int64_t>(sx, r.left, r.right)),
                      static_cast<int>(std::clamp<int64_t>(sy, r.top, r.bottom)));
        const int at = pixelIndex(p);
        const uint16_t a = sourceMaskPlane[at];
        alphaSum += a;
        // Colour is a plain mean over samples with some alpha, whereas alpha is averaged over all
        // F + 1. If no sample has alpha, the colour planes keep their content and alpha becomes 0.
        if (a != 0) {
            for (int c = 0; c < n; ++c)
                sums[c] += sourcePlanes[c][at];
            ++m;
        }
    }
    const int at = pixelIndex(Point(x, y));
    if (m > 0)
        for (int c = 0; c < n; ++c)
            destinationPlanes[c][at] = static_cast<uint16_t>(sums[c] / m);
    destinationMaskPlane[at] = static_cast<uint16_t>(alphaSum / static_cast<uint64_t>(F + 1));
}

void FilterDash::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    Geometry geo;
    geo.rect.assign(rect, true);
    if (!geo.rect.isSet())
        return;
    const Rect& r = geo.rect;
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1, M = std::max(W, H);
    geo.cx = r.left + W / 2;
    geo.cy = r.top + H / 2;
    geo.half = std::max(W / 2, H / 2);
    geo.rings = M / 2 + 1;
    geo.r0 = static_cast<float>(clearRatio) * static_cast<float>(M) * 0.005f;
    geo.g = static_cast<float>(strength) * static_cast<float>(M) * 0.0033333334f;
    geo.diagonal = static_cast<float>(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H));
    const int n = channelCount;
    beginProgress(engine, geo.rings);
    // Even rings read the source only: any order, every worker. A pixel's
    // ring is its larger distance from the centre.
    ParallelRows::run(H, 4, [&](int first, int last) {
        std::vector<uint64_t> sums(static_cast<size_t>(n));
        for (int y = r.top + first; y <= r.top + last; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (std::max(std::abs(x - geo.cx), std::abs(y - geo.cy)) % 2 == 0)
                    computePixel(geo, x, y, sums);
    });
    notifyRect(r, 1);
    // Of rings 0..M / 2 the even ones number (rings + 1) / 2, say 251 of 501; the odd loop's 250
    // single steps complete the total.
    stepProgress(engine, (geo.rings + 1) / 2);
    // Odd rings in order: near the corners a cut point may land on a pixel
    // of this pass.
    std::vector<uint64_t> sums(static_cast<size_t>(n));
    for (int ring = 1; ring < geo.rings; ring += 2) {
        oddRing(geo, ring, sums);
        stepProgress(engine, 1);
    }
    notifyRect(r, 1);
    endProgress(engine);
}

} // namespace QV
