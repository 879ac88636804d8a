#include "filters/dialogs/model/StrokeReliefEngineFactory.h"

#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/artistic/FilterWoodcut.h"

namespace QV::StrokeReliefEngineFactory {

Pinsel::Filter* engineFor(const FilterOilpictureParam* r)
{
    if (!r || r->tag != FilterOilpictureParam::kTag)
        return nullptr;
    return new FilterOilpictureWithData(r->touch);
}

Pinsel::Filter* engineFor(const FilterScratchParam* r)
{
    if (!r || r->tag != FilterScratchParam::kTag)
        return nullptr;
    return new FilterScratchWithData(r->length);
}

Pinsel::Filter* engineFor(const FilterByLineParam* r)
{
    if (!r || r->tag != FilterByLineParam::kTag)
        return nullptr;
    return new FilterByLineWithData(r->length, r->divisions, r->baseAngle);
}

Pinsel::Filter* engineFor(const FilterBumpyParam* r)
{
    if (!r || r->tag != FilterBumpyParam::kTag)
        return nullptr;
    return new FilterBumpyWithData(r->degree, r->distance);
}

Pinsel::Filter* engineFor(const FilterWoodcutParam* r)
{
    if (!r || r->tag != FilterWoodcutParam::kTag)
        return nullptr;
    // Simplicity and roughness held to the dialog's 1..50: 0 would give bands
    // of no rows, a large roughness an overflowing threshold.
    const uint16_t ink[4] = {r->inkRed, r->inkGreen, r->inkBlue, r->inkAlpha};
    return new FilterWoodcutWithData(r->simplicity, r->roughness, ink);
}

} // namespace QV::StrokeReliefEngineFactory
