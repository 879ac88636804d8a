#pragma once
// Records become deformation engines, every field clamped to what the
// engine and the dialog take. Null for a missing record, another tag or a
// code outside its list.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/CurveRecords.h"
#include "filters/dialogs/model/GlassRecord.h"
#include "filters/dialogs/model/ShakeRecord.h"

namespace QV::DeformEngineFactory {

// The record's spherize shape (0 normal, 1 flat, 2 fish-eye) as the
// engine's code (0 sphere, 1 fish-eye, 2 flat); -1 for none.
int spherizeShapeCode(int recordShape);
// The record's quarter-ripple corner (0 top left, 1 bottom left, 2 top
// right, 3 bottom right) as the engine's; -1 for none.
int quarterCornerCode(int recordCorner);

Pinsel::Filter* engineFor(const CurveSpherizeParam* record);
Pinsel::Filter* engineFor(const CurveRippleParam* record);
Pinsel::Filter* engineFor(const CurveRippleQuarterParam* record);
Pinsel::Filter* engineFor(const CurveZigzagParam* record);
Pinsel::Filter* engineFor(const CurveEddyParam* record);
Pinsel::Filter* engineFor(const CurvePipeParam* record);
Pinsel::Filter* engineFor(const CurveRasterParam* record);
// The current sub-type's record of the set.
Pinsel::Filter* engineFor(const CurveRecordSet& records, int32_t tag);
Pinsel::Filter* engineFor(const FilterShakeParam* record);
Pinsel::Filter* engineFor(const FilterGlassParam* record);

} // namespace QV::DeformEngineFactory
