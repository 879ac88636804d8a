#pragma once
// Records of the photo filters become engines: every field checked or
// clamped as its filter takes it. Null for a missing record, another tag or
// a refused value.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/DirectionRecords.h"
#include "filters/dialogs/model/LightRecords.h"
#include "filters/dialogs/model/RadiusRecords.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/dialogs/model/ZoomRecord.h"

namespace QV::PhotoEngineFactory {

// The angle of camera shake and mirage, turned by -90 into 0..359.
int32_t storedAngle(int64_t angle);
// The copies' weight against the centre, in tenths.
int32_t centreWeight(int32_t density);
// The zoom's kind: circular for shape 1, else twist when the angle is not 0.
int32_t dashKind(int32_t shape, int32_t angle);

// Whether a record would build an engine (what SetParam accepts).
bool accepts(const FilterSoftParam& r);
bool accepts(const FilterBlurParam& r);
bool accepts(const FilterMirrageParam& r);
bool accepts(const FilterMotionBlurParam& r);
bool accepts(const FilterSolarizationParam& r);
bool accepts(const FilterDashParam& r);
bool accepts(const FilterLensFlareParam& r);
bool accepts(const FilterCrossLightParam& r);

Pinsel::Filter* engineFor(const FilterSoftParam* record);
Pinsel::Filter* engineFor(const FilterBlurParam* record);
Pinsel::Filter* engineFor(const FilterMirrageParam* record);
Pinsel::Filter* engineFor(const FilterMotionBlurParam* record);
Pinsel::Filter* engineFor(const FilterSolarizationParam* record);
Pinsel::Filter* engineFor(const FilterDashParam* record);
Pinsel::Filter* engineFor(const FilterLensFlareParam* record);
Pinsel::Filter* engineFor(const FilterCrossLightParam* record);

} // namespace QV::PhotoEngineFactory
