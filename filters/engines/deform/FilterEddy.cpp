/*
 * Limits the twist angle and rotates each pixel's offset by an angle that depends on its radius.
 */
#include "filters/engines/deform/FilterEddy.h"

#include <algorithm>

namespace QV {

void FilterEddy::setAngle(int a) { angle = std::clamp(a, -3600, 3600); }

RadialMapping::Vec<float> FilterEddy::mapPoint(int i, int j, int hw, int hh) const
{
    return RadialMapping::rotatedOffset<float>(
        i, j, hw, hh, [&](double r, double R) { return RadialMapping::eddyAngle(r, R, angle); });
}

// Instantiated here, where mapPoint's body is visible.
template class MappedDeformWithData<FilterEddy, MappedRows::Ellipse>;

} // namespace QV
