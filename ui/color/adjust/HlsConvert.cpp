/*
 * Converts colours between hue, lightness and saturation and packed 8-bit components in integers
 * only. Both directions round through mulDivRound, so a round trip can differ slightly from its
 * start.
 */
#include "ui/color/adjust/HlsConvert.h"

namespace QV {

namespace {

int32_t clampPercent(int32_t v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

} // namespace

int32_t mulDivRound(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, as two 32-bit factors can overflow 32.
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t ap = p < 0 ? -p : p;
    const int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    // Half the divisor is added to the magnitudes and the sign restored afterwards: 5 / 2 gives 3
    // and -5 / 2 gives -3.
    const int64_t q = (ap + ac / 2) / ac;
    return static_cast<int32_t>((p < 0) != (c < 0) ? -q : q);
}

uint32_t hlsToRgb(int32_t hue, int32_t saturation, int32_t lightness)
{
    const int32_t S = clampPercent(saturation), L = clampPercent(lightness);
    // The remainder keeps the sign of hue, so -30 has to be lifted to 330.
    int32_t h = hue % 360;
    if (h < 0)
        h += 360;
    // m1 is the smallest and m2 the largest component in per cent; they average L. L = 50 with S =
    // 100 gives 0 and 100.
    int32_t m1, m2;
    if (L <= 50) {
        m1 = mulDivRound(L, 100 - S, 100);
        m2 = 2 * L - m1;
    } else {
        m2 = mulDivRound(L, 100 - S, 100) + S;
        m1 = 2 * L - m2;
    }
    auto v = [&](int32_t x) {
        x %= 360;
        // Negative x comes from h - 120 and stands for 240..359, where the component is at m1 as
        // well.
        if (x < 0)
            return m1;
        if (x < 60)
            return m1 + mulDivRound(m2 - m1, x, 60);
        if (x < 180)
            return m2;
        if (x < 240)
            return m1 + mulDivRound(m2 - m1, 240 - x, 60);
        return m1;
    };
    const auto byte = [](int32_t c) { return static_cast<uint32_t>(mulDivRound(c, 255, 100)) & 0xFF; };
    // Hue 0 gives m2 for red and m1 for the others; at full saturation and half lightness that is
    // 0x0000FF.
    return byte(v(h + 120)) | byte(v(h)) << 8 | byte(v(h - 120)) << 16;
}

Hls rgbToHls(uint32_t colour)
{
    const int32_t R = colour & 0xFF, G = (colour >> 8) & 0xFF, B = (colour >> 16) & 0xFF;
    const int32_t mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const int32_t mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    Hls out;
    out.lightness = mulDivRound(mx + mn, 100, 510);
    // Greys keep hue and saturation 0; d would be 0 as a divisor below.
    if (mx == mn) {
        out.lightness = clampPercent(out.lightness);
        return out;
    }
    const int32_t d = mx - mn;
    out.saturation = mulDivRound(d, 100, out.lightness > 50 ? 510 - mx - mn : mx + mn);
    int32_t h;
    if (R == mx)
        h = mulDivRound(G - B, 60, d);
    else if (G == mx)
        h = mulDivRound(B - R, 60, d) + 120;
    else
        h = mulDivRound(R - G, 60, d) + 240;
    // Red with more blue than green comes out negative: (255, 0, 128) gives -30, hence 330.
    if (h < 0)
        h += 360;
    if (h > 360)
        h -= 360;
    out.hue = h;
    out.lightness = clampPercent(out.lightness);
    out.saturation = clampPercent(out.saturation);
    return out;
}

} // namespace QV
