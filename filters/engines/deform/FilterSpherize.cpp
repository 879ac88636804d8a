/*
 * Bulges or pinches an ellipse by giving each quarter pixel a new distance from the centre, which
 * the inherited render mirrors into the other quarters.
 */
#include "filters/engines/deform/FilterSpherize.h"

#include <algorithm>

#include "filters/engines/deform/DeformRows.h"

namespace QV {

void FilterSpherize::setParams(int s, int k)
{
    shape = s;
    strength = std::clamp(k, -100, 100);
}

RadialMapping::Vec<float> FilterSpherize::mapPoint(int i, int j, int hw, int hh) const
{
    return RadialMapping::radialOffset<float>(
        i, j, hw, hh, [&](double r, double R) { return RadialMapping::spherizeDistance(shape, strength, r / R, R); });
}

bool FilterSpherize::moves(int i, int j, int hw, int hh) const
{
    // All three profiles leave distances unchanged at strength 0, so the mapping can be skipped.
    return strength != 0 && insideEllipse(i, j, hw, hh);
}

template class MappedDeformWithData<FilterSpherize, MappedRows::Quarter>;

} // namespace QV
