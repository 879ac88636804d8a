// The blend loops in the build's own instruction set.
#include <cstring>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/kernels/BlendLoops.h"
#include "engine/tiles/simd/SimdLevel.h"

namespace QV {

const BlendLoops& blendLoops()
{
    return simdLevel() == SimdLevel::Avx2 ? simd_avx2::blendLoopsTable : simd_baseline::blendLoopsTable;
}

namespace simd_baseline {
#include "engine/bitmap/kernels/BlendLoopsBody.inc"
} // namespace simd_baseline

} // namespace QV
