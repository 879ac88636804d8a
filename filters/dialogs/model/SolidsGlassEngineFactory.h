#pragma once
// The 3D geometry, stained-glass and stereogram records become engines,
// each field clamped as its filter takes it. Null for a missing record or
// one with another tag.
#include <memory>

#include "engine/tools/Filter.h"
#include "filters/dialogs/model/Geometry3DRecord.h"
#include "filters/dialogs/model/StainedGlassRecord.h"
#include "filters/dialogs/model/StereoviewBlock.h"
#include "filters/engines/patterns/StereoPattern.h"

namespace QV::SolidsGlassEngineFactory {

Pinsel::Filter* engineFor(const Filter3DGeometryParam* record);
Pinsel::Filter* engineFor(const FilterStainedGlassParam* record);
// The pattern texture needs the picture read from the record's file; null
// also when it is missing or empty, so that nothing runs.
Pinsel::Filter* engineFor(const FilterStereoviewParam* record, std::shared_ptr<const StereoPattern> pattern);

} // namespace QV::SolidsGlassEngineFactory
