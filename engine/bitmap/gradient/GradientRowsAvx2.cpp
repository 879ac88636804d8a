// The gradient's row loops in the 256-bit form. Only the loops below the
// target switch use its instructions; they run only after the processor
// reported them.
#include <cmath>
#include <cstring>

#include "engine/bitmap/gradient/GradientRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#pragma GCC push_options
#pragma GCC target("avx2")
#define TV_GRADIENT_ROWS_AVX2 1
#endif

namespace QV::simd_avx2 {
#include "engine/bitmap/gradient/GradientRowsBody.inc"
} // namespace QV::simd_avx2

#ifdef TV_GRADIENT_ROWS_AVX2
#pragma GCC pop_options
#endif
