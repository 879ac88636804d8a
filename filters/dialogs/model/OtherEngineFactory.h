#pragma once
// Records of brightness maximum and minimum, interlace, the custom kernel
// and scroll become engines. Null for a missing record, another tag or a
// refused value.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/CustomKernelRecord.h"
#include "filters/dialogs/model/ToneRecords.h"

namespace QV::OtherEngineFactory {

bool accepts(const FilterMaxOfLightParam& r);
bool accepts(const FilterMinOfLightParam& r);
bool accepts(const FilterInterlaceParam& r);
bool accepts(const FilterCustumParam& r);
bool accepts(const FilterScrollParam& r);

Pinsel::Filter* engineFor(const FilterMaxOfLightParam* record);
Pinsel::Filter* engineFor(const FilterMinOfLightParam* record);
Pinsel::Filter* engineFor(const FilterInterlaceParam* record);
Pinsel::Filter* engineFor(const FilterCustumParam* record);
Pinsel::Filter* engineFor(const FilterScrollParam* record);

} // namespace QV::OtherEngineFactory
