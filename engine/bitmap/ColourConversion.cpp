/*
 * Converts 16-bit RGB to luma with two colour differences, and turns those into a polar form of
 * hue and saturation and back. The forward paths all start from luma, so they agree on Y.
 * Saturation comes either from a quick table lookup or from double-precision arithmetic, and the
 * way back from hue ends in the same clamped reconstruction as plain chroma.
 */
#include "engine/bitmap/ColourConversion.h"

#include <array>
#include <cmath>

namespace QV {

namespace {

// The program's own value of pi: hues must come out the same on every build.
constexpr double kPi = 3.141592653589;

const std::array<uint16_t, 8192>& sqrtTable()
{
    // Built once on first use; a function-local static is thread-safe to initialise.
    static const std::array<uint16_t, 8192> table = [] {
        std::array<uint16_t, 8192> t{};
        for (int i = 0; i < 8192; ++i)
            t[i] = static_cast<uint16_t>(65535.0 * std::sqrt(static_cast<double>(i) / 8191.0));
        return t;
    }();
    return table;
}

uint16_t clamp16(int64_t v)
{
    if (v <= 0)
        return 0;
    if (v >= 0xFFFF)
        return 0xFFFF;
    return static_cast<uint16_t>(v);
}

} // namespace

uint16_t luma(uint32_t r, uint32_t g, uint32_t b)
{
    r &= 0xFFFF;
    g &= 0xFFFF;
    b &= 0xFFFF;
    // The weights add up to 256, so white stays 0xFFFF, and the largest sum, 256 * 65535, still
    // fits in 32 bits.
    return static_cast<uint16_t>((76 * r + 151 * g + 29 * b) >> 8);
}

void lumaChroma(uint32_t r, uint32_t g, uint32_t b, uint16_t* y, int32_t* cr, int32_t* cb)
{
    const uint16_t yy = luma(r, g, b);
    *y = yy;
    *cr = static_cast<int32_t>(r & 0xFFFF) - yy;
    *cb = static_cast<int32_t>(b & 0xFFFF) - yy;
}

// Green is rebuilt from both differences with rounded weights, so it can land outside the range.
// Pure red gives y 19455, cr 46080 and cb -19455; gd is then 19828, and green, at -373, is clamped
// to 0.
void fromLumaChroma(uint32_t y, int32_t cr, int32_t cb, uint16_t* r, uint16_t* g, uint16_t* b)
{
    const int64_t yy = y & 0xFFFF;
    // Division truncates toward zero, as C++ does.
    const int64_t gd = (47 * static_cast<int64_t>(cb) + 130 * static_cast<int64_t>(cr)) / 256;
    *r = clamp16(yy + cr);
    *g = clamp16(yy - gd);
    *b = clamp16(yy + cb);
}

void lumaSaturation(uint32_t r, uint32_t g, uint32_t b, uint16_t* y, uint16_t* sat)
{
    int32_t cr = 0;
    int32_t cb = 0;
    lumaChroma(r, g, b, y, &cr, &cb);
    // a * (a + (a >> 15)) passes INT32_MAX for strong chroma: 64-bit products.
    const int64_t a = cb < 0 ? -static_cast<int64_t>(cb) : cb;
    const int64_t c = cr < 0 ? -static_cast<int64_t>(cr) : cr;
    // Adding a >> 15 makes a full 65535 square to 65535 after the shift. The sum h is capped at 16
    // bits, so h >> 3 stays within the table's 8192 entries.
    const int64_t h = ((a * (a + (a >> 15))) >> 16) + ((c * (c + (c >> 15))) >> 16);
    if (h > 0xFFFF)
        *sat = 0xFFFF;
    else
        *sat = sqrtTable()[static_cast<size_t>(h >> 3)];
}

void rgbToHueSat(uint32_t r, uint32_t g, uint32_t b, uint16_t* hue, uint16_t* y, uint16_t* sat)
{
    int32_t cr = 0;
    int32_t cb = 0;
    lumaChroma(r, g, b, y, &cr, &cb);
    const double x = cb / 65535.0;
    const double yy = cr / 65535.0;
    const double len = 65535.0 * std::sqrt(x * x + yy * yy);
    *sat = len >= 65535.0 ? 0xFFFF : static_cast<uint16_t>(len);
    int32_t n = static_cast<int32_t>(std::atan2(yy, x) * 180.0 / kPi * 100.0);
    // Brings a negative angle into 0 to 35999: for -9000 the factor is 44999 / 36000 = 1, giving
    // 27000. A grey has no chroma and gets hue 0.
    if (n < 0)
        n += 36000 * ((35999 - n) / 36000);
    while (n >= 36000)
        n -= 36000;
    *hue = static_cast<uint16_t>(n);
}

void hueSatToRgb(uint32_t hue, uint32_t y, uint32_t sat, uint16_t* r, uint16_t* g, uint16_t* b)
{
    hue &= 0xFFFF;
    sat &= 0xFFFF;
    // Hundredths of a degree to radians; a hue of 36000 or more simply wraps through the sine and
    // cosine.
    const double angle = hue * kPi / 18000.0;
    const int32_t cr = static_cast<int32_t>(sat * std::sin(angle));
    const int32_t cb = static_cast<int32_t>(sat * std::cos(angle));
    fromLumaChroma(y, cr, cb, r, g, b);
}

void hueOf(uint32_t r, uint32_t g, uint32_t b, uint16_t* hue)
{
    uint16_t y = 0;
    uint16_t sat = 0;
    rgbToHueSat(r, g, b, hue, &y, &sat);
}

} // namespace QV
