// The summed form's loops in the 256-bit form. Only the loops below the
// target switch use its instructions; they run only after the processor
// reported them.
#include <cstddef>
#include <cstdint>

#include "filters/framework/QuarterLoops.h"
#include "engine/tiles/simd/Avx2Target.h"

#if TV_AVX2_TARGET
#include <immintrin.h>
TV_AVX2_BEGIN
#define TV_QUARTER_LOOPS_AVX2 1
#endif

namespace QV::simd_avx2 {
#include "filters/framework/QuarterLoopsBody.inc"
} // namespace QV::simd_avx2

#ifdef TV_QUARTER_LOOPS_AVX2
TV_AVX2_END
#endif
