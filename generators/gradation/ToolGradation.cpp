/*
 * Turns a pixel position into a colour by dispatching on the gradation type. colorAt checks the
 * type and the stop count once, so a missing type or a short stop list gives black before an
 * evaluator runs.
 */
#include "generators/gradation/ToolGradation.h"

namespace QV {

uint16_t gradationChannel(float v)
{
    // The negated test also catches a NaN, which fails the comparison and must not reach the
    // integer cast.
    if (!(v > 0.0f))
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(v);
}

int ToolGradation::minimumStops(int t)
{
    if (t >= CornersRgb && t <= CornersNoise)
        return 4;
    if (t >= Spiral && t <= LinearStops)
        return 2;
    return 0;
}

void ToolGradation::restartNoise(uint64_t pixels)
{
    noise_.srand(1);
    noise_.discard(pixels);
}

void ToolGradation::cornerFractions(int x, int y, float& tx, float& ty)
{
    lastX = static_cast<float>(width - 1);
    lastY = static_cast<float>(height - 1);
    // Dividing by the last index makes the far edge exactly 1: column 50 of 101 gives 0.5.
    tx = lastX > 0.0f ? static_cast<float>(x) / lastX : 0.0f;
    ty = lastY > 0.0f ? static_cast<float>(y) / lastY : 0.0f;
}

GradationRgb ToolGradation::colorAt(int x, int y)
{
    const int need = minimumStops(type);
    if (need == 0 || static_cast<int>(stops.size()) < need)
        return GradationRgb();
    switch (type) {
    case CornersRgb: return evalCornersRgb(x, y);
    case CornersHsvShort: return evalCornersHsv(x, y, false);
    case CornersHsvLong: return evalCornersHsv(x, y, true);
    case CornersHlsShort: return evalCornersHls(x, y, false);
    case CornersHlsLong: return evalCornersHls(x, y, true);
    case CornersNoise: return evalCornersNoise();
    case LinearStops: return evalLinearStops(x, y);
    default: return evalTwoColour(x, y);
    }
}

} // namespace QV
