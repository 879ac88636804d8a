/*
 * Brings the zoom record's fields into range and tells whether its two list choices exist.
 */
#include "filters/dialogs/model/ZoomRecord.h"

#include <algorithm>

namespace QV {

FilterDashParam sanitize(const FilterDashParam& r)
{
    FilterDashParam s = r;
    s.strength = std::clamp(r.strength, 1, 100);
    s.clearRatio = std::clamp(r.clearRatio, 0, 100);
    s.precision = std::clamp(r.precision, 0, 2);
    s.shape = std::clamp(r.shape, 0, 1);
    // The clamped shape picks the range: shape 5 becomes 1, so an angle of 0 becomes 1.
    s.angle = s.shape == 1 ? std::clamp(r.angle, 1, 90) : std::clamp(r.angle, -45, 45);
    return s;
}

bool withinLists(const FilterDashParam& r)
{
    return r.precision >= 0 && r.precision <= 2 && r.shape >= 0 && r.shape <= 1;
}

} // namespace QV
