/*
 * Builds random layer trees whose whole shape follows from one seeded generator. group() draws a
 * child count and fills itself with layers or nested groups, layer() paints the planes of an RGB
 * layer and may attach a mask and a secondary, and common() sets the properties both kinds share.
 * Each random decision takes its numbers from the same rng, so adding, removing or reordering one
 * draw changes what comes after it for a given seed.
 */
#pragma once
// Random document trees for the compositor tests: groups of RGB layers of
// both depths with masks, secondaries, offsets, opacities and every mode.
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"

namespace QV::testtrees {

// Mode 1 stands three times, so it is drawn 3 times in 21 and the other modes once each.
inline constexpr int kModes[] = {0, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032};

struct TreeMaker {
    std::mt19937 rng;
    explicit TreeMaker(uint32_t seed) : rng(seed) {}

    int range(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    bool chance(int percent) { return range(0, 99) < percent; }
    // Two of the six outcomes are pinned to the ends of the range, so about a third of the values
    // are exactly 0 or 0xFFFF.
    uint16_t value()
    {
        switch (range(0, 5)) {
        case 0: return 0;
        case 1: return 0xFFFF;
        default: return static_cast<uint16_t>(range(0, 0xFFFF));
        }
    }

    Point offset()
    {
        // Multiples of 64, from -128 to 192, put a node exactly on the tile grid; the other branch
        // mostly leaves it across tile edges.
        if (chance(30))
            return Point(64 * range(-2, 3), 64 * range(-2, 3));
        return Point(range(-90, 250), range(-90, 250));
    }

    // Flat, noisy or graded content in a few rectangles.
    void paint(FBitmap* p)
    {
        ChannelValues v;
        v.add(value());
        p->fill(v, false);
        std::vector<uint16_t> row(static_cast<size_t>(p->width));
        // Zero parts leaves the plane with the flat fill alone.
        const int parts = range(0, 3);
        for (int k = 0; k < parts; ++k) {
            // y1 is drawn from y0 upwards, so a band holds at least one row.
            const int y0 = range(0, p->height - 1), y1 = range(y0, p->height - 1);
            const int kind = range(0, 2);
            const uint16_t base = value();
            for (int y = y0; y <= y1; ++y) {
                // The graded kind wraps at 16 bits: with base 0 and y 0, x = 219 gives 65919,
                // stored as 383.
                for (int x = 0; x < p->width; ++x)
                    row[static_cast<size_t>(x)] = kind == 0   ? base
                                                  : kind == 1 ? static_cast<uint16_t>(range(0, 0xFFFF))
                                                              : static_cast<uint16_t>(base + x * 301 + y * 7);
                p->writeRun(Point(0, y), p->width, row.data(), false);
            }
        }
    }

    FBitmap* plane(int w, int h)
    {
        FBitmap* p = FBitmap::createNBit(w, h, 1, chance(50) ? 8 : 16, nullptr);
        paint(p);
        return p;
    }

    void common(FBitmap* n)
    {
        if (chance(10))
            n->setVisible(false);
        // Half the nodes are opaque, about 5 percent have opacity 0, and the rest lie strictly
        // between.
        n->setOpacity(chance(50) ? 0xFFFF : chance(10) ? 0 : static_cast<uint16_t>(range(1, 0xFFFE)));
        n->setBlendMode(kModes[range(0, static_cast<int>(std::size(kModes)) - 1)]);
        n->setOffset(offset());
    }

    FBitmap* layer()
    {
        const int w = range(1, 220), h = range(1, 220);
        FBitmapRGB* n = FBitmapRGB::create(w, h, false, false, chance(50) ? 8 : 16);
        for (int i = 0; i < 3; ++i) {
            paint(n->channel(i));
            if (chance(4))
                n->channel(i)->setVisible(false);
        }
        // Each side of the mask keeps the layer's size in at least 80 percent of cases; otherwise
        // the mask may be smaller or larger than its layer.
        if (chance(35))
            n->setMask(plane(chance(80) ? w : range(1, 220), chance(80) ? h : range(1, 220)), false);
        if (chance(15))
            n->setSecondary(plane(range(1, 220), range(1, 220)), false);
        common(n);
        return n;
    }

    FBitmap* group(int depth)
    {
        FBitmapGroup* g = new FBitmapGroup(300, 300, 1);
        // Groups stop nesting at depth 2, which bounds the recursion.
        const int n = range(1, depth == 0 ? 6 : 4);
        for (int i = 0; i < n; ++i)
            g->addChild(depth < 2 && chance(25) ? group(depth + 1) : layer(), false);
        // The outermost group keeps the properties it was created with.
        if (depth > 0)
            common(g);
        return g;
    }
};

} // namespace QV::testtrees
