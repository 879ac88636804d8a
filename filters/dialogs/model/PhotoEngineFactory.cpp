#include "filters/dialogs/model/PhotoEngineFactory.h"

#include <algorithm>

#include "filters/engines/photo/FilterHandBlur.h"
#include "filters/engines/photo/FilterMirrage.h"
#include "filters/engines/photo/FilterMotionBlur.h"
#include "filters/engines/photo/FilterSoft.h"
#include "filters/engines/photo/FilterSolarization.h"

namespace QV::PhotoEngineFactory {

int32_t storedAngle(int64_t angle)
{
    // 64-bit: a record's angle may be any 32-bit value.
    return static_cast<int32_t>((((angle - 90) % 360) + 360) % 360);
}

int32_t centreWeight(int32_t density) { return 10 - std::clamp(density, 1, 9); }

bool accepts(const FilterSoftParam& r) { return r.tag == FilterSoftParam::kTag; }
bool accepts(const FilterBlurParam& r) { return r.tag == FilterBlurParam::kTag; }
bool accepts(const FilterMirrageParam& r)
{
    return r.tag == FilterMirrageParam::kTag && r.condition >= 0 && r.condition <= 2;
}
bool accepts(const FilterMotionBlurParam& r) { return r.tag == FilterMotionBlurParam::kTag; }
bool accepts(const FilterSolarizationParam& r)
{
    return r.tag == FilterSolarizationParam::kTag && (r.direction == 0 || r.direction == 1);
}

Pinsel::Filter* engineFor(const FilterSoftParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterSoftWithData(std::clamp(r->radius, 0, FilterSoft::maxRadius));
}

Pinsel::Filter* engineFor(const FilterBlurParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterBlurWithData(storedAngle(r->angle), std::clamp(r->width, 1, 99), centreWeight(r->density));
}

Pinsel::Filter* engineFor(const FilterMirrageParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    static const int modeOf[3] = {FilterMirrage::KeepAll, FilterMirrage::KeepBrighter, FilterMirrage::KeepDarker};
    return new FilterMirrageWithData(storedAngle(r->angle), std::clamp(r->width, 1, 99), centreWeight(r->density),
                                     std::clamp(r->count, 1, 9), modeOf[r->condition]);
}

Pinsel::Filter* engineFor(const FilterMotionBlurParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    const int64_t stored = FilterMotionBlur::storedAngleFor(r->direction);
    return new FilterMotionBlurWithData(static_cast<int32_t>(std::min<int64_t>(stored, INT32_MAX)),
                                        FilterMotionBlur::factorFor(r->strength));
}

Pinsel::Filter* engineFor(const FilterSolarizationParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterSolarizationWithData(r->direction);
}

} // namespace QV::PhotoEngineFactory
