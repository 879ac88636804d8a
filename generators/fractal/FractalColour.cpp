/*
 * Turns an iteration count into a 16-bit colour. A call to at answers black for count 0, otherwise
 * scales the count by the colour step into t, and the colouring number decides whether t becomes a
 * hue for fromHsv or a mixing weight for blend. Both routes end in channel, which limits and
 * truncates the result. The object holds copied settings and at changes none of them, so pixels
 * can be asked for in any order.
 */
#include "generators/fractal/FractalColour.h"

#include <cmath>
#include <cstdlib>

#include "engine/tiles/colour/HsvColor.h"

namespace QV {

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

uint16_t channel(float v)
{
    // The negated test also catches NaN, which fails every comparison and so gives 0; converting
    // it to an integer would be undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(v);
}

FractalRgb blend(const uint16_t* from, const uint16_t* to, float u)
{
    // Weight 0 gives from and 1 gives to. The result is truncated, so halfway between 0 and 65535
    // is 32767.
    auto mix = [&](int k) {
        return channel((1.0f - u) * static_cast<float>(from[k]) + u * static_cast<float>(to[k]));
    };
    return FractalRgb{mix(0), mix(1), mix(2)};
}

} // namespace

// A maximum below 1 is raised to 1 because at divides by it and uses it as a modulus.
FractalColour::FractalColour(int colouring, int colourStep, int maxIterations, const FractalColours& colours)
    : colouring_(colouring), step_(colourStep), max_(maxIterations > 0 ? maxIterations : 1), colours_(colours)
{
}

FractalRgb FractalColour::fromHsv(float hue, float saturation, float value, bool rounded)
{
    const float h = HsvColor::wrapHue(hue);
    const float s = HsvColor::clampSaturation(saturation);
    const float v = HsvColor::clampValue(value);
    const float g = h / 60.0f;
    int k = static_cast<int>(g);
    // If the quotient reaches 6, the last sector still fits: its 6 - g is then 0, which is pure
    // red.
    if (k > 5)
        k = 5;
    float e[3];
    switch (k) {
    case 0: e[0] = 65535.0f; e[1] = 65535.0f * g; e[2] = 0.0f; break;
    case 1: e[0] = 65535.0f * (2.0f - g); e[1] = 65535.0f; e[2] = 0.0f; break;
    case 2: e[0] = 0.0f; e[1] = 65535.0f; e[2] = 65535.0f * (g - 2.0f); break;
    case 3: e[0] = 0.0f; e[1] = 65535.0f * (4.0f - g); e[2] = 65535.0f; break;
    case 4: e[0] = 65535.0f * (g - 4.0f); e[1] = 0.0f; e[2] = 65535.0f; break;
    default: e[0] = 65535.0f; e[1] = 0.0f; e[2] = 65535.0f * (6.0f - g); break;
    }
    uint16_t out[3];
    // Saturation and value play no part on this path, so it suits callers that want both at full,
    // as colouring 9 does.
    if (!rounded) {
        for (int i = 0; i < 3; ++i)
            out[i] = channel(e[i]);
        return FractalRgb{out[0], out[1], out[2]};
    }
    // Missing saturation lifts a component towards white, then value scales it towards black. Hue
    // 90 at full saturation and value has red 32767.5, which becomes 32768 here but 32767 on the
    // truncating path.
    for (int i = 0; i < 3; ++i)
        out[i] = channel((e[i] + (65535.0f - e[i]) * (1.0f - s / 100.0f)) * (v / 100.0f) + 0.5f);
    return FractalRgb{out[0], out[1], out[2]};
}

FractalRgb FractalColour::at(int column, int row, int width, int height, int count) const
{
    if (count == 0)
        return FractalRgb();
    const float t = static_cast<float>(count * step_) * 0.1f;
    const float fmax = static_cast<float>(max_);
    const int halfW = width / 2, halfH = height / 2;
    switch (colouring_) {
    case 0:
        return fromHsv(std::fmod(colours_.baseHue + t, 360.0f), 100.0f, 100.0f);
    case 1: {
        const double ddx = halfW - column, ddy = halfH - row;
        // Distance from the centre to the corner, truncated like dist so that a corner pixel gets
        // exactly 0 saturation. For 41 by 17 both are 21, the root of 20 * 20 + 8 * 8 cut to an
        // integer.
        const int reach = static_cast<int>(std::sqrt(double(halfW) * halfW + double(halfH) * halfH));
        const int dist = static_cast<int>(std::sqrt(ddx * ddx + ddy * ddy));
        // A one-pixel image has no reach: full saturation.
        const int sat = reach > 0 ? 100 - static_cast<int>(int64_t(dist) * 100 / reach) : 100;
        return fromHsv(std::fmod(colours_.baseHue + t, 360.0f), static_cast<float>(sat), 100.0f);
    }
    case 2:
    case 3: {
        float l = std::fmod(t, fmax) / fmax;
        if (colouring_ == 2) {
            // Folds the ramp into a triangle, so the cycle has no jump. With a maximum of 100, t =
            // 25 and t = 75 both give 0.5 and t = 50 gives 1.
            l = 2.0f * std::fmod(t, fmax) / fmax;
            if (l > 1.0f)
                l = 2.0f - l;
        }
        return blend(colours_.colour2, colours_.colour1, l);
    }
    case 4: {
        static const uint16_t white[3] = {0xFFFF, 0xFFFF, 0xFFFF};
        static const uint16_t black[3] = {0, 0, 0};
        const float a = std::fmod(t, fmax) * 360.0f / fmax;
        int q = static_cast<int>(a / 90.0f);
        if (q > 3)
            q = 3;
        if (q < 0)
            q = 0;
        // Position inside the quarter. With a maximum of 100, t = 25 gives a = 90, so q is 1 and u
        // is 0: colour 1 unmixed.
        const float u = (a - 90.0f * static_cast<float>(q)) / 90.0f;
        switch (q) {
        case 0: return blend(white, colours_.colour1, u);
        case 1: return blend(colours_.colour1, black, u);
        case 2: return blend(black, colours_.colour2, u);
        default: return blend(colours_.colour2, white, u);
        }
    }
    case 5:
        // The sine swings the hue between -360 and 360, and fromHsv wraps the negative half. An
        // angle of 30 degrees gives hue 180.
        return fromHsv(std::sin(t * 360.0f / fmax * kDegToRad) * 360.0f, 100.0f, 100.0f);
    case 6:
        return fromHsv(std::sin(std::fmod(t * t * 360.0f / fmax, 360.0f) * kDegToRad) * 360.0f, 100.0f, 100.0f);
    case 7:
    case 8: {
        // Half the longer side is the distance over which the hue makes one full turn. Colouring 7
        // measures by the larger axis distance, giving square rings, and 8 by the straight line,
        // giving round ones. A one-pixel image has m = 0 and keeps ring at 0.
        const int m = (width > height ? width : height) / 2;
        float ring = 0.0f;
        if (m > 0) {
            if (colouring_ == 7) {
                const int ax = std::abs(halfW - column), ay = std::abs(halfH - row);
                ring = static_cast<float>(ay > ax ? ay : ax) * 360.0f / static_cast<float>(m);
            } else {
                const float fx = static_cast<float>(halfW - column), fy = static_cast<float>(halfH - row);
                ring = std::sqrt(fx * fx + fy * fy) * 360.0f / static_cast<float>(m);
            }
        }
        return fromHsv(std::fmod(t + ring, 360.0f), 100.0f, 100.0f);
    }
    case 9: {
        float angle = std::atan2(static_cast<float>(halfH - row), static_cast<float>(halfW - column)) / kDegToRad;
        if (angle < 0.0f)
            angle += 360.0f;
        return fromHsv(std::fmod(t + angle, 360.0f), 100.0f, 100.0f, false);
    }
    default:
        return FractalRgb();
    }
}

} // namespace QV
