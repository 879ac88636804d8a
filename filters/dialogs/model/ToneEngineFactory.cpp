/*
 * Builds two-tone and posterise engines from their records; accepts refuses a wrong tag or method,
 * while the numeric amounts are clamped instead of refused.
 */
#include "filters/dialogs/model/ToneEngineFactory.h"

#include <algorithm>

#include "filters/engines/tone/FilterNichi.h"
#include "filters/engines/tone/FilterPostalization.h"

namespace QV::ToneEngineFactory {

bool accepts(const FilterNichiParam& r)
{
    return r.tag == FilterNichiParam::kTag && r.method >= FilterNichi::Threshold && r.method <= FilterNichi::LastPattern;
}

bool accepts(const FilterPostalizationParam& r) { return r.tag == FilterPostalizationParam::kTag; }

Pinsel::Filter* engineFor(const FilterNichiParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    auto* e = new FilterNichiWithData();
    e->method = r->method;
    // Multiplying by 257 spreads an 8-bit level over 16 bits: 128 becomes 32896, and the limit 254
    // becomes 65278.
    e->threshold = std::clamp(r->level, 1, 254) * 257;
    return e;
}

Pinsel::Filter* engineFor(const FilterPostalizationParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    return new FilterPostalizationWithData(std::clamp(r->levels, 2, 255));
}

} // namespace QV::ToneEngineFactory
