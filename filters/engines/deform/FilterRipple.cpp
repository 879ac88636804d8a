/*
 * Moves pixels along their radius by a sine of the distance from the centre; the inherited quarter
 * render asks moves first and calls mapPoint only for pixels that pass.
 */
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

bool FilterRipple::moves(int i, int j, int hw, int hh) const
{
    // With insideOnly the wave also fades to zero at the rim, so moved pixels meet the untouched
    // ones without a step.
    return !insideOnly || insideEllipse(i, j, hw, hh);
}

template class MappedDeformWithData<FilterRipple, MappedRows::Quarter>;

} // namespace QV
