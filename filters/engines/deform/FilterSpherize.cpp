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

void FilterSpherizeWithData::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    Rect r;
    if (!prepareDeform(*this, rect, r))
        return;
    const DeformTarget target{this, destinationPlanes.data(), destinationMaskPlane, channelCount};
    runQuarter(*this, engine, r, target, [&](int i, int j, int hw, int hh, RadialMapping::Vec<float>& o) {
        if (strength == 0 || !insideEllipse(i, j, hw, hh))
            return false;
        o = mapPoint(i, j, hw, hh);
        return true;
    });
}

} // namespace QV
