/*
 * Bends the picture across one axis like a pipe's wall and slides it along the other by the
 * viewpoint. For each pixel, sourcePoint takes an offset from mapPoint, or from concavePoint when
 * curvature is negative; both finish with addViewShift. renderRows samples the resulting point,
 * and where it falls outside the rectangle it writes the wall colour or leaves the pixel alone.
 */
#include "filters/engines/deform/FilterPipe.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "filters/engines/deform/DeformRows.h"

namespace QV {

using RadialMapping::deg;
using RadialMapping::rad;

namespace {
double rootOrZero(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }
} // namespace

// The shift follows a circle's profile, largest at d = 0 and gone at half, so callers pass d as it
// was before the bend. With half 50, d 30 and viewpoint 50, the root is 40 and the shift -20,
// which moves the source 20 pixels forward.
void FilterPipe::addViewShift(RadialMapping::Vec<float>& o, float d, int W, int H) const
{
    const double half = direction == Horizontal ? H / 2 : W / 2;
    const double shift = -viewpoint * rootOrZero(half * half - static_cast<double>(d) * d) * 0.01;
    if (direction == Horizontal)
        o.x = static_cast<float>(o.x + shift);
    else
        o.y = static_cast<float>(o.y + shift);
}

RadialMapping::Vec<float> FilterPipe::mapPoint(int x, int y, int W, int H) const
{
    RadialMapping::Vec<float> o{static_cast<float>(W / 2 - x), static_cast<float>(H / 2 - y)};
    const float d = direction == Horizontal ? o.y : o.x;
    const float half = direction == Horizontal ? static_cast<float>(H) * 0.5f : static_cast<float>(W) * 0.5f;
    if (d != 0.0f && half != 0.0f) {
        // Curvature 100 makes A 90 degrees: with half 50 and d 25, beta is 30 degrees and the
        // source lies 50 * 30 / 90 = 16.7 from the middle, which magnifies the middle. Curvature 0
        // gives beta 0 and keeps d, avoiding 0 / 0.
        const double A = curvature * 0.9;
        const double beta = RadialMapping::asinClamped((d / half) * std::sin(rad(A)));
        const float moved = beta == 0.0 ? d : static_cast<float>(half * deg(beta) / A);
        (direction == Horizontal ? o.y : o.x) = moved;
    }
    addViewShift(o, d, W, H);
    return o;
}

RadialMapping::Vec<float> FilterPipe::concavePoint(int x, int y, int W, int H) const
{
    RadialMapping::Vec<float> o{static_cast<float>(W / 2 - x), static_cast<float>(H / 2 - y)};
    const float d = direction == Horizontal ? o.y : o.x;
    const int half = direction == Horizontal ? H / 2 : W / 2;
    if (d != 0.0f && half != 0) {
        // Here sources move outwards: curvature -100, half 50 and d 25 give 35.4. S is negative in
        // both sines, so the signs cancel.
        const double S = std::sin(rad(curvature * 0.9));
        const double below = std::sin(rad(90.0 * S));
        if (below != 0.0)
            (direction == Horizontal ? o.y : o.x) =
                static_cast<float>(half * std::sin(rad(90.0 * (d / half) * S)) / below);
    }
    addViewShift(o, d, W, H);
    return o;
}

bool FilterPipe::sourcePoint(int x, int y, int W, int H, float& sx, float& sy) const
{
    const int hw = W / 2, hh = H / 2;
    const RadialMapping::Vec<float> o = curvature < 0 ? concavePoint(x, y, W, H) : mapPoint(x, y, W, H);
    sx = static_cast<float>(hw) - o.x;
    sy = static_cast<float>(hh) - o.y;
    // The negated form refuses NaN as well. After false, sx and sy must not be sampled.
    if (!(sx >= 0.0f && sx < static_cast<float>(W) && sy >= 0.0f && sy < static_cast<float>(H)))
        return false;
    if (curvature >= 0) {
        // The band the viewpoint uncovers shows the pixel's own place.
        const int v = std::abs(viewpoint);
        const int t = direction == Horizontal ? static_cast<int>(static_cast<int64_t>(hh) * v / 100)
                                              : static_cast<int>(static_cast<int64_t>(hw) * v / 100);
        const float along = direction == Horizontal ? sx : sy;
        const int size = direction == Horizontal ? W : H;
        // At viewpoint 0, t is 0 and this cannot hold, because along is already below size.
        if (viewpoint > 0 ? along < static_cast<float>(t) : along + static_cast<float>(t) > static_cast<float>(size)) {
            sx = static_cast<float>(x);
            sy = static_cast<float>(y);
        }
    }
    return true;
}

PixelValues FilterPipeWithData::wallPixel(const Rect& r) const
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    const bool column = direction == Horizontal;
    // A positive viewpoint pushes sources past the right or bottom end, so the wall takes its
    // colour from that edge.
    const int at = viewpoint > 0 ? (column ? W - 1 : H - 1) : 0;
    const int n = column ? H : W;
    std::vector<uint64_t> sum(static_cast<size_t>(channelCount), 0);
    uint64_t count = 0;
    for (int k = 0; k < n; ++k) {
        const Point p = column ? Point(r.left + at, r.top + k) : Point(r.left + k, r.top + at);
        if (getPlaneValue(p, sourceMaskPlane) == 0)
            continue;
        for (int c = 0; c < channelCount; ++c)
            sum[static_cast<size_t>(c)] += getPlaneValue(p, sourcePlanes[c]);
        ++count;
    }
    PixelValues wall;
    // If the mask leaves out the whole edge, count is 0 and each channel becomes 0.
    for (int c = 0; c < channelCount; ++c)
        wall.add(count ? static_cast<uint16_t>(sum[static_cast<size_t>(c)] / count) : 0);
    return wall;
}

void FilterPipeWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    // Worked out before the rows: every worker reads it.
    const PixelValues wallValues = wall ? wallPixel(r) : PixelValues();
    runDeformRows(
        *this, engine, H, channelCount,
        [&](int y, DeformWorker& worker) {
            for (int x = 0; x < W; ++x) {
                float sx, sy;
                if (!sourcePoint(x, y, W, H, sx, sy)) {
                    if (wall)
                        target.write(r.left + x, r.top + y, wallValues, 65535);
                    continue;
                }
                const uint16_t c = worker.sampleAt(*this, static_cast<float>(r.left) + sx, static_cast<float>(r.top) + sy);
                target.write(r.left + x, r.top + y, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(*this, r, r.top + a, r.top + b); });
}

} // namespace QV
