#pragma once
// The engines the colour-adjustment commands build from their records.
#include <cstdint>

#include "filters/dialogs/model/ColorBalanceRecord.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance3.h"

namespace QV {

// A balance amount from the dialog's per cent: trunc(v * 256 / 100),
// limited to the engine's -256..256.
int32_t balanceAmount(int32_t percent);

// Tone range 0..2 as given, anything else the midtones; amounts red,
// green, blue from cyan-red, magenta-green, yellow-blue.
Pinsel::FilterColorBrance3* colorBalanceEngine(const FilterColorBalanceParam& r);

// Contrast and brightness as given, limited to -256..256.
Pinsel::FilterBrightContrast* contrastEngine(const FilterContrastParam& r);

} // namespace QV
