#pragma once
// Rules the point filters share.
#include <cstdint>

namespace QV {

// The pair rule: adjacent pixels are tested together as one word each of
// coverage and mask, and both are processed when both words are non-zero.
inline bool pairCovered(const uint16_t* coverage, const uint16_t* mask, int i, int n)
{
    const int a = i & ~1;
    const int b = a + 1 < n ? a + 1 : a;
    return (coverage[a] | coverage[b]) != 0 && (mask[a] | mask[b]) != 0;
}

inline uint16_t clampSample(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// The covered-only rule: s' = f(s) for every sample whose coverage and mask
// are both non-zero.
template <class F>
void forCoveredSamples(int channelCount, uint16_t* const* channels, const uint16_t* mask, const uint16_t* coverage,
                       int n, F f)
{
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < n; ++i)
            if (coverage[i] != 0 && mask[i] != 0)
                channels[c][i] = clampSample(f(static_cast<int64_t>(channels[c][i])));
}

} // namespace QV
