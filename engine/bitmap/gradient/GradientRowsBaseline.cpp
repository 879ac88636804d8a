// The gradient's row loops in the build's own instruction set.
#include <cmath>
#include <cstring>

#include "engine/bitmap/gradient/GradientRows.h"
#include "engine/tiles/simd/SimdLevel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace QV {

const GradientRowLoops& gradientRowLoops()
{
    return simdLevel() == SimdLevel::Avx2 ? simd_avx2::gradientRowLoopsTable : simd_baseline::gradientRowLoopsTable;
}

namespace simd_baseline {
#include "engine/bitmap/gradient/GradientRowsBody.inc"
} // namespace simd_baseline

} // namespace QV
