/*
 * Fills in the derived fields of a light record: two angles and four pixel sizes. DeriveLight
 * first works in thumbnail pixels, then multiplies by the scale to the work size and truncates.
 */
#include "filters/engines/lighting/LightDerivation.h"

#include <cmath>
#include <cstdint>

#include "filters/engines/common/FilterAngles.h"

namespace QV {

namespace {

// A float product truncated towards zero, held to the int range.
int32_t truncated(float v)
{
    // Only NaN differs from itself. The limits below are the largest float under 2^31 and -2^31;
    // converting anything beyond them would be undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

float degrees(double radians)
{
    double d = radians == 0.0 ? 0.0 : FilterAngles::radiansToDegrees(radians);
    // atan2 gives negative angles for half of the circle: -90 becomes 270.
    if (d < 0.0)
        d += 360.0;
    return static_cast<float>(d);
}

} // namespace

void DeriveLight(LightSourceParam& l, const LightPanelScale& p)
{
    const int64_t R = p.reference, half = p.panelSide / 2;
    const int64_t px = half + R * l.x / 1000, py = half - R * l.y / 1000;
    const int64_t tx = half + R * l.targetX / 1000, ty = half - R * l.targetY / 1000;
    // Panel y grows downwards, so dy is taken the other way round to point up. Tilt is 0 with the
    // target straight below, and azimuth is 0 towards +y and 90 towards +x.
    const double dx = static_cast<double>(tx - px), dy = static_cast<double>(py - ty);
    const double hz = static_cast<double>(R * l.height / 1000);
    l.tilt = degrees(std::atan2(std::sqrt(dx * dx + dy * dy), hz));
    l.azimuth = degrees(std::atan2(dx, dy));
    l.xPixels = truncated(static_cast<float>(R * l.x / 1000) * p.scale);
    l.yPixels = truncated(static_cast<float>(R * l.y / 1000) * p.scale);
    l.heightPixels = truncated(static_cast<float>(R * l.height / 1000) * p.scale);
    // The division drops its fraction before scaling: width 7 of diagonal 180 is 12, and 30 at
    // scale 2.5.
    l.bandWidthPixels = truncated(static_cast<float>(static_cast<int64_t>(l.bandWidth) * p.diagonal / 100) * p.scale);
}

} // namespace QV
