#pragma once
// Records of the stroke and relief filters become engines: every field
// clamped to what its engine takes. Null for a missing record or one with
// another tag.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/ReliefRecords.h"
#include "filters/dialogs/model/WindShadowRecords.h"

namespace QV::StrokeReliefEngineFactory {

Pinsel::Filter* engineFor(const FilterOilpictureParam* record);
Pinsel::Filter* engineFor(const FilterScratchParam* record);
Pinsel::Filter* engineFor(const FilterByLineParam* record);
Pinsel::Filter* engineFor(const FilterBumpyParam* record);
Pinsel::Filter* engineFor(const FilterWoodcutParam* record);
// Null too for a direction or type outside its list.
Pinsel::Filter* engineFor(const FilterWindParam* record);
Pinsel::Filter* engineFor(const FilterLightAndShadowParam* record);
Pinsel::Filter* engineFor(const FilterWrinklesParam* record);
Pinsel::Filter* engineFor(const FilterThornParam* record);

} // namespace QV::StrokeReliefEngineFactory
