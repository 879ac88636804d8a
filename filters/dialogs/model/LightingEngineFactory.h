#pragma once
// The lighting, kaleidoscope and line-gradation records become engines.
// Null for a missing record or one with another tag. The lights keep
// their stored pixel fields; only values beyond their ranges (from a
// macro or the store) are held to them.
#include <cstdint>

#include "engine/tools/Filter.h"
#include "filters/dialogs/model/KaleidoscopeRecord.h"
#include "filters/dialogs/model/LightingBlock.h"
#include "filters/dialogs/model/LineGradationRecord.h"
#include "filters/engines/lighting/LightSource.h"

namespace QV::LightingEngineFactory {

inline constexpr int32_t kPixelLimit = 1 << 20;

// The engine's light of a record; the ambient's size is its spread angle.
LightSource lightFor(const LightSourceParam& record, bool ambient);

Pinsel::Filter* engineFor(const FilterLightingParam* block);
Pinsel::Filter* engineFor(const FilterKaleidoscopeParam* record);
Pinsel::Filter* engineFor(const FilterLineGradationParam* record);

} // namespace QV::LightingEngineFactory
