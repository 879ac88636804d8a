// The notch's two tooth forms: straight edges covered by the distance to
// their lines, curved outlines through flattening and scan conversion.
#include <cmath>

#include "engine/geometry/Bezier.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "engine/tiles/TmpPolygon.h"
#include "filters/engines/patterns/FilterNotch.h"

namespace QV {

// Fills one tooth whose apex is at (peakX, -peak) and whose feet stand at the neighbours' valleys
// in columns 0 and s - 1. Each pixel is tested against the line on its own side of the apex.
void FilterNotch::straightTooth(const Tooth& t) const
{
    const int s = size;
    const int h1 = t.cur->peak;
    const float tx = t.cur->peakX, ty = float(-h1);
    const float lx = 0, ly = float(t.prev->valley);
    const float rx = float(s - 1), ry = float(t.next->valley);
    for (int r = -h1; r <= 2 * s - 1; ++r)
        for (int c = 0; c < s; ++c) {
            if (underlay_) {
                t.put(c, r, 1);
                continue;
            }
            const bool left = float(c) <= tx;
            const float ex = left ? lx : rx, ey = left ? ly : ry;
            const float dx = ex - tx, dy = ey - ty;
            const float cross = dx * (float(r) - ty) - dy * (float(c) - tx);
            const float d = std::fabs(cross) / std::sqrt(dx * dx + dy * dy);
            // Below the line: the cross product takes the sign of dx.
            const bool inside = dx > 0 ? cross > 0 : cross < 0;
            // Coverage ramps over one pixel across the line: a distance of 0.2 gives 0.7 inside
            // and 0.3 outside, and beyond 0.5 it is full or none.
            float k;
            if (d > 0.5f)
                k = inside ? 1.0f : 0.0f;
            else
                k = inside ? 0.5f + d : 0.5f - d;
            t.put(c, r, k);
        }
}

namespace {

// Passed through the scan converter's untyped context pointer; h1 undoes the downward shift that
// curvedTooth gives the outline.
struct ScanTarget {
    const FilterNotch::Tooth* tooth;
    int h1;
};

void onPixel(void* ctx, int x, int y, int coverage)
{
    if (coverage <= 0)
        return;
    const auto* t = static_cast<ScanTarget*>(ctx);
    t->tooth->put(x, y - t->h1, float(coverage) * (1.0f / 65535.0f));
}

void onRun(void* ctx, int x0, int x1, int y, int coverage)
{
    if (coverage <= 0)
        return;
    // The run's end x1 is exclusive.
    for (int x = x0; x < x1; ++x)
        onPixel(ctx, x, y, coverage);
}

} // namespace

// Builds the outline shifted down by the peak so that the apex lies at y = 0, closes it along the
// bottom and lets the scan callbacks store the coverage.
void FilterNotch::curvedTooth(const Tooth& t) const
{
    const int s = size;
    const float h1 = float(t.cur->peak), h2c = float(t.cur->valley), h2n = float(t.next->valley);
    const float px = t.cur->peakX, fs = float(s);
    using P = TmpPoint<float>;
    // Two cubic curves share the apex, pts[3]. The control points on both sides of it also have y
    // = 0, so the curves join without a corner. With peak 10 and valley 4, the left foot is at y =
    // 14 and its control point near 4.67.
    const P pts[7] = {
        P(0, h2c + h1),
        P(0, h1 + h2c - 0.6666f * (h1 + h2c)),
        P(0.3333f * px, 0),
        P(px, 0),
        P(px + 0.6666f * (fs - px), 0),
        P(fs + 0.5f, h1 + h2n + 1 - 0.6666f * (h2n + h1)),
        P(fs + 0.5f, h1 + h2n + 1),
    };
    // This is row 2 * s - 1, the last row straightTooth fills, in the shifted coordinates.
    const float bottom = h1 + float(2 * s - 1);
    TmpPolygon<float> polygon;
    polygon.add(P(0, bottom));
    for (int seg = 0; seg < 2; ++seg) {
        polygon.add(pts[3 * seg]);
        FStroke::flattenBezier(polygon, pts + 3 * seg, 1.0f, 16, 16);
    }
    polygon.add(P(fs + 0.5f, bottom));
    ScanTarget target{&t, t.cur->peak};
    scanPolygon(polygon, &onPixel, &onRun, &target, 0xFFFF, false);
}

} // namespace QV
