#include "filters/engines/deform/FilterRipple.h"

#include <algorithm>

#include "filters/engines/deform/DeformRows.h"

namespace QV {

void FilterRipple::setParams(int w, int a, int p, bool inside)
{
    waves = std::clamp(w, 1, 30);
    amplitude = std::clamp(a, 1, 100);
    phase = p;
    insideOnly = inside ? 1 : 0;
}

RadialMapping::Vec<float> FilterRipple::mapPoint(int i, int j, int hw, int hh) const
{
    return RadialMapping::radialOffset<float>(i, j, hw, hh, [&](double r, double R) {
        return RadialMapping::rippleDistance(r, R, waves, amplitude, phase, insideOnly != 0);
    });
}

void FilterRippleWithData::renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target)
{
    runQuarter(*this, engine, r, target, [&](int i, int j, int hw, int hh, RadialMapping::Vec<float>& o) {
        if (insideOnly && !insideEllipse(i, j, hw, hh))
            return false;
        o = mapPoint(i, j, hw, hh);
        return true;
    });
}

} // namespace QV
