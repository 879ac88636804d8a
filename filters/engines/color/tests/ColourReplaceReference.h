#pragma once
// The colour-replace formulas in a plain per-pixel form, over one block of
// 64x64 pixels in separate planes: the reference of the kernels' tests and
// the peer of the filter's benchmark.
#include <cstdint>
#include <vector>

namespace QV::replace_ref {

constexpr int kN = 4096;

int64_t clampRef(int64_t v);
int64_t fixMul(int64_t x, int64_t y);
int64_t ratioRef(int64_t a, int64_t d);
int64_t likenessRef(const int64_t* a, const int64_t* b);
int64_t stretchRef(int64_t v, int64_t t);

struct Block {
    std::vector<uint16_t> p[3], alpha, src[3], srcAlpha, tgt[3], tgtAlpha, mask;
};

void replaceRef(Block& b, bool withTarget, bool withMask, int64_t t, float softness);
void fillRef(Block& b, bool withMask, bool withAlpha, int64_t t);

} // namespace QV::replace_ref
