// The two-colour types: an angular ramp from colour B to colour A around
// the centre, its seam turned by a shift that depends on the radius.
#include <cmath>

#include "generators/gradation/ToolGradation.h"

namespace QV {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = static_cast<float>(0.01745329277777778);

} // namespace

GradationRgb ToolGradation::evalTwoColour(int x, int y)
{
    lastX = static_cast<float>(width - 1);
    lastY = static_cast<float>(height - 1);
    const float cx = lastX * 0.5f;
    const float cy = lastY * 0.5f;
    const float dx = static_cast<float>(x) - cx;
    const float dy = cy - static_cast<float>(y);
    float a = std::atan2(dx, dy) * 180.0f / kPi;
    if (a < 0.0f)
        a += 360.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float bigR = cx > cy ? cx : cy;
    // A single pixel has no rim: its radius fraction counts as 0.
    const float q = bigR > 0.0f ? r / bigR : 0.0f;

    float s = 0.0f;
    switch (type) {
    case Spiral:
        s = bigR > 0.0f ? static_cast<float>(param1) * r / bigR : 0.0f;
        break;
    case ReversingSpiral: {
        const float s0 = bigR > 0.0f ? static_cast<float>(param1) * 360.0f * r / bigR : 0.0f;
        const float turn = static_cast<float>(param2) * 360.0f;
        // The parity of the truncated quotient, without a conversion that
        // could overflow; no turn length means no reversal.
        const float k = turn != 0.0f ? std::trunc(s0 / turn) : 0.0f;
        s = std::fmod(k, 2.0f) != 0.0f ? -s0 : s0;
        break;
    }
    case SteppedRings: {
        const int ring = param2 > 0 ? static_cast<int>(r) / param2 : 0;
        s = static_cast<float>(static_cast<int64_t>(param1) * ring);
        break;
    }
    case SineSpiral:
        s = static_cast<float>(param2) * 3.6f * q
            * std::sin(static_cast<float>(param1) * 180.0f * q * kDegToRad);
        break;
    default:
        break;
    }
    float u = std::fmod(a - s, 360.0f) / 360.0f;
    if (u < 0.0f)
        u += 1.0f;
    if (!std::isfinite(u))
        u = 0.0f;
    const GradationStop& ca = stops[0];
    const GradationStop& cb = stops[1];
    auto mix = [&](uint16_t GradationStop::*ch) {
        return gradationChannel(static_cast<float>(ca.*ch) * u + static_cast<float>(cb.*ch) * (1.0f - u));
    };
    return GradationRgb{mix(&GradationStop::red), mix(&GradationStop::green), mix(&GradationStop::blue)};
}

} // namespace QV
