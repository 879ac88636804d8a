#pragma once
// Brightness and contrast: records hold 1/256 steps (-256..256), the
// dialog shows per cent (-100..100).
#include <cstdint>

namespace QV::PercentScale {

// Steps as per cent, to the nearest whole number, halves away from zero.
int32_t toPercent(int32_t steps);
// Typed per cent (clamped to -100..100) as steps.
int32_t toSteps(int32_t percent);

} // namespace QV::PercentScale
