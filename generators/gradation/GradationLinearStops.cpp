// The multi-colour type: a straight gradation through positioned stops,
// its axis turned by the direction angle.
#include <cmath>

#include "generators/gradation/ToolGradation.h"

namespace QV {

namespace {

constexpr float kOver45 = static_cast<float>(0.022222222222222223);

// Distance from (x, y) to the reference line y = n x + b along the line of
// slope m through the point.
float axisDistance(float x, float y, float m, float n, float b)
{
    const float px = (b - (y - m * x)) / (m - n);
    const float py = n * px + b;
    return std::sqrt((py - y) * (py - y) + (px - x) * (px - x));
}

} // namespace

GradationRgb ToolGradation::evalLinearStops(int x, int y)
{
    const float w = static_cast<float>(width - 1);
    const float h = static_cast<float>(height - 1);
    lastY = h;
    // The editor accepts -179..179; anything else would leave the octants.
    int theta = param1;
    if (theta > 179)
        theta = 179;
    if (theta < -179)
        theta = -179;
    float d, len;
    if (theta == 0) {
        d = static_cast<float>(x);
        len = w;
    } else if (w <= 0.0f || h <= 0.0f) {
        // One-pixel sides leave no direction: the pixel takes the first stop.
        d = 0.0f;
        len = 0.0f;
    } else {
        const int tp = theta > 0 ? theta : theta + 180;
        const int k = tp / 45;
        const float ftp = static_cast<float>(tp);
        float m;
        switch (k) {
        case 0: m = h * (ftp * kOver45) / w; break;
        case 1: m = h / (w * ((90.0f - ftp) * kOver45)); break;
        case 2: {
            const float s = (ftp - 90.0f) * kOver45;
            m = s == 0.0f ? -100.0f * h : -h / (w * s);
            break;
        }
        default: m = -h * ((180.0f - ftp) * kOver45) / w; break;
        }
        const float n = -1.0f / m;
        const float b = k < 2 ? 0.0f : -n * w;
        d = axisDistance(static_cast<float>(x), static_cast<float>(y), m, n, b);
        len = k < 2 ? axisDistance(w, h, m, n, b) : axisDistance(0.0f, h, m, n, b);
        if (theta < 0)
            d = len - d;
    }
    if (!std::isfinite(d) || !std::isfinite(len)) {
        d = 0.0f;
        len = 0.0f;
    }
    lastX = len;

    const int count = static_cast<int>(stops.size());
    int upper = count - 1;
    for (int i = 0; i < count - 1; ++i) {
        if (static_cast<float>(stops[i].position) * len * 0.001f > d) {
            upper = i;
            break;
        }
    }
    if (upper == 0)
        upper = 1;
    const GradationStop& lo = stops[upper - 1];
    const GradationStop& hi = stops[upper];
    const float pl = static_cast<float>(lo.position) * len * 0.001f;
    const float pu = static_cast<float>(hi.position) * len * 0.001f;
    const float t = pu != pl ? (d - pl) / (pu - pl) : d - pl;
    auto mix = [&](uint16_t GradationStop::*ch) {
        return gradationChannel((1.0f - t) * static_cast<float>(lo.*ch) + t * static_cast<float>(hi.*ch));
    };
    return GradationRgb{mix(&GradationStop::red), mix(&GradationStop::green), mix(&GradationStop::blue)};
}

} // namespace QV
