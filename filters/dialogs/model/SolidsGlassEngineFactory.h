#pragma once
// The 3D geometry and stained-glass records become engines, each field
// clamped as its filter takes it. Null for a missing record or one with
// another tag.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/Geometry3DRecord.h"
#include "filters/dialogs/model/StainedGlassRecord.h"

namespace QV::SolidsGlassEngineFactory {

Pinsel::Filter* engineFor(const Filter3DGeometryParam* record);
Pinsel::Filter* engineFor(const FilterStainedGlassParam* record);

} // namespace QV::SolidsGlassEngineFactory
