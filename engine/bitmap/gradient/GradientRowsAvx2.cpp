// The gradient's row loops in the 256-bit form. Only the loops below the
// target switch use its instructions; they run only after the processor
// reported them.
#include <cmath>
#include <cstring>

#include "engine/bitmap/gradient/GradientRows.h"
#include "engine/tiles/simd/Avx2Target.h"

#if TV_AVX2_TARGET
#include <immintrin.h>
TV_AVX2_BEGIN
#define TV_GRADIENT_ROWS_AVX2 1
#endif

namespace QV::simd_avx2 {
#include "engine/bitmap/gradient/GradientRowsBody.inc"
} // namespace QV::simd_avx2

#ifdef TV_GRADIENT_ROWS_AVX2
TV_AVX2_END
#endif
