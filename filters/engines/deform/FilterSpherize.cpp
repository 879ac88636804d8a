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

void FilterSpherizeWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    runQuarter(*this, engine, r, target, [&](int i, int j, int hw, int hh, RadialMapping::Vec<float>& o) {
        if (strength == 0 || !insideEllipse(i, j, hw, hh))
            return false;
        o = mapPoint(i, j, hw, hh);
        return true;
    });
}

} // namespace QV
