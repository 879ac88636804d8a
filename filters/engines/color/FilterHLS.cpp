/*
 * Shifts or sets a pixel's hue and scales its chroma about its mid lightness, in integer
 * arithmetic on 16-bit samples. changePixel splits the colour into hue, lightness and chroma,
 * takes the pure colour of the new hue and builds the pixel up from it. processPixels runs this
 * over the covered pixels of a three-channel block. The record reader and writer must keep the
 * same field order.
 */
#include "filters/engines/color/FilterHLS.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/QVGlobal.h"
#include "filters/framework/point/PointRules.h"

namespace QV {

namespace {

int32_t limit65535(int32_t v) { return v < -0xFFFF ? -0xFFFF : v > 0xFFFF ? 0xFFFF : v; }

// Rises from 0 to full over a sixth of the circle: 3000 gives 32767. The product stays within 32
// bits because larger x returns early.
uint32_t ramp(int32_t x) { return x >= 6000 ? 0xFFFFu : static_cast<uint32_t>(0xFFFF * x / 6000); }

} // namespace

FilterHLS* FilterHLS::read(ARCBase& body)
{
    std::unique_ptr<FilterHLS> f(new FilterHLS());
    f->hue = readI32(body);
    f->lightness = readI32(body);
    f->saturation = readI32(body);
    f->mode = readI32(body);
    readEndMarker(body);
    return f.release();
}

void FilterHLS::writeFields(ARCBase& ar)
{
    writeI32(ar, hue);
    writeI32(ar, lightness);
    writeI32(ar, saturation);
    writeI32(ar, mode);
    writeEndMarker(ar);
}

int32_t FilterHLS::normalHue(int64_t h)
{
    // A remainder: a hue from a document may lie anywhere in 32 bits.
    int64_t r = h % 36000;
    // The remainder keeps the sign of h, so -12345 becomes 23655.
    return static_cast<int32_t>(r < 0 ? r + 36000 : r);
}

int32_t FilterHLS::rgbToHue(uint32_t r, uint32_t g, uint32_t b, uint32_t mn, uint32_t mx)
{
    if (mn == mx)
        return 0;
    const uint16_t c = static_cast<uint16_t>(mx - mn);
    r -= mn;
    g -= mn;
    b -= mn;
    auto q = [c](uint32_t x) {
        return static_cast<int32_t>((static_cast<uint32_t>(ratio16(static_cast<uint16_t>(x), c)) * 6000u) >> 16);
    };
    // With the minimum taken off, at least one channel is 0, and that channel picks the third of
    // the circle: no red lies between green (12000) and blue (24000).
    if (r == 0)
        return g >= b ? 12000 + q(b) : 24000 - q(g);
    if (g == 0)
        return r >= b ? 36000 - q(b) : 24000 + q(r);
    return r >= g ? q(g) : 12000 - q(r);
}

void FilterHLS::hueToRgb(int32_t h, uint32_t out[3])
{
    if (h < 6000) {
        out[0] = 0xFFFF, out[1] = ramp(h), out[2] = 0;
    } else if (h < 12000) {
        out[0] = ramp(12000 - h), out[1] = 0xFFFF, out[2] = 0;
    } else if (h < 18000) {
        out[0] = 0, out[1] = 0xFFFF, out[2] = ramp(h - 12000);
    } else if (h < 24000) {
        out[0] = 0, out[1] = ramp(24000 - h), out[2] = 0xFFFF;
    } else if (h < 30000) {
        out[0] = ramp(h - 24000), out[1] = 0, out[2] = 0xFFFF;
    } else {
        out[0] = 0xFFFF, out[1] = 0, out[2] = ramp(36000 - h);
    }
}

bool FilterHLS::changesNothing() const
{
    return mode != Absolute && normalHue(hue) == 0 && lightness == 0 && saturation == 0;
}

void FilterHLS::changePixel(uint16_t& r, uint16_t& g, uint16_t& b) const
{
    // The hue and chroma steps round: taken for nothing they would still
    // move a colour a few units, a level of an 8-bit picture.
    if (changesNothing())
        return;
    const uint32_t R = r, G = g, B = b;
    const uint32_t mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const uint32_t mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    const int64_t L = (mx + mn) / 2;
    const int64_t C = mx - mn;
    const int64_t h = mode == Absolute ? hue : static_cast<int64_t>(rgbToHue(R, G, B, mn, mx)) + hue;
    uint32_t P[3];
    hueToRgb(normalHue(h), P);
    // The stored settings can be any 32-bit value, so they are limited before use.
    const int32_t s = limit65535(saturation);
    const int64_t k = s < 0 ? -static_cast<int64_t>(s) : s;
    // Adds 1 to a full 65535 so that the shift by 16 is exact: full saturation doubles the chroma
    // and -65535 brings it to 0.
    const int64_t kk = k + (k >> 15);
    int64_t C2 = s >= 0 ? C + ((C * kk) >> 16) : C - ((C * kk) >> 16);
    C2 = C2 < 0 ? 0 : C2 > 0xFFFF ? 0xFFFF : C2;
    // Half the chroma goes below the lightness and half above. Pure red turned by 12000 has L
    // 32767 and C2 65535, so base is 0 and the result is 0, 65535, 0.
    const int64_t base = L + limit65535(lightness) - (C2 >> 1);
    const uint32_t c = static_cast<uint32_t>(C2 + (C2 >> 15));
    r = clampSample(base + ((P[0] * c) >> 16));
    g = clampSample(base + ((P[1] * c) >> 16));
    b = clampSample(base + ((P[2] * c) >> 16));
}

int FilterHLS::processPixels(Pinsel*, int, int, int byteCount, const Point&, int channelCount,
                             uint16_t* const* channels, uint16_t* mask, uint16_t* coverage)
{
    if (channelCount != 3 || changesNothing())
        return 2;
    const int n = byteCount / 2;
    uint16_t* R = channels[0];
    uint16_t* G = channels[1];
    uint16_t* B = channels[2];
    for (int i = 0; i < n; i += 2) {
        // One test answers for both pixels of a pair, so they are changed or skipped together; an
        // odd last pixel is handled alone.
        if (!pairCovered(coverage, mask, i, n))
            continue;
        changePixel(R[i], G[i], B[i]);
        if (i + 1 < n)
            changePixel(R[i + 1], G[i + 1], B[i + 1]);
    }
    return 2;
}

} // namespace QV
