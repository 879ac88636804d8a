#pragma once
// Test blocks for the vector forms: random samples salted with the values
// where the pair rules and the flat formulas turn (0, 1, the half, full).
#include <cstdint>
#include <vector>

#include "engine/tiles/simd/SimdLevel.h"

namespace QV::vectorforms {

inline uint32_t nextSample(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// One 4096-sample block; `seed` picks the mix. Pairs are often equal, often
// both 0 or both full, so that every pair rule is reached.
inline std::vector<uint16_t> edgeBlock(uint32_t seed)
{
    static const uint16_t kEdges[] = {0, 1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    std::vector<uint16_t> v(4096);
    uint32_t s = seed * 2654435761u + 17;
    for (int i = 0; i < 4096; i += 2) {
        const uint32_t r = nextSample(s);
        switch (r % 6) {
        case 0: v[i] = v[i + 1] = kEdges[(r >> 8) % 8]; break;
        case 1:
            v[i] = kEdges[(r >> 8) % 8];
            v[i + 1] = static_cast<uint16_t>(nextSample(s));
            break;
        case 2: v[i] = v[i + 1] = static_cast<uint16_t>(r >> 16); break;
        default:
            v[i] = static_cast<uint16_t>(r >> 16);
            v[i + 1] = static_cast<uint16_t>(nextSample(s));
            break;
        }
    }
    return v;
}

// The blocks of a combine: bottom, layer, blended, and the two coverages,
// made from five seeds in a row; the coverages are set equal in the pair
// at every step-th sample.
struct CombineBlocks {
    std::vector<uint16_t> b, l, x, c, d;
};

inline CombineBlocks combineBlocks(uint32_t seed, int step)
{
    CombineBlocks k{edgeBlock(seed), edgeBlock(seed + 1), edgeBlock(seed + 2), edgeBlock(seed + 3),
                    edgeBlock(seed + 4)};
    for (int i = 0; i < 4096; i += step) {
        k.d[i] = k.c[i];
        k.d[i + 1] = k.c[i + 1];
    }
    return k;
}

// A loop table in one vector form, with the form's name for messages.
template <class Table>
struct Form {
    const char* name;
    const Table* table;
};

// The forms of a table this processor runs: the baseline always, the
// 256-bit form where the processor has it.
template <class Table>
std::vector<Form<Table>> formsOf(const Table& baseline, const Table& avx2)
{
    std::vector<Form<Table>> f{{"baseline", &baseline}};
    if (simdAvx2Supported())
        f.push_back({"avx2", &avx2});
    return f;
}

} // namespace QV::vectorforms
