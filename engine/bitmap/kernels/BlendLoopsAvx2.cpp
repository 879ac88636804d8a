// The blend loops in the 256-bit form. The formulas are included before the
// target switch, so only the loops below use its instructions (no inline
// function of another file is emitted in this form). They run only after
// the processor reported the instructions.
#include <cstring>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/kernels/BlendLoops.h"
#include "engine/tiles/simd/Avx2Target.h"

#if TV_AVX2_TARGET
TV_AVX2_BEGIN
#define TV_BLEND_LOOPS_AVX2 1
#endif

namespace QV::simd_avx2 {
#include "engine/bitmap/kernels/BlendLoopsBody.inc"
} // namespace QV::simd_avx2

#ifdef TV_BLEND_LOOPS_AVX2
TV_AVX2_END
#endif
