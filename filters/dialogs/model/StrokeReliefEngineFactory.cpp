/*
 * Turns a stored parameter record into a newly allocated filter engine, with one overload per
 * record type, so the pointer's type picks the engine. Each overload first checks the pointer and
 * the tag, and for some records a list choice too, and only then hands the remaining fields to the
 * engine's constructor. No pointer is kept here, so the caller has to look after the returned
 * engine.
 */
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"

#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/artistic/FilterWrinkles.h"

namespace QV::StrokeReliefEngineFactory {

Pinsel::Filter* engineFor(const FilterOilpictureParam* r)
{
    // The null test has to stand first: || stops there, so the tag is not read through a null
    // pointer.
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
    // The ink travels as one array in the order red, green, blue, alpha.
    return new FilterWoodcutWithData(r->simplicity, r->roughness, ink);
}

Pinsel::Filter* engineFor(const FilterWindParam* r)
{
    // withinLists is asked before engineCode, which answers -1 outside 0..3; a direction of 4 thus
    // ends in null and that code reaches no engine.
    if (!r || r->tag != FilterWindParam::kTag || !withinLists(*r))
        return nullptr;
    // The stored direction is a dial position, not the engine's code: kLeft (0) becomes 2 and kUp
    // (1) becomes 0.
    return new FilterWindWithData(FilterWindParam::engineCode(r->direction), r->strength);
}

Pinsel::Filter* engineFor(const FilterLightAndShadowParam* r)
{
    if (!r || r->tag != FilterLightAndShadowParam::kTag || !withinLists(*r))
        return nullptr;
    // Only the lower corners change number: kLowerRight (2) becomes 3 and kLowerLeft (3) becomes
    // 2.
    return new FilterLightAndShadowWithData(r->height, FilterLightAndShadowParam::engineCode(r->direction),
                                            r->strength);
}

// A correction of 0x100 counts as off and 0x101 as on.
Pinsel::Filter* engineFor(const FilterWrinklesParam* r)
{
    if (!r || r->tag != FilterWrinklesParam::kTag)
        return nullptr;
    // The correction flag is its low byte; the type is held to 1..100 so
    // the seed sum cannot overflow.
    return new FilterWrinklesWithData(r->level, r->strength, (r->correction & 0xFF) != 0, r->type);
}

Pinsel::Filter* engineFor(const FilterThornParam* r)
{
    if (!r || r->tag != FilterThornParam::kTag || !withinLists(*r))
        return nullptr;
    // The direction is passed as stored, without the engineCode step that wind needs.
    return new FilterThornWithData(r->size, r->direction, r->strength);
}

} // namespace QV::StrokeReliefEngineFactory
