/*
 * Covers the area with short straight strokes, each coloured from a random source pixel and
 * directed by that colour's hue. The constructor fills a sine and cosine table once; processBuffer
 * then makes one pass per row of the area, and for each stroke picks a point, shifts the colour on
 * alternate strokes, gets a direction from angleFor and looks it up in the table. A stroke can
 * start anywhere in the area, so the planes must hold all of it, beginning at its top left pixel.
 */
#include "filters/engines/artistic/FilterByLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/bitmap/Cache.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/colour/HsvColor.h"
#include "filters/engines/artistic/PaintPoint.h"

namespace QV {

void FilterByLine::FreeTable::operator()(double* p) const noexcept { memFree(p); }

FilterByLine::FilterByLine() : FilterBuffAll(0, 0), table_(static_cast<double*>(memAlloc(360 * sizeof(double))))
{
    const double rad = 3.14159265358979323846 / 180.0;
    for (int i = 0; i < 180; ++i) {
        table_.get()[i] = std::sin(i * rad);
        table_.get()[180 + i] = std::cos(i * rad);
    }
}

int32_t FilterByLineWithData::reduceAngle(int32_t a)
{
    // A plain remainder would be negative here, so the result is counted down from 179: -1 gives
    // 179 and -180 gives 0. The subtraction runs in 64 bits because 179 - a can exceed an int.
    if (a < 0)
        return static_cast<int32_t>(179 - (static_cast<uint32_t>(179 - static_cast<int64_t>(a)) % 180u));
    return a % 180;
}

FilterByLineWithData::FilterByLineWithData(int len, int div, int base)
{
    lineLength = std::clamp(len, 4, 500);
    divisions = div <= 0 ? 1 : div > 180 ? 180 : div;
    baseAngle = reduceAngle(base);
}

uint16_t FilterByLine::cycled(uint16_t v, int g)
{
    // Odd steps brighten by g percent, even ones darken: 1000 becomes 1030 at step 3 and 980 at
    // step 2.
    const uint32_t part = static_cast<uint32_t>(v) * static_cast<uint32_t>(g) / 100u;
    if (g & 1)
        return static_cast<uint16_t>(std::min<uint32_t>(v + part, 65535u));
    return static_cast<uint16_t>(v - part);
}

int FilterByLine::angleFor(uint16_t r, uint16_t g, uint16_t b) const
{
    HsvColor hsv;
    hsv.setRgb16(r, g, b);
    // Greys and black have no usable hue and stay at 0, so they follow baseAngle alone.
    int a = 0;
    if (hsv.saturation != 0.0f && hsv.value != 0.0f) {
        double h = hsv.hue;
        // Opposite hues share a direction. With 16 divisions the step is 11.25 degrees, so hue 200
        // folds to 20, falls in band 1 and gives 11.
        if (h >= 180.0)
            h -= 180.0;
        const double step = 180.0 / static_cast<double>(divisions);
        const double k = std::trunc(h / step);
        a = static_cast<int>(k * step);
    }
    // The sum is taken modulo 180: 150 + 60 = 210 becomes -150, then 30. The result indexes the
    // table, so baseAngle must lie in 0..179.
    int t = a + baseAngle;
    if (t >= 180)
        t -= 360;
    if (t < 0)
        t += 180;
    if (t == 180)
        t = 0;
    return t;
}

bool FilterByLine::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                 int channels, uint16_t* const* source, uint16_t* sourceMask,
                                 uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    const int W = rect.right - rect.left + 1, H = rect.bottom - rect.top + 1;
    if (W <= 0 || H <= 0)
        return true;
    const int len = std::clamp<int>(lineLength, 4, 500);
    // The clamp keeps len / 4 at 1 or more. Width 1000 with length 100 gives 40 strokes a pass.
    int perPass = W / (len / 4);
    if (perPass <= 25)
        perPass = 25;
    FilterRandom random;
    beginProgress(engine, H);
    uint32_t counter = 0;
    int cycle = 0;
    const double* sine = table_.get();
    const double* cosine = table_.get() + 180;
    auto plot = [&](int x, int y, const uint16_t* c, uint16_t m) {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return;
        paintPoint(destination, destinationMask, static_cast<size_t>(y) * strideArg + x, c, m);
    };
    for (int pass = 0; pass < H; ++pass) {
        for (int s = 0; s < perPass; ++s) {
            const int x0 = random.rand() % W;
            const int y0 = random.rand() % H;
            const size_t at = static_cast<size_t>(y0) * strideArg + x0;
            uint16_t c[3] = {source[0][at], source[1][at], source[2][at]};
            const uint16_t m = sourceMask ? sourceMask[at] : 0xFFFF;
            if (counter & 1) {
                cycle = (cycle + 1) % 8;
                for (uint16_t& v : c)
                    v = cycled(v, cycle);
            }
            ++counter;
            const int theta = angleFor(c[0], c[1], c[2]);
            const double half = -(len / 2);
            const int dx = static_cast<int>(half * sine[theta]);
            const int dy = static_cast<int>(half * cosine[theta]);
            const int ax = std::abs(2 * dx), ay = std::abs(2 * dy);
            const int n = std::max(ax, ay);
            if (n == 0)
                continue;
            // From (x0 - dx, y0 + dy) towards (x0 + dx, y0 - dy) in 16.16 steps.
            int64_t fx = static_cast<int64_t>(x0 - dx) * 65536, fy = static_cast<int64_t>(y0 + dy) * 65536;
            int64_t sx, sy;
            // The longer axis moves one whole pixel a step, which leaves no gaps in the stroke.
            if (ax > ay) {
                sx = dx > 0 ? 65536 : -65536;
                sy = static_cast<int64_t>(-2 * dy) * 65536 / ax;
            } else {
                sy = dy > 0 ? -65536 : 65536;
                sx = static_cast<int64_t>(2 * dx) * 65536 / ay;
            }
            for (int i = 0; i < n; ++i) {
                // The shift rounds down, so a position just outside the left or top edge becomes
                // -1 and is dropped by plot.
                plot(static_cast<int>(fx >> 16), static_cast<int>(fy >> 16), c, m);
                fx += sx;
                fy += sy;
            }
        }
        stepProgress(engine, 1);
    }
    markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV
