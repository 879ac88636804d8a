#pragma once
// Whole-layer planes for the engines' plain references.
#include <algorithm>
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

// Selects the image softly: fully, partly and not covered pixels; returns
// the coverage row by row.
inline std::vector<uint16_t> softSelection(FBitmapRoot* root)
{
    std::vector<uint16_t> cov(static_cast<size_t>(root->width) * root->height);
    auto* c = new FBitmap16Bit(root->width, root->height, 1);
    for (int y = 0; y < root->height; ++y)
        for (int x = 0; x < root->width; ++x) {
            const int k = (x * 7 + y * 13) % 11;
            const uint16_t v = k < 3 ? 0 : k < 8 ? 0xFFFF : static_cast<uint16_t>(k * 5000);
            c->setValueAt(Point(x, y), v, false);
            cov[static_cast<size_t>(y) * root->width + x] = v;
        }
    root->appendChannelSlot();
    root->setChannelSlot(0, c);
    return cov;
}

// Blending by the coverage is the frame's: where the coverage is full the
// result is the reference's, where it is 0 the source's, and where it is
// partial a value between the two.
inline void expectWhereCovered(FBitmap* layer, const Planes& want, const Planes& before,
                               const std::vector<uint16_t>& cov, const std::string& what)
{
    const Planes got = planesOf(layer);
    int bad = 0;
    for (int c = 0; c < got.n && bad < 5; ++c)
        for (int y = 0; y < got.h && bad < 5; ++y)
            for (int x = 0; x < got.w && bad < 5; ++x) {
                const uint16_t m = cov[static_cast<size_t>(y) * got.w + x];
                const uint16_t g = got.at(c, x, y), full = want.at(c, x, y), old = before.at(c, x, y);
                if (m != 0 && m != 0xFFFF) {
                    // Partly covered: between the source and the result.
                    if (g < std::min(full, old) || g > std::max(full, old)) {
                        ADD_FAILURE() << what << " at " << x << "," << y << " ch " << c << " coverage " << m << ": "
                                      << g << " not between " << old << " and " << full;
                        ++bad;
                    }
                    continue;
                }
                const uint16_t exp = m ? full : old;
                if (g != exp) {
                    ADD_FAILURE() << what << " at " << x << "," << y << " ch " << c << ": " << g << " want " << exp;
                    ++bad;
                }
            }
}

} // namespace QV::filtertest
