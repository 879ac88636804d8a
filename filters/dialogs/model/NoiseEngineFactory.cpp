/*
 * Each engineFor checks the pointer, then lets the matching accepts test the tag and any listed
 * values, and only then allocates an engine from the fields. Nothing is kept here, so the engine
 * belongs to whoever receives the pointer.
 */
#include "filters/dialogs/model/NoiseEngineFactory.h"

#include <algorithm>

#include "filters/engines/noise/FilterEdgeContrast.h"
#include "filters/engines/noise/FilterMedian.h"
#include "filters/engines/noise/FilterNoise.h"
#include "filters/engines/noise/FilterRoberts.h"
#include "filters/engines/noise/FilterScratchnoise.h"

namespace QV::NoiseEngineFactory {

bool accepts(const FilterOutlineSamplingParam& r) { return r.tag == FilterOutlineSamplingParam::kTag; }
bool accepts(const FilterOutlineEmphasisParam& r) { return r.tag == FilterOutlineEmphasisParam::kTag; }
// Both switches must be exactly 0 or 1; another nonzero value is refused, not read as on.
bool accepts(const FilterScratchnoiseParam& r)
{
    return r.tag == FilterScratchnoiseParam::kTag && (r.direction == 0 || r.direction == 1) &&
           (r.smoothing == 0 || r.smoothing == 1);
}
bool accepts(const FilterNoiseParam& r)
{
    return r.tag == FilterNoiseParam::kTag && r.colour >= 0 && r.colour <= 7;
}

Pinsel::Filter* engineFor(const FilterOutlineSamplingParam* r)
{
    // A method outside the list is plain differences (the engine's mapping).
    return r && accepts(*r) ? new FilterOutlineSamplingWithData(r->method) : nullptr;
}

Pinsel::Filter* engineFor(const FilterOutlineEmphasisParam* r)
{
    return r && accepts(*r) ? new FilterOutlineEmphasisWithData(r->strength) : nullptr;
}

Pinsel::Filter* engineFor(const FilterScratchnoiseParam* r)
{
    return r && accepts(*r) ? new FilterScratchnoiseWithData(r->direction, r->smoothing) : nullptr;
}

Pinsel::Filter* engineFor(const FilterNoiseParam* r)
{
    if (!r || !accepts(*r))
        return nullptr;
    // An out-of-range density is pulled to the nearest limit, while a colour outside 0..7 has
    // already been refused by accepts.
    return new FilterNoiseWithData(std::clamp(r->density, FilterNoiseParam::kMin, FilterNoiseParam::kMax), r->colour);
}

Pinsel::Filter* medianEngine() { return new FilterMedian(1, 3); }

} // namespace QV::NoiseEngineFactory
