#pragma once
// Planes of reproducible noise for tests that need busy, distinct content,
// and a node's values to compare.
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmap.h"

namespace QV::testing {

inline uint16_t noise(int x, int y, int seed)
{
    return static_cast<uint16_t>(((x + seed) * 7919u + y * 104729u) * 2654435761u >> 12);
}

// A w x h plane of the given depth filled with noise(x, y, seed).
inline FBitmap* plane(int w, int h, int depth, int seed)
{
    FBitmap* n = FBitmap::createNBit(w, h, 1, depth, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n->setValueAt(Point(x, y), noise(x, y, seed), false);
    return n;
}

// The node's values row by row.
inline std::vector<uint16_t> pixelsOf(FBitmap* n)
{
    std::vector<uint16_t> v;
    for (int y = 0; y < n->height; ++y)
        for (int x = 0; x < n->width; ++x)
            v.push_back(n->valueAt(Point(x, y)));
    return v;
}

} // namespace QV::testing
