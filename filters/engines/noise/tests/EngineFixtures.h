/*
 * Copies a layer into plain row-major arrays so that tests can compare an engine's result with a
 * reference sample by sample. A test builds a layer with makeImage, optionally selects a
 * rectangle, takes a snapshot with readLayer before and after the run, and reports a mismatch
 * through firstDifference. makeImage draws from a given seed, and tests rely on the same arguments
 * restoring the same picture.
 */
#pragma once
// Whole images in memory for the engines' plain references.
#include <cstdint>
#include <vector>

#include "filters/framework/tests/FrameworkFixtures.h"

namespace QV::enginetest {

struct Image {
    int w = 0, h = 0;
    std::vector<uint16_t> ch[3];
    std::vector<uint16_t> alpha;

    // Index 3 means the alpha plane. Coordinates are not checked, so callers have to ask inside
    // first.
    uint16_t& at(int c, int x, int y) { return c < 3 ? ch[c][static_cast<size_t>(y) * w + x] : alpha[static_cast<size_t>(y) * w + x]; }
    uint16_t get(int c, int x, int y) const
    {
        return c < 3 ? ch[c][static_cast<size_t>(y) * w + x] : alpha[static_cast<size_t>(y) * w + x];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool operator==(const Image& o) const
    {
        return w == o.w && h == o.h && ch[0] == o.ch[0] && ch[1] == o.ch[1] && ch[2] == o.ch[2] && alpha == o.alpha;
    }
};

inline Image readLayer(FBitmap* layer)
{
    Image im;
    im.w = layer->width;
    im.h = layer->height;
    for (int c = 0; c < 3; ++c) {
        im.ch[c].resize(static_cast<size_t>(im.w) * im.h);
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x)
                im.ch[c][static_cast<size_t>(y) * im.w + x] = layer->channel(c)->valueAt(Point(x, y));
    }
    im.alpha.resize(static_cast<size_t>(im.w) * im.h);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            im.alpha[static_cast<size_t>(y) * im.w + x] = layer->mask->valueAt(Point(x, y));
    return im;
}

// The first differing sample, for messages.
inline std::string firstDifference(const Image& a, const Image& b)
{
    // The scan covers a's size, so b has to be at least as large; plane 3 is alpha.
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                if (a.get(c, x, y) != b.get(c, x, y))
                    return "channel " + std::to_string(c) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                           "): " + std::to_string(a.get(c, x, y)) + " against " + std::to_string(b.get(c, x, y));
    return "none";
}

// A selection: hard rectangle, or everything when empty.
struct Selection {
    bool any = false;
    // All four edges are inclusive, so the defaults r = -1 and b = -1 describe an empty rectangle.
    int l = 0, t = 0, r = -1, b = -1;
    bool selected(int x, int y) const { return !any || (x >= l && x <= r && y >= t && y <= b); }
};

class EngineTest : public filtertest::FrameworkTest {
protected:
    void makeImage(int w, int h, uint32_t seed, bool holes = false)
    {
        makeDocument(w, h);
        filtertest::fillRandom(layer, seed);
        if (holes) {
            std::mt19937 rng(seed ^ 0x5A5A);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // About a quarter of the pixels become transparent, a quarter half opaque and
                    // the rest fully opaque.
                    const uint32_t r = rng() % 4;
                    layer->mask->setValueAt(Point(x, y), r == 0 ? 0 : r == 1 ? 0x8000 : 0xFFFF, false);
                }
        }
    }
    void select(const Selection& s)
    {
        if (s.any)
            selectRect(s.l, s.t, s.r, s.b);
    }
};

} // namespace QV::enginetest
