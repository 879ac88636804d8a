#pragma once
// Records of the edge and noise filters become engines. Null for a missing
// record, another tag or a refused value.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/ToneRecords.h"

namespace QV::NoiseEngineFactory {

bool accepts(const FilterOutlineSamplingParam& r);
bool accepts(const FilterOutlineEmphasisParam& r);
bool accepts(const FilterScratchnoiseParam& r);
bool accepts(const FilterNoiseParam& r);

Pinsel::Filter* engineFor(const FilterOutlineSamplingParam* record);
Pinsel::Filter* engineFor(const FilterOutlineEmphasisParam* record);
Pinsel::Filter* engineFor(const FilterScratchnoiseParam* record);
Pinsel::Filter* engineFor(const FilterNoiseParam* record);
// Noise removal has no record: the fixed 3 x 3 median.
Pinsel::Filter* medianEngine();

} // namespace QV::NoiseEngineFactory
