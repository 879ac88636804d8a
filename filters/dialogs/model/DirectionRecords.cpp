/*
 * Brings stored direction records into the ranges their dialogs use. The sanitize overloads return
 * a corrected copy: angles wrap, other settings clamp, and the tag passes through unchanged.
 */
#include "filters/dialogs/model/DirectionRecords.h"

#include <algorithm>

namespace QV {

int32_t wrapAngle(int32_t n)
{
    // 359 - ((359 - n) mod 360) for negatives, in 64 bits so INT32_MIN stays defined.
    const int64_t v = n;
    // For example -90 gives 359 - 449 % 360 = 270, and -360 gives 0.
    if (v < 0)
        return static_cast<int32_t>(359 - (359 - v) % 360);
    return static_cast<int32_t>(v % 360);
}

FilterBlurParam sanitize(const FilterBlurParam& r)
{
    return {r.tag, wrapAngle(r.angle), std::clamp(r.width, 1, 99), std::clamp(r.density, 1, 9)};
}

FilterMirrageParam sanitize(const FilterMirrageParam& r)
{
    return {r.tag,
            wrapAngle(r.angle),
            std::clamp(r.width, 1, 99),
            std::clamp(r.density, 1, 9),
            std::clamp(r.count, 1, 9),
            std::clamp(r.condition, 0, 2)};
}

FilterMotionBlurParam sanitize(const FilterMotionBlurParam& r)
{
    return {r.tag, std::clamp(r.strength, 1, 100), wrapAngle(r.direction)};
}

// Reports an unlisted condition on the record as given; sanitize would already have clamped it.
bool withinLists(const FilterMirrageParam& r) { return r.condition >= 0 && r.condition <= 2; }

} // namespace QV
