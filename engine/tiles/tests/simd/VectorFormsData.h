#pragma once
// Test blocks for the vector forms: random samples salted with the values
// where the pair rules and the flat formulas turn (0, 1, the half, full).
#include <cstdint>
#include <vector>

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

} // namespace QV::vectorforms
