#pragma once
// Whole-layer planes for the engines' plain references.
#include <string>
#include <vector>

#include "FrameworkFixtures.h"

namespace QV::filtertest {

struct Planes {
    int w = 0, h = 0, n = 0;
    std::vector<std::vector<uint16_t>> c;
    uint16_t& at(int ch, int x, int y) { return c[ch][static_cast<size_t>(y) * w + x]; }
    uint16_t at(int ch, int x, int y) const { return c[ch][static_cast<size_t>(y) * w + x]; }
};

inline Planes planesOf(FBitmap* node)
{
    Planes p;
    p.w = node->width;
    p.h = node->height;
    p.n = node->channelCount();
    p.c.assign(p.n, std::vector<uint16_t>(static_cast<size_t>(p.w) * p.h));
    for (int ch = 0; ch < p.n; ++ch)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.at(ch, x, y) = node->channel(ch)->valueAt(Point(x, y));
    return p;
}

// The layer's channels against the wanted planes; the first few misses.
inline void expectPlanes(FBitmap* node, const Planes& want, const std::string& what)
{
    const Planes got = planesOf(node);
    int bad = 0;
    for (int ch = 0; ch < got.n && bad < 5; ++ch)
        for (int y = 0; y < got.h && bad < 5; ++y)
            for (int x = 0; x < got.w && bad < 5; ++x)
                if (got.at(ch, x, y) != want.at(ch, x, y)) {
                    ADD_FAILURE() << what << " at " << x << "," << y << " ch " << ch << ": " << got.at(ch, x, y)
                                  << " want " << want.at(ch, x, y);
                    ++bad;
                }
}

} // namespace QV::filtertest
