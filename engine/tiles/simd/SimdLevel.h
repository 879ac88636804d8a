#pragma once
// The vector form the whole-tile loops run in, chosen once from the
// processor: the 256-bit form where the processor has it, the 128-bit
// baseline otherwise. TV_SIMD=sse2 in the environment forces the baseline.
// Every form gives the same samples; only the speed differs.
namespace QV {

enum class SimdLevel : int {
    Baseline = 0,
    Avx2 = 1,
};

// The form in use.
SimdLevel simdLevel();
// True when the processor runs the 256-bit form.
bool simdAvx2Supported();
// Switches the form (tests and benchmarks compare them); a form the
// processor lacks falls back to the baseline. Not to be called while
// another thread composes.
void setSimdLevel(SimdLevel level);
// The start-up choice again (processor and environment).
void resetSimdLevel();

} // namespace QV
