// The summed form's loops in the build's own instruction set.
#include <cstddef>
#include <cstdint>

#include "filters/framework/QuarterLoops.h"
#include "engine/tiles/simd/SimdLevel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QV {

const QuarterLoops& quarterLoops()
{
    return simdLevel() == SimdLevel::Avx2 ? simd_avx2::quarterLoopsTable : simd_baseline::quarterLoopsTable;
}

namespace simd_baseline {
#include "filters/framework/QuarterLoopsBody.inc"
} // namespace simd_baseline

} // namespace QV
