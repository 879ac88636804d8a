// The block loops in the 256-bit form. Only the functions defined below the
// target switch use its instructions: the shared arithmetic is included
// before it, so no inline function of another file is emitted in this form
// (which the linker could pick for callers on any processor). The loops run
// only after the processor reported the instructions.
#include <cstring>

#include "engine/tiles/Arith16.h"
#include "engine/tiles/Primitives.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/simd/BlockLoops.h"
#include "engine/tiles/simd/Avx2Target.h"

#if TV_AVX2_TARGET
TV_AVX2_BEGIN
#define TV_BLOCK_LOOPS_AVX2 1
#endif

namespace QV::simd_avx2 {
#include "engine/tiles/simd/BlockLoopsBody.inc"
} // namespace QV::simd_avx2

#ifdef TV_BLOCK_LOOPS_AVX2
TV_AVX2_END
#endif
