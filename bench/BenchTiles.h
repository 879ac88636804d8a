/*
 * Builds 64 x 64 tiles of 16-bit samples that come out the same on each run, since the random
 * state starts from fixed values.
 */
#pragma once
// Test tiles for the benchmarks: photographic (smooth with grain), flat and noise.
#include <cstdint>
#include <vector>

namespace bench {

inline uint32_t nextRandom(uint32_t& s)
{
    // The state must not be zero, as shifts and XORs would keep it there.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

inline std::vector<uint16_t> photoTile(int seed)
{
    std::vector<uint16_t> t(4096);
    uint32_t s = 0x9E3779B9u + seed;
    // From seed 12 the brightest corner passes 65535 and wraps to dark.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t[y * 64 + x] = uint16_t(12000 + seed * 3000 + x * 180 + y * 95 + (x * y) % 700 + nextRandom(s) % 96);
    return t;
}

inline std::vector<uint16_t> flatTile() { return std::vector<uint16_t>(4096, 0x6A3C); }

inline std::vector<uint16_t> noiseTile()
{
    std::vector<uint16_t> t(4096);
    uint32_t s = 12345;
    for (auto& v : t)
        v = uint16_t(nextRandom(s));
    return t;
}

} // namespace bench
