/*
 * Builds the emboss or diffusion filter for a record; the record's type picks the overload, and
 * each engine is a new heap object handed over as a raw pointer.
 */
#include "filters/dialogs/model/ArtisticEngineFactory.h"

#include "filters/engines/artistic/FilterDiffusion.h"
#include "filters/engines/artistic/FilterEmboss.h"

namespace QV::ArtisticEngineFactory {

Pinsel::Filter* engineFor(const FilterEmbossParam* r)
{
    if (!r || r->tag != FilterEmbossParam::kTag)
        return nullptr;
    return new FilterEmbossWithData(r->direction);
}

Pinsel::Filter* engineFor(const FilterDiffusionParam* r)
{
    if (!r || r->tag != FilterDiffusionParam::kTag)
        return nullptr;
    return new FilterDiffusionWithData(r->strength);
}

} // namespace QV::ArtisticEngineFactory
