// The four-colour types: the corners mixed bilinearly, along hue arcs of
// the HSV and the hue/luma/chroma models, or picked at random.
#include <cmath>

#include "engine/bitmap/ColourConversion.h"
#include "engine/tiles/colour/HsvColor.h"
#include "generators/gradation/ToolGradation.h"

namespace QV {

namespace {

// A hue path in degrees: the hue at t is start + change * t. The change is signed and the sum may
// leave 0..360, so both edge functions wrap it afterwards.
struct HueArc {
    float start;
    float change;
};

// The hue path along an edge from a to b; grey ends have no hue of their own.
HueArc hueArc(float hueA, float satA, float hueB, float satB, bool longArc)
{
    // A grey end borrows the other end's hue, so the edge keeps one hue, or makes a whole turn
    // from it with longArc. When both ends are grey, hueB is taken.
    if (satA == 0.0f || satB == 0.0f)
        return HueArc{satA != 0.0f ? hueA : hueB, longArc ? 360.0f : 0.0f};
    // The short way round: 350 to 20 gives dd = -330 and d = 30. At exactly 180 apart the sign
    // flips, so 0 to 180 runs by -180.
    const float dd = hueB - hueA;
    float d;
    if (std::fabs(dd) < 180.0f)
        d = dd;
    else if (dd >= 180.0f)
        d = dd - 360.0f;
    else
        d = dd + 360.0f;
    // Going the other way round ends on the same hue: 30 becomes -330. Equal hues give d = 0 and
    // so a whole turn of 360.
    if (longArc)
        d = d > 0.0f ? d - 360.0f : d + 360.0f;
    return HueArc{hueA, d};
}

struct Rgb3 {
    int c[3];
};

// The hexcone conversion of an edge colour on the 0..65535 scale.
Rgb3 hsvEdgeToRgb(const HsvColor& e)
{
    const float f = e.hue * 0.016666668f;
    float pure[3];
    hsvPureColour(f, 65535.0f, pure);
    // Saturation and value are percentages. Each pure channel is lifted towards white by sp, then
    // scaled by vp: a channel of 0 at saturation 40 and value 50 gives 0.6 * 65535 * 0.5, about
    // 19661.
    const float sp = 1.0f - e.saturation * 0.01f;
    const float vp = e.value * 0.01f;
    Rgb3 out;
    for (int k = 0; k < 3; ++k)
        out.c[k] = gradationChannel((pure[k] + sp * (65535.0f - pure[k])) * vp + 0.5f);
    return out;
}

HsvColor hsvEdge(const HsvColor& a, const HsvColor& b, float t, bool longArc)
{
    const HueArc arc = hueArc(a.hue, a.saturation, b.hue, b.saturation, longArc);
    HsvColor e;
    e.hue = HsvColor::wrapHue(arc.start + arc.change * t);
    e.saturation = HsvColor::clampSaturation((1.0f - t) * a.saturation + t * b.saturation);
    e.value = HsvColor::clampValue((1.0f - t) * a.value + t * b.value);
    return e;
}

struct Hls {
    float hue;  // degrees
    float luma;
    float chroma;
};

// The hue arrives in hundredths of a degree and is turned into degrees so that hueArc and wrapHue
// serve both models; hlsEdge turns it back.
Hls hlsOf(const GradationStop& s)
{
    uint16_t h = 0, y = 0, c = 0;
    rgbToHueSat(s.red, s.green, s.blue, &h, &y, &c);
    return Hls{static_cast<float>(h) * 0.01f, static_cast<float>(y), static_cast<float>(c)};
}

Rgb3 hlsEdge(const Hls& a, const Hls& b, float t, bool longArc)
{
    // Chroma takes the place of saturation: zero chroma marks an end without a hue.
    const HueArc arc = hueArc(a.hue, a.chroma, b.hue, b.chroma, longArc);
    // Exactly 360 is outside the conversion's range, as is anything below 0.
    const float hue = HsvColor::wrapHue(arc.start + arc.change * t);
    int hundredths = static_cast<int>(hue * 100.0f);
    if (hundredths > 35999)
        hundredths = 35999;
    const uint16_t luma = gradationChannel((1.0f - t) * a.luma + t * b.luma);
    const uint16_t chroma = gradationChannel((1.0f - t) * a.chroma + t * b.chroma);
    uint16_t r, g, bl;
    hueSatToRgb(static_cast<uint32_t>(hundredths), luma, chroma, &r, &g, &bl);
    return Rgb3{{r, g, bl}};
}

} // namespace

// Compares the stops' colours with the remembered ones, stores any change and tells whether the
// asked model's conversions still hold. A change drops both flags, because the caller refills only
// its own model and the other would otherwise keep stale corners. On false the caller must refill
// and set its flag.
bool ToolGradation::cornersCached(bool hls)
{
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        const uint16_t c[3] = {stops[i].red, stops[i].green, stops[i].blue};
        for (int k = 0; k < 3; ++k)
            if (corners_.rgb[i][k] != c[k]) {
                corners_.rgb[i][k] = c[k];
                same = false;
            }
    }
    if (!same)
        corners_.hsvValid = corners_.hlsValid = false;
    return hls ? corners_.hlsValid : corners_.hsvValid;
}

// Needs four stops: 0 and 1 are the top corners, 2 and 3 the bottom ones, left before right. The
// weights add up to 1; at tx = ty = 0.5 each corner counts a quarter.
GradationRgb ToolGradation::evalCornersRgb(int x, int y)
{
    float tx, ty;
    cornerFractions(x, y, tx, ty);
    const GradationStop* c = stops.data();
    const float w0 = (1.0f - tx) * (1.0f - ty), w1 = tx * (1.0f - ty);
    const float w2 = (1.0f - tx) * ty, w3 = tx * ty;
    auto mix = [&](uint16_t GradationStop::*ch) {
        return gradationChannel(w0 * static_cast<float>(c[0].*ch) + w1 * static_cast<float>(c[1].*ch)
                                + w2 * static_cast<float>(c[2].*ch) + w3 * static_cast<float>(c[3].*ch));
    };
    return GradationRgb{mix(&GradationStop::red), mix(&GradationStop::green), mix(&GradationStop::blue)};
}

// Blends top with bottom by ty and left with right by tx, then averages the two. A border pixel is
// therefore not purely its edge colour: halfway along a top edge from red to green, the short arc
// gives yellow and the left-right blend half red, half green, so red and green come out near
// 49151.
GradationRgb ToolGradation::evalCornersHsv(int x, int y, bool longArcs)
{
    float tx, ty;
    cornerFractions(x, y, tx, ty);
    if (!cornersCached(false)) {
        for (int i = 0; i < 4; ++i)
            corners_.hsv[i].setRgb16(stops[i].red, stops[i].green, stops[i].blue);
        corners_.hsvValid = true;
    }
    const HsvColor* c = corners_.hsv;
    const Rgb3 top = hsvEdgeToRgb(hsvEdge(c[0], c[1], tx, longArcs));
    const Rgb3 bottom = hsvEdgeToRgb(hsvEdge(c[2], c[3], tx, longArcs));
    const Rgb3 left = hsvEdgeToRgb(hsvEdge(c[0], c[2], ty, longArcs));
    const Rgb3 right = hsvEdgeToRgb(hsvEdge(c[1], c[3], ty, longArcs));
    uint16_t out[3];
    for (int k = 0; k < 3; ++k) {
        const float v = static_cast<float>(gradationChannel(static_cast<float>(bottom.c[k]) * ty
                                                           + static_cast<float>(top.c[k]) * (1.0f - ty)));
        out[k] = gradationChannel(
            (v + static_cast<float>(right.c[k]) * tx + static_cast<float>(left.c[k]) * (1.0f - tx)) * 0.5f);
    }
    return GradationRgb{out[0], out[1], out[2]};
}

// Mixes the four edge colours by inverse squared distance, so the nearest edge dominates, then
// swaps in a luma taken from the corners.
GradationRgb ToolGradation::evalCornersHls(int x, int y, bool longArcs)
{
    float tx, ty;
    cornerFractions(x, y, tx, ty);
    if (!cornersCached(true)) {
        for (int i = 0; i < 4; ++i) {
            const Hls h = hlsOf(stops[i]);
            corners_.hue[i] = h.hue;
            corners_.luma[i] = h.luma;
            corners_.chroma[i] = h.chroma;
        }
        corners_.hlsValid = true;
    }
    Hls c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = Hls{corners_.hue[i], corners_.luma[i], corners_.chroma[i]};
    const Rgb3 edges[4] = {
        hlsEdge(c[0], c[1], tx, longArcs),  // top
        hlsEdge(c[2], c[3], tx, longArcs),  // bottom
        hlsEdge(c[0], c[2], ty, longArcs),  // left
        hlsEdge(c[1], c[3], ty, longArcs),  // right
    };
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float dist[4] = {fy, lastY - fy, fx, lastX - fx};
    float sq[4];
    int onEdge = -1;
    for (int i = 0; i < 4; ++i) {
        sq[i] = dist[i] * dist[i];
        // A distance of 0 would divide by zero below, so such a pixel takes its edge's colour
        // directly. The first match wins: a corner pixel uses the top or bottom edge.
        if (onEdge < 0 && sq[i] == 0.0f)
            onEdge = i;
    }
    uint16_t mixed[3];
    if (onEdge >= 0) {
        for (int k = 0; k < 3; ++k)
            mixed[k] = static_cast<uint16_t>(edges[onEdge].c[k]);
    } else {
        // Scaling by the largest square cancels out in the division by sum. Distances 1, 3, 2, 2
        // give weights 9, 1, 2.25, 2.25 and a sum of 14.5, so the first edge counts about 62
        // percent.
        float m = sq[0];
        for (int i = 1; i < 4; ++i)
            m = sq[i] > m ? sq[i] : m;
        float w[4], sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            w[i] = m / sq[i];
            sum += w[i];
        }
        for (int k = 0; k < 3; ++k) {
            float acc = 0.0f;
            for (int i = 0; i < 4; ++i)
                acc += w[i] * static_cast<float>(edges[i].c[k]) / sum;
            mixed[k] = gradationChannel(acc);
        }
    }
    // Only hue and chroma are kept from the mix; the brightness follows the bilinear blend of the
    // corner lumas.
    uint16_t hue = 0, luma = 0, chroma = 0;
    rgbToHueSat(mixed[0], mixed[1], mixed[2], &hue, &luma, &chroma);
    const float bilinear = (1.0f - tx) * (1.0f - ty) * c[0].luma + tx * (1.0f - ty) * c[1].luma
                           + (1.0f - tx) * ty * c[2].luma + tx * ty * c[3].luma;
    GradationRgb out;
    hueSatToRgb(hue, gradationChannel(bilinear), chroma, &out.red, &out.green, &out.blue);
    return out;
}

// The low two bits pick one of four stops. The position plays no part, so the picture depends on
// the order in which pixels are asked for.
GradationRgb ToolGradation::evalCornersNoise()
{
    const GradationStop& s = stops[static_cast<size_t>(noise_.rand() & 3)];
    return GradationRgb{s.red, s.green, s.blue};
}

} // namespace QV
