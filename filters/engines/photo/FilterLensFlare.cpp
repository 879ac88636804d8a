/*
 * Lays a lens flare over the destination in stages: glow, halo, ghosts, rays and an orange ring.
 * processBuffer takes the canvas, sets profile_ and k_, which the drawing methods read, and
 * converts the percentage settings to pixels before calling them in turn. The drawing methods find
 * the pixels of their shape and a strength for each, and Canvas::light does the blending. Rows
 * within a stage run in parallel, but the stages follow one another, since they write the same
 * pixels.
 */
#include "filters/engines/photo/FilterLensFlare.h"

#include <algorithm>
#include <cmath>

#include "engine/bitmap/Cache.h"
#include "filters/engines/common/FilterAngles.h"
#include "filters/engines/photo/LightCompositing.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

using LensFlareTables::Ghost;
using LensFlareTables::Rgb;

namespace {

// Rows first..last of one stage on every worker: within a stage each
// pixel is touched once, so the order of rows does not matter.
template <class Row>
void eachRow(int first, int last, const Row& row)
{
    // A shape wholly above or below the canvas clips to an empty range and ends here.
    if (last < first)
        return;
    ParallelRows::run(last - first + 1, 4, [&](int a, int b) {
        for (int i = a; i <= b; ++i)
            row(first + i);
    });
}

// Rows -half..half of a stage, a slice at a time, the progress after each.
template <class Filter, class Row>
void eachRowStepping(Filter& f, Pinsel* engine, int half, const Row& row)
{
    // Progress is stepped between slices, outside the workers. With half = 40 the slices are
    // -40..-9, -8..23 and 24..40, whose steps add up to the 81 rows.
    constexpr int kSlice = 32;
    for (int j = -half; j <= half; j += kSlice) {
        const int last = std::min(half, j + kSlice - 1);
        eachRow(j, last, row);
        f.stepProgress(engine, last - j + 1);
    }
}

// Takes 64-bit differences because light and target may lie up to 100 canvas widths away, where
// squares outgrow 32 bits.
float distance(int64_t dx, int64_t dy) { return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))); }

// pixel(x, y, d) for every canvas pixel closer than r to (cx, cy), d its
// distance.
template <class Pixel>
void eachInDisc(const LightTarget& cv, int cx, int cy, int r, const Pixel& pixel)
{
    const float rf = static_cast<float>(r);
    eachRow(std::max(cy - r, 0), std::min(cy + r, cv.H - 1), [&](int y) {
        for (int x = std::max(cx - r, 0); x <= std::min(cx + r, cv.W - 1); ++x) {
            const float d = distance(x - cx, y - cy);
            if (d < rf)
                pixel(x, y, d);
        }
    });
}

// pixel(x, y, e) for every canvas pixel closer than R to (lx, ly), e its
// distance, row by row with progress.
template <class Filter, class Pixel>
void eachInDiscStepping(Filter& f, Pinsel* engine, const LightTarget& cv, int lx, int ly, int R, const Pixel& pixel)
{
    eachRowStepping(f, engine, R, [&](int j) {
        const int y = ly + j;
        // Rows off the canvas return early but still count in the caller's progress, which keeps
        // the total independent of the light's position.
        if (y < 0 || y >= cv.H || R == 0)
            return;
        const int i0 = std::max(-R, -lx), i1 = std::min(R, cv.W - 1 - lx);
        for (int i = i0; i <= i1; ++i) {
            const float e = distance(i, j);
            if (e < static_cast<float>(R))
                pixel(lx + i, y, e);
        }
    });
}

} // namespace

// Positions and size are percentages of the canvas. Non-finite values are replaced by defaults
// before clamping, since std::clamp would let a NaN through to the integer casts later.
FilterLensFlare::FilterLensFlare(int32_t sc, int32_t in, int32_t sh, float lx, float ly, float tx, float ty, float sz)
    : FilterBuffAll(0, 0), scheme(sc >= 0 && sc <= 2 ? sc : 1), intensity(std::clamp(in, 1, 100)),
      shape(sh >= Disc && sh <= Hexagon ? sh : Disc), lightX(std::isfinite(lx) ? std::clamp(lx, -10000.0f, 10000.0f) : 20.0f),
      lightY(std::isfinite(ly) ? std::clamp(ly, -10000.0f, 10000.0f) : 20.0f),
      targetX(std::isfinite(tx) ? std::clamp(tx, -10000.0f, 10000.0f) : 80.0f),
      targetY(std::isfinite(ty) ? std::clamp(ty, -10000.0f, 10000.0f) : 80.0f),
      size(std::isfinite(sz) ? std::clamp(sz, 1.0f, 100.0f) : 30.0f)
{
}

void FilterLensFlare::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    top = bottom = left = right = 1;
    linesPerCall = 1;
    mergeKind = 1;
}

// Builds the glow's falloff from centre to rim: 63 flat entries at the peak, a Gaussian slope,
// then a constant tail of 255. The peak is 65535 at intensity 100 (257 x 255) and 40290 at
// intensity 1. At full intensity the slope ends at 763. drawGlow reads up to index 255, so the
// table needs at least 256 entries.
std::vector<uint16_t> FilterLensFlare::profileFor(int32_t in)
{
    std::vector<uint16_t> p(LensFlareTables::kProfileSize);
    const int32_t P = (std::clamp(in, 1, 100) + 157) * 255;
    for (int i = 0; i < 63; ++i)
        p[i] = static_cast<uint16_t>(P);
    for (int i = 0; i <= 188; ++i)
        p[63 + i] = static_cast<uint16_t>(P * std::exp(-(i * i) / 7938.0) + 0.001);
    for (int i = 252; i < LensFlareTables::kProfileSize; ++i)
        p[i] = 255;
    return p;
}

void FilterLensFlare::Canvas::light(int x, int y, const Rgb& colour, float strength) const
{
    // Drops pixels off the canvas, so callers need not clip for correctness; their own clipping
    // saves work.
    if (!inside(x, y))
        return;
    uint16_t* ch[3];
    const size_t at = channelsAt(x, y, ch);
    const uint16_t L[3] = {colour.r, colour.g, colour.b};
    LightCompositing::lay(ch, mask[at], L, strength);
}

void FilterLensFlare::drawGlow(Pinsel* engine, const Canvas& cv, int lx, int ly, int R)
{
    const Rgb colour = LensFlareTables::kSchemes[scheme].glow;
    const uint16_t* prof = profile_.data();
    eachInDiscStepping(*this, engine, cv, lx, ly, R, [&](int x, int y, float e) {
        const int t = static_cast<int>(e);
        // Since e < R, t is at most R - 1 and k at most 254, which keeps k + 1 within the table.
        // The blend uses the fraction of the distance, not of the table index: with R = 100 and e
        // = 50.5, entries 127 and 128 are mixed half and half.
        const int k = t * 255 / R;
        const float f = e - static_cast<float>(t);
        const int32_t v = static_cast<int32_t>(static_cast<float>(prof[k]) * (1.0f - f) + f * static_cast<float>(prof[k + 1]));
        // Scales v to 0..1: 65535 x 65537 is 2^32 - 1, so the top value lands just under 1.
        const float s = static_cast<float>(static_cast<double>(v) * 65537.0 / 4294967296.0);
        cv.light(x, y, colour, s);
    });
}

void FilterLensFlare::drawHalo(Pinsel* engine, const Canvas& cv, int lx, int ly, int R)
{
    // The halo reaches 2.8 times the glow's radius and falls linearly from 1 at the light to 0 at
    // its rim.
    const int T = static_cast<int>(R * 2.8);
    eachInDiscStepping(*this, engine, cv, lx, ly, T, [&](int x, int y, float f) {
        cv.light(x, y, LensFlareTables::kHalo, 1.0f - f / static_cast<float>(T));
    });
}

void FilterLensFlare::drawOrangeRing(const Canvas& cv, int lx, int ly, int R)
{
    // The ring's outer radius is 0.7 R. It can truncate to 0 for a tiny R, and the division by Ro
    // further down needs it positive.
    const int Ro = static_cast<int>(R - R * 0.3);
    if (Ro == 0)
        return;
    const float k = static_cast<float>(k_);
    eachRow(std::max(ly - Ro, 0), std::min(ly + Ro, cv.H - 1), [&](int y) {
        for (int x = std::max(lx - Ro, 0); x <= std::min(lx + Ro, cv.W - 1); ++x) {
            const float h = static_cast<float>(Ro) - (distance(x - lx, y - ly) + 0.5f);
            if (h < 0.0f)
                continue;
            // Depth inside the rim in hundredths of Ro; only the outer 8 per cent is lit.
            const float m = h / (static_cast<float>(Ro) * 0.01f);
            if (static_cast<int>(m) > 7)
                continue;
            // Opacity climbs to 1 at m = 4 and then falls: m = 2 gives 0.5, m = 6 gives 0.525.
            // Just past 4 the falling branch starts slightly above 1, hence the cap at the call.
            float o = m * 0.25f;
            if (o > 1.0f)
                o = (8.1f - m) * 0.25f;
            cv.light(x, y, LensFlareTables::kOrangeRing, std::min(o, 1.0f) * k * 0.01f * 0.5f);
        }
    });
}

void FilterLensFlare::drawGhost(const Canvas& cv, const Ghost& g, int sx, int sy, int ex, int ey, bool polygon)
{
    // The position is a percentage of the way from (sx, sy) to (ex, ey). The radius follows the
    // larger canvas side: size 40 on 1000 pixels gives about 90.
    const int cx = sx + g.position * (ex - sx) / 100, cy = sy + g.position * (ey - sy) / 100;
    const int M = std::max(cv.W, cv.H);
    const int r = static_cast<int>(static_cast<float>(g.size) * 0.225f * static_cast<float>(M) * 0.01f);
    if (r <= 0)
        return;
    const float k = static_cast<float>(k_), rf = static_cast<float>(r);
    const int colourIndex = std::clamp<int>(g.colour, 0, 4);
    const Rgb colour = LensFlareTables::kGhostColours[colourIndex];
    // Only plain discs turn into polygons; the other kinds stay round whatever the shape setting.
    if (g.kind == LensFlareTables::Disc && polygon) {
        drawPolygon(cv, cx, cy, r, colour);
        return;
    }
    switch (g.kind) {
    case LensFlareTables::Disc:
        eachInDisc(cv, cx, cy, r, [&](int x, int y, float D) {
            // E softens the last two pixels before the rim. The factor D / rf leaves the centre
            // dark and makes the disc brightest near its edge.
            const float E = std::min((rf - D) * 0.5f, 1.0f);
            cv.light(x, y, colour, E * k * 0.006666667f * (D / rf) * 0.72f);
        });
        break;
    case LensFlareTables::BlueSpot: {
        eachInDisc(cv, cx, cy, r, [&](int x, int y, float D) {
            const float E = std::min((rf - D) * 0.5f, 1.0f);
            // A quarter sine, 1 at the centre and 0 at the rim. The strength goes with the square
            // of k, so these spots fade faster than other ghosts at low settings.
            const float wave = static_cast<float>(std::sin((1.0f - D / rf) * 90.0f * FilterAngles::kDegToRad));
            cv.light(x, y, LensFlareTables::kBlueSpot, E * wave * k * 0.01f * k * 0.01f);
        });
        // A highlight set up and to the left: for r = 100 its radius is 52 and its offset 20 each
        // way, so it stays inside the spot. At r = 1 the radius is 0 and it is left out before r2f
        // could divide by zero.
        const int r2 = r * 13 / 25, hx = cx - r / 5, hy = cy - r / 5;
        if (r2 <= 0)
            break;
        const float r2f = static_cast<float>(r2);
        eachInDisc(cv, hx, hy, r2, [&](int x, int y, float D) {
            cv.light(x, y, LensFlareTables::kHighlight, k * (1.0f - D / r2f) * 0.01f);
        });
        break;
    }
    default:
        eachRow(std::max(cy - r, 0), std::min(cy + r, cv.H - 1), [&](int y) {
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, cv.W - 1); ++x) {
                float gr = rf - (distance(x - cx, y - cy) + 0.5f);
                if (gr < 0.0f)
                    continue;
                // Depth inside the rim in hundredths of the radius. The rainbow fills the outer
                // seven, one colour step each.
                gr = gr / (rf * 0.01f);
                const int h = static_cast<int>(gr);
                if (h > 6)
                    continue;
                // Fades the outermost and innermost steps so the ring has no hard edges. At gr =
                // 6.4, t is 0.6.
                const float t = h == 0 ? gr : h == 6 ? 1.0f - (gr - 6.0f) : 1.0f;
                const float w = gr - static_cast<float>(h);
                // Blends neighbouring entries by the fraction: gr = 2.25 takes a quarter of entry
                // 3 and three quarters of entry 2. With h up to 6 the table is read up to index 7.
                const Rgb& a = LensFlareTables::kRainbow[h + 1];
                const Rgb& b = LensFlareTables::kRainbow[h];
                auto mix = [&](uint16_t p, uint16_t q) {
                    return static_cast<uint16_t>(static_cast<float>(p) * w + static_cast<float>(q) * (1.0f - w));
                };
                const Rgb c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
                cv.light(x, y, c, k * t * 0.007f * 0.6f);
            }
        });
        break;
    }
}

// Fills a regular pentagon or hexagon row by row, its first corner straight up. Because the shape
// is convex, the smallest and largest edge crossings bound each row's span. The strength formula
// is that of the round disc, with the edge coverage in place of its two-pixel ramp.
void FilterLensFlare::drawPolygon(const Canvas& cv, int cx, int cy, int r, const Rgb& colour)
{
    const int n = shape == Pentagon ? 5 : 6;
    const double step = shape == Pentagon ? 72.0 : 60.0;
    int vx[6], vy[6];
    int top = cy, bottom = cy;
    for (int i = 0; i < n; ++i) {
        const double a = step * i * FilterAngles::kDegToRad;
        vx[i] = cx + static_cast<int>(std::sin(a) * r);
        vy[i] = cy - static_cast<int>(std::cos(a) * r);
        top = std::min(top, vy[i]);
        bottom = std::max(bottom, vy[i]);
    }
    const float k = static_cast<float>(k_), rf = static_cast<float>(r);
    eachRow(std::max(top, 0), std::min(bottom, cv.H - 1), [&](int y) {
        // The row's span between the polygon's left and right edges.
        double left = 0.0, right = 0.0;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const int ya = vy[i], yb = vy[j];
            if (y < std::min(ya, yb) || y > std::max(ya, yb))
                continue;
            double xs[2];
            int m = 0;
            // A level edge gives both its ends, which also avoids dividing by yb - ya = 0.
            if (ya == yb) {
                xs[m++] = vx[i];
                xs[m++] = vx[j];
            } else {
                xs[m++] = vx[i] + static_cast<double>(vx[j] - vx[i]) * (y - ya) / (yb - ya);
            }
            for (int q = 0; q < m; ++q) {
                left = any ? std::min(left, xs[q]) : xs[q];
                right = any ? std::max(right, xs[q]) : xs[q];
                any = true;
            }
        }
        // A row that only touches a corner has left equal to right and draws nothing.
        if (!any || !(right > left))
            return;
        const int p0 = std::max(static_cast<int>(std::floor(left)), 0);
        const int p1 = std::min(static_cast<int>(std::ceil(right)) - 1, cv.W - 1);
        for (int x = p0; x <= p1; ++x) {
            // Share of the pixel's width inside the span: from 10.3 to 12.6, pixels 10, 11 and 12
            // get 0.7, 1 and 0.6.
            const float cover = static_cast<float>(std::min<double>(x + 1, right) - std::max<double>(x, left));
            if (!(cover > 0.0f))
                continue;
            const float D = distance(x - cx, y - cy);
            cv.light(x, y, colour, cover * (k * 0.006666667f * (D / rf) * 0.72f));
        }
    });
}

bool FilterLensFlare::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                    int channels, uint16_t* const*, uint16_t*, uint16_t* const* destination,
                                    uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    Canvas cv;
    // With no canvas to draw on, the call still counts as handled.
    if (!cv.take(rect, strideArg, destination, destinationMask))
        return true;
    // Both must be set before any drawing: drawGlow reads profile_, the ghosts and the orange ring
    // read k_.
    profile_ = profileFor(intensity);
    k_ = elementStrength(intensity);
    const int lx = static_cast<int>(static_cast<float>(cv.W) * lightX * 0.01f);
    const int ly = static_cast<int>(lightY * static_cast<float>(cv.H) * 0.01f);
    const int tx = static_cast<int>(static_cast<float>(cv.W) * targetX * 0.01f);
    const int ty = static_cast<int>(targetY * static_cast<float>(cv.H) * 0.01f);
    // The target mirrored through the light: with the light at x = 200 and the target at 800, mx
    // is -400. Ghosts there may fall off the canvas and are clipped.
    const int mx = 2 * lx - tx, my = 2 * ly - ty;
    const int M = std::max(cv.W, cv.H);
    const int R = static_cast<int>(size * static_cast<float>(M) * 0.01f);
    // Rows of the halo (5.6 R + 1) and of the glow (2 R + 1), plus three single steps for ghosts,
    // rays and ring.
    beginProgress(engine, static_cast<int>(1 + 5.6 * R + (2 * R + 1) + 3));
    if (R > 0) {
        drawGlow(engine, cv, lx, ly, R);
        drawHalo(engine, cv, lx, ly, R);
    }
    const bool polygons = shape != Disc;
    for (const Ghost& g : LensFlareTables::kTowardsTarget)
        drawGhost(cv, g, lx, ly, tx, ty, polygons);
    // Round ghosts have their own set for the mirrored side; polygon shapes reuse the first four
    // entries of the target set there.
    if (!polygons) {
        for (const Ghost& g : LensFlareTables::kTowardsMirror)
            drawGhost(cv, g, lx, ly, mx, my, false);
    } else {
        for (int i = 0; i < 4; ++i)
            drawGhost(cv, LensFlareTables::kTowardsTarget[i], lx, ly, mx, my, true);
    }
    stepProgress(engine, 1);
    drawRays(cv, lx, ly);
    stepProgress(engine, 1);
    drawOrangeRing(cv, lx, ly, R);
    stepProgress(engine, 1);
    if (updateCache) {
        // The cache is marked in its own coordinates, hence the subtraction of its origin, and
        // only after the last stage has written its pixels.
        Rect all;
        all.set(rect.left - cacheOriginX, rect.top - cacheOriginY, rect.right - cacheOriginX, rect.bottom - cacheOriginY,
                false);
        updateCache->markPixelRect(all, true);
    }
    endProgress(engine);
    return true;
}

} // namespace QV
