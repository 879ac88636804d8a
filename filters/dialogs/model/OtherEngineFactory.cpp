/*
 * Records are checked by accepts and then turned into newly allocated engines that the caller
 * takes over. Selector values outside their lists refuse the whole record, whereas radii, shifts,
 * scale and offset are clamped, so an extreme number still yields an engine. Custom kernel and
 * scroll engines are created empty and filled in before they are returned; the others take their
 * values in the constructor.
 */
#include "filters/dialogs/model/OtherEngineFactory.h"

#include <algorithm>

#include "filters/engines/other/FilterCustum.h"
#include "filters/engines/other/FilterInterlace.h"
#include "filters/engines/other/FilterMaxOfLight.h"
#include "filters/engines/other/FilterScroll.h"

namespace QV::OtherEngineFactory {

bool accepts(const FilterMaxOfLightParam& r) { return r.tag == FilterMaxOfLightParam::kTag; }
bool accepts(const FilterMinOfLightParam& r) { return r.tag == FilterMinOfLightParam::kTag; }
bool accepts(const FilterInterlaceParam& r)
{
    return r.tag == FilterInterlaceParam::kTag && (r.baseLine == 0 || r.baseLine == 1) &&
           (r.method == 0 || r.method == 1);
}
bool accepts(const FilterCustumParam& r) { return r.tag == FilterCustumParam::kTag; }
bool accepts(const FilterScrollParam& r)
{
    // The range test relies on None being the lowest and BackgroundColour the highest of the
    // engine's background values.
    return r.tag == FilterScrollParam::kTag && r.background >= FilterScroll::None &&
           r.background <= FilterScroll::BackgroundColour;
}

Pinsel::Filter* engineFor(const FilterMaxOfLightParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterMaxOfLightWithData(std::clamp(r->radius, 1, FilterMaxOfLight::MaxRadius));
}

Pinsel::Filter* engineFor(const FilterMinOfLightParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // Minimum shares the maximum filter's radius limit, so changing MaxRadius affects both.
    return new FilterMinOfLightWithData(std::clamp(r->radius, 1, FilterMaxOfLight::MaxRadius));
}

Pinsel::Filter* engineFor(const FilterInterlaceParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // The record lists average first, the engine copy first.
    const int method = r->method == 0 ? FilterInterlace::Average : FilterInterlace::Copy;
    return new FilterInterlaceWithData(r->baseLine, method);
}

Pinsel::Filter* engineFor(const FilterCustumParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    auto* e = new FilterCustumWithData();
    // Scale and offset are limited here, but the weights go to the engine as the record holds
    // them.
    e->configure(std::clamp(r->scale, FilterCustumParam::kScaleMin, FilterCustumParam::kScaleMax),
                 std::clamp(r->offset, FilterCustumParam::kOffsetMin, FilterCustumParam::kOffsetMax), r->weights);
    return e;
}

Pinsel::Filter* engineFor(const FilterScrollParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    auto* e = new FilterScrollWithData();
    // The limit is the same in both directions, so negative shifts keep their sign when clamped.
    e->dx = std::clamp(r->dx, -FilterScroll::MaxShift, FilterScroll::MaxShift);
    e->dy = std::clamp(r->dy, -FilterScroll::MaxShift, FilterScroll::MaxShift);
    // No clamp is needed, since accepts has already held this to the engine's range.
    e->background = r->background;
    // Both colours have four components, copied one by one.
    for (int i = 0; i < 4; ++i) {
        e->drawing[i] = r->drawing[i];
        e->backColour[i] = r->backColour[i];
    }
    return e;
}

} // namespace QV::OtherEngineFactory
