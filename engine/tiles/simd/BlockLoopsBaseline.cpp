// The block loops in the build's own instruction set.
#include <cstring>

#include "engine/tiles/Arith16.h"
#include "engine/tiles/Primitives.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/simd/BlockLoops.h"
#include "engine/tiles/simd/SimdLevel.h"

namespace QV {

const BlockLoops& blockLoops()
{
    return simdLevel() == SimdLevel::Avx2 ? simd_avx2::blockLoopsTable : simd_baseline::blockLoopsTable;
}

namespace simd_baseline {
#include "engine/tiles/simd/BlockLoopsBody.inc"
} // namespace simd_baseline

} // namespace QV
