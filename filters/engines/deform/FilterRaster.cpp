/*
 * Bends a picture with up to two sine waves by finding, for each target pixel, the source point to
 * sample. renderRows works out the amplitudes and the fill once, then calls sourcePoint per pixel
 * and applies the background mode where the point falls outside the rectangle. Points stay
 * relative to the rectangle until sampling, so the inside test, the wrap and the clamp all count
 * from 0.
 */
#include "filters/engines/deform/FilterRaster.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/deform/DeformRows.h"
#include "filters/engines/deform/RadialMapping.h"

namespace QV {

namespace {
// Wraps v into 0 .. size - 1 by floor division: a displacement of any size
// takes one step.
float wrap(float v, int size)
{
    // For size 10, -3 becomes -3 + 10 = 7. A tiny negative v can round up to size itself as a
    // float, and a NaN fails the >= 0 test; both end at 0.
    const double s = size;
    float w = static_cast<float>(static_cast<double>(v) - std::floor(v / s) * s);
    if (!(w >= 0.0f) || w >= static_cast<float>(size))
        w = 0.0f;
    return w;
}
} // namespace

FilterRaster::FilterRaster() : drawing(0, 0, 0, 0xFFFF), background(0, 0, 0, 0xFFFF) {}

void FilterRaster::setParams(int vc, int vw, int hc, int hwid, int f, int m, const Color16& d, const Color16& b)
{
    verticalCount = vc;
    verticalWidth = vw;
    horizontalCount = hc;
    horizontalWidth = hwid;
    flags = f;
    mode = m;
    drawing = d;
    background = b;
}

// The whole-number division by 3 comes first: width 50 gives 16, so W = 200 gives ax = 16 * 200 /
// 100 = 32, and widths 0 to 2 give no wave.
void FilterRaster::amplitudes(int W, int H, int& ax, int& ay) const
{
    // Widths beyond the dialog's range come only from an edited record.
    ax = static_cast<int>(static_cast<int64_t>(std::clamp(verticalWidth, 0, 100) / 3) * W / 100);
    ay = static_cast<int>(static_cast<int64_t>(std::clamp(horizontalWidth, 0, 100) / 3) * H / 100);
}

void FilterRaster::sourcePoint(int x, int y, int W, int H, int ax, int ay, float& sx, float& sy) const
{
    sx = static_cast<float>(x);
    sy = static_cast<float>(y);
    if (flags & VerticalWave) {
        // The count is in half waves: 10 over the height makes five full periods.
        const double s = std::sin(RadialMapping::rad(static_cast<double>(y) * verticalCount * 180.0 / H));
        // The row spans W + 2 * ax source columns, shifted by 0 to 2 * ax, so the picture shrinks
        // and its wavy sides are not cut off. With W = 200 and ax = 32, column 0 samples at 0 for
        // s = -1 and at -64 for s = 1.
        sx = static_cast<float>(static_cast<double>(W + 2 * ax) * x / W - (s * ax + ax));
    }
    if (flags & HorizontalWave) {
        // Takes its phase from the column the vertical wave has already moved, so swapping the two
        // steps changes the result when both flags are set.
        const double s = std::sin(RadialMapping::rad(static_cast<double>(sx) * horizontalCount * 180.0 / W));
        sy = static_cast<float>(static_cast<double>(H + 2 * ay) * y / H - (s * ay + ay));
    }
}

void FilterRasterWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    int ax, ay;
    amplitudes(W, H, ax, ay);
    PixelValues fill;
    const Color16 colour = mode == DrawingColour ? drawing : mode == BackgroundColour ? background : Color16();
    const uint16_t rgb[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < channelCount; ++c)
        fill.add(c < 3 ? rgb[c] : 0);
    // Every mode but the two colour modes gets zero coverage here; Repeat and EdgeColour never use
    // the fill.
    const uint16_t fillCoverage = mode == DrawingColour || mode == BackgroundColour ? 65535 : 0;
    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    runDeformRows(
        *this, engine, H, channelCount,
        [&](int y, DeformWorker& worker) {
            for (int x = 0; x < W; ++x) {
                float sx, sy;
                sourcePoint(x, y, W, H, ax, ay, sx, sy);
                const bool in = sx >= 0.0f && sx < fw && sy >= 0.0f && sy < fh;
                if (!in) {
                    if (mode == Repeat) {
                        sx = wrap(sx, W);
                        sy = wrap(sy, H);
                    } else if (mode == EdgeColour) {
                        // The nearest pixel of the rectangle, wherever it lies.
                        sx = std::clamp(sx, 0.0f, fw - 1.0f);
                        sy = std::clamp(sy, 0.0f, fh - 1.0f);
                    } else {
                        target.write(r.left + x, r.top + y, fill, fillCoverage);
                        continue;
                    }
                }
                const uint16_t c =
                    worker.sampleAt(*this, static_cast<float>(r.left) + sx, static_cast<float>(r.top) + sy);
                target.write(r.left + x, r.top + y, worker.sample, c);
            }
        },
        [&](int a, int b) { notifyRows(*this, r, r.top + a, r.top + b); });
}

} // namespace QV
