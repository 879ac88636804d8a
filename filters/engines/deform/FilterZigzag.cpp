/*
 * Turns pixels about the centre by an angle that swings with distance and falls to zero at the
 * rim, so the ellipse joins its surroundings without a step.
 */
#include "filters/engines/deform/FilterZigzag.h"

#include <algorithm>

namespace QV {

void FilterZigzag::setParams(int a, int w)
{
    angle = std::clamp(a, -360, 360);
    waves = std::clamp(w, 1, 100);
}

RadialMapping::Vec<float> FilterZigzag::mapPoint(int i, int j, int hw, int hh) const
{
    return RadialMapping::rotatedOffset<float>(
        i, j, hw, hh, [&](double r, double R) { return RadialMapping::zigzagAngle(r, R, angle, waves); });
}

template class MappedDeformWithData<FilterZigzag, MappedRows::Ellipse>;

} // namespace QV
