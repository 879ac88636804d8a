#pragma once
// The whole-tile loops of the blend kernels, one table per vector form (the
// same source compiled for two instruction sets; see SimdLevel.h).
#include <cstdint>

namespace QV {

struct BlendLoops {
    // Indexed by mode - 2 for the per-channel modes 2 to 9.
    // out = lerp(base, f(b, l), m): the combine of uniform coverages.
    void (*uniformWeight[8])(uint16_t* out, const uint16_t* base, const uint16_t* b, const uint16_t* l,
                             uint16_t m);
    // out = lerp(base, f(b, l), w[i]): the combine where one coverage is full.
    void (*weights[8])(uint16_t* out, const uint16_t* base, const uint16_t* b, const uint16_t* l,
                       const uint16_t* w);
    // out = f(b, l).
    void (*samples[8])(uint16_t* out, const uint16_t* b, const uint16_t* l);
    // The combine of partial coverages on both sides as a plan for every
    // channel of a tile: per sample the side to move from (0xFFFF: the
    // layer, 0: the backdrop) and the weight toward the blended value, the
    // pair rules folded in. c and d are the backdrop's and layer's coverage.
    void (*combinePlan)(const uint16_t* c, const uint16_t* d, uint16_t* side, uint16_t* weight);
    // out = lerp(side ? l : b, f(b, l), weight) for mode - 2; out may be b.
    void (*plannedBlend[8])(uint16_t* out, const uint16_t* b, const uint16_t* l, const uint16_t* side,
                            const uint16_t* weight);
    // out = lerp(side ? l : b, x, weight); out may be b.
    void (*plannedCombine)(uint16_t* out, const uint16_t* b, const uint16_t* l, const uint16_t* x,
                           const uint16_t* side, const uint16_t* weight);
    // Indexed by mode - 1029 for the RGB modes 1029 to 1032, over a tile.
    void (*dodgeBurn[4])(const uint16_t* const b[3], const uint16_t* const l[3], uint16_t* const out[3]);
};

// The table of the form in use.
const BlendLoops& blendLoops();

// The table index of a per-channel mode; modes outside 2 to 8 run mode 9.
inline int blendLoopIndex(int mode) { return mode >= 2 && mode <= 8 ? mode - 2 : 7; }

namespace simd_baseline {
extern const BlendLoops blendLoopsTable;
}
namespace simd_avx2 {
extern const BlendLoops blendLoopsTable;
}

} // namespace QV
