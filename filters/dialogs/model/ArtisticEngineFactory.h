#pragma once
// Records become engines: each field clamped as its filter takes it. Null
// for a missing record or one with another tag.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/ArtisticRecords.h"

namespace QV::ArtisticEngineFactory {

Pinsel::Filter* engineFor(const FilterEmbossParam* record);
Pinsel::Filter* engineFor(const FilterDiffusionParam* record);

} // namespace QV::ArtisticEngineFactory
