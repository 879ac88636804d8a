#pragma once
// The whole-tile loops of the 16-bit block arithmetic, one table per vector
// form. Each loop is the branch-free form of the per-sample rule; the forms
// are the same source compiled for two instruction sets.
#include <cstdint>

namespace QV {

struct BlockLoops {
    // out = lerp(src, target, w) per sample; out may be src.
    void (*lerpWeights)(uint16_t* out, const uint16_t* src, const uint16_t* target, const uint16_t* w);
    void (*lerpWeight)(uint16_t* out, const uint16_t* src, const uint16_t* target, uint16_t w);
    void (*lerpValueWeights)(uint16_t* out, const uint16_t* src, uint16_t target, const uint16_t* w);
    void (*lerpValueWeight)(uint16_t* out, const uint16_t* src, uint16_t target, uint16_t w);
    // The coverage combine of whole blocks with the pair rules; out aliases no input.
    void (*combine)(uint16_t* out, const uint16_t* b, const uint16_t* l, const uint16_t* x, const uint16_t* c,
                    const uint16_t* d);
    // Union into cb and the layer's factor into f, with the pair rules.
    void (*accumulate)(uint16_t* cb, uint16_t* f, const uint16_t* cl);
    // s scaled by v (v below 0xFFFF), a full pair taking v.
    void (*scale)(uint16_t* s, uint16_t v);
    void (*multiply)(uint16_t* s, const uint16_t* o);
    void (*unite)(uint16_t* s, const uint16_t* o);
};

// The table of the form in use.
const BlockLoops& blockLoops();

namespace simd_baseline {
extern const BlockLoops blockLoopsTable;
}
namespace simd_avx2 {
extern const BlockLoops blockLoopsTable;
}

} // namespace QV
