/*
 * Converts between RGB channels and hue, saturation and value. Towards RGB, the integers are
 * wrapped or clamped first, hue / 60 picks a fully saturated colour, and that colour is mixed
 * towards white by the saturation, scaled by the value and rounded. From RGB, the largest and
 * smallest channels give all three numbers, which the integer form truncates.
 */
#include "engine/tiles/colour/HsvColor.h"

#include <cmath>

namespace QV {

void HsvColor::setRgb16(uint32_t r, uint32_t g, uint32_t b)
{
    const uint32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const uint32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float d = static_cast<float>(mx) - static_cast<float>(mn);
    // The factor is 100 / 65535, so a full channel comes to about 100 percent.
    value = static_cast<float>(mx) * 0.0015259022f;
    // Leaving here on equal channels, black included, keeps d and mx nonzero for the divisions
    // below.
    if (mx == mn) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = d * 100.0f / static_cast<float>(mx);
    const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
    if (mx == r) {
        // Negative when blue exceeds green: 65535, 0, 65535 gives -60, which becomes 300.
        hue = 60.0f * (fg - fb) / d;
        if (hue < 0.0f)
            hue += 360.0f;
    } else if (mx == g) {
        hue = 120.0f + 60.0f * (fb - fr) / d;
    } else {
        hue = 240.0f + 60.0f * (fr - fg) / d;
    }
}

float HsvColor::wrapHue(float h)
{
    if (!std::isfinite(h))
        return 0.0f;
    if (h < 0.0f || h >= 360.0f) {
        // Whole turns first, so that huge values finish at once.
        h = std::fmod(h, 360.0f);
        // fmod keeps the sign: -390 leaves -30, which becomes 330.
        while (h < 0.0f)
            h += 360.0f;
        // A tiny negative hue plus 360 rounds to 360 in single precision; this turns it into 0, so
        // the result stays below 360.
        while (h >= 360.0f)
            h -= 360.0f;
    }
    return h;
}

float HsvColor::clampSaturation(float s)
{
    // The test is negated because comparisons with NaN are false.
    if (!(s >= 0.0f))
        return 0.0f;
    return s > 100.0f ? 100.0f : s;
}

float HsvColor::clampValue(float v)
{
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 100.0f ? 100.0f : v;
}

void hsvPureColour(float f, float m, float out[3])
{
    int sector = static_cast<int>(f);
    if (sector < 0)
        sector = 0;
    if (sector > 5)
        sector = 5;
    // One channel is full, one is 0 and the third ramps: f = 1.5 gives m / 2, m, 0. Only the
    // sector is clamped, so f itself must lie in 0..6 for the ramp to stay within 0..m.
    switch (sector) {
    case 0: out[0] = m; out[1] = f * m; out[2] = 0.0f; break;
    case 1: out[0] = (2.0f - f) * m; out[1] = m; out[2] = 0.0f; break;
    case 2: out[0] = 0.0f; out[1] = m; out[2] = (f - 2.0f) * m; break;
    case 3: out[0] = 0.0f; out[1] = (4.0f - f) * m; out[2] = m; break;
    case 4: out[0] = (f - 4.0f) * m; out[1] = 0.0f; out[2] = m; break;
    default: out[0] = m; out[1] = 0.0f; out[2] = (6.0f - f) * m; break;
    }
}

namespace {

// Channels of a hue, saturation and value on the 0..m scale.
void hsvToChannels(int h, int s, int v, float m, uint32_t out[3])
{
    const float hue = HsvColor::wrapHue(static_cast<float>(h));
    const float sat = HsvColor::clampSaturation(static_cast<float>(s));
    const float val = HsvColor::clampValue(static_cast<float>(v));
    float c[3];
    hsvPureColour(hue / 60.0f, m, c);
    for (int k = 0; k < 3; ++k) {
        // Red at saturation 50, value 100 and m = 255 gives green 127.5 + 0.5, stored as 128.
        const float x = (c[k] + (m - c[k]) * (1.0f - sat / 100.0f)) * val / 100.0f + 0.5f;
        out[k] = static_cast<uint32_t>(x);
    }
}

} // namespace

void hsvToRgb16(int h, int s, int v, uint16_t* r, uint16_t* g, uint16_t* b)
{
    uint32_t c[3];
    hsvToChannels(h, s, v, 65535.0f, c);
    *r = static_cast<uint16_t>(c[0] > 65535 ? 65535 : c[0]);
    *g = static_cast<uint16_t>(c[1] > 65535 ? 65535 : c[1]);
    *b = static_cast<uint16_t>(c[2] > 65535 ? 65535 : c[2]);
}

void hsvToRgb8(int h, int s, int v, uint8_t* r, uint8_t* g, uint8_t* b)
{
    uint32_t c[3];
    hsvToChannels(h, s, v, 255.0f, c);
    *r = static_cast<uint8_t>(c[0] & 0xFF);
    *g = static_cast<uint8_t>(c[1] & 0xFF);
    *b = static_cast<uint8_t>(c[2] & 0xFF);
}

void rgbToHsv16(uint32_t r, uint32_t g, uint32_t b, int* h, int* s, int* v)
{
    HsvColor c;
    c.setRgb16(r, g, b);
    *h = static_cast<int>(c.hue);
    *s = static_cast<int>(c.saturation);
    *v = static_cast<int>(c.value);
}

} // namespace QV
