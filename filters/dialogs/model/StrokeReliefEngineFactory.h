#pragma once
// Records of the stroke and relief filters become engines: every field
// clamped to what its engine takes. Null for a missing record or one with
// another tag.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/ReliefRecords.h"

namespace QV::StrokeReliefEngineFactory {

Pinsel::Filter* engineFor(const FilterOilpictureParam* record);
Pinsel::Filter* engineFor(const FilterScratchParam* record);
Pinsel::Filter* engineFor(const FilterByLineParam* record);
Pinsel::Filter* engineFor(const FilterBumpyParam* record);
Pinsel::Filter* engineFor(const FilterWoodcutParam* record);

} // namespace QV::StrokeReliefEngineFactory
