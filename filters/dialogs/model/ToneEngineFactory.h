#pragma once
// Records of two-tone and posterise become engines: every field checked or
// clamped as the engine takes it. Null for a missing record, another tag or
// a refused value.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/ToneRecords.h"

namespace QV::ToneEngineFactory {

// Whether a record would build an engine (what SetParam accepts).
bool accepts(const FilterNichiParam& r);
bool accepts(const FilterPostalizationParam& r);

Pinsel::Filter* engineFor(const FilterNichiParam* record);
Pinsel::Filter* engineFor(const FilterPostalizationParam* record);

} // namespace QV::ToneEngineFactory
