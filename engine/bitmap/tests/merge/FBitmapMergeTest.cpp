#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "MergeReference.h"

namespace QV {
namespace {

enum class Kind { Plane8, Plane16, Rgb8, Rgb16 };

struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1103515245u + 12345u;
        return s >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Cells of 8x8 that are 0, full, one value or noise, so that every rule
// on pairs of samples meets both its cases.
void paint(FBitmap* n, Rng& rng)
{
    for (int cy = 0; cy < n->height; cy += 8)
        for (int cx = 0; cx < n->width; cx += 8) {
            const int kind = rng.below(4);
            const uint16_t v = static_cast<uint16_t>(rng.next());
            for (int y = cy; y < cy + 8 && y < n->height; ++y)
                for (int x = cx; x < cx + 8 && x < n->width; ++x) {
                    uint16_t s = kind == 0 ? 0 : kind == 1 ? 0xFFFF : kind == 2 ? v : static_cast<uint16_t>(rng.next());
                    n->setValueAt(Point(x, y), s, false);
                }
        }
}

std::unique_ptr<FBitmap> makeNode(Kind kind, int w, int h, bool withMask, Rng& rng)
{
    const int depth = kind == Kind::Plane8 || kind == Kind::Rgb8 ? 8 : 16;
    std::unique_ptr<FBitmap> n;
    if (kind == Kind::Plane8 || kind == Kind::Plane16) {
        n.reset(FBitmap::createNBit(w, h, 1, depth, nullptr));
        paint(n.get(), rng);
        if (withMask)
            n->resetMask(0, depth);
    } else {
        n.reset(FBitmapRGB::create(w, h, withMask, false, depth));
        for (int c = 0; c < 3; ++c)
            paint(n->channel(c), rng);
    }
    if (n->mask)
        paint(n->mask, rng);
    return n;
}

// Every plane and the mask, pixel by pixel.
void expectSamePixels(FBitmap* a, FBitmap* b, const std::string& what)
{
    const auto pa = reference::planesOf(a), pb = reference::planesOf(b);
    ASSERT_EQ(pa.size(), pb.size());
    if (a->mask) {
        ASSERT_NE(b->mask, nullptr);
    }
    for (size_t c = 0; c <= pa.size(); ++c) {
        FBitmap* x = c < pa.size() ? pa[c] : a->mask;
        FBitmap* y = c < pa.size() ? pb[c] : b->mask;
        if (!x)
            continue;
        for (int py = 0; py < x->height; ++py)
            for (int px = 0; px < x->width; ++px)
                ASSERT_EQ(x->valueAt(Point(px, py)), y->valueAt(Point(px, py)))
                    << what << " plane " << c << " at " << px << "," << py;
    }
}

struct Case {
    Kind target, source;
};

const int kModes[] = {-2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032};

class MergeMatchesReference : public ::testing::TestWithParam<Case> {};

TEST_P(MergeMatchesReference, OverRandomPairs)
{
    const Case c = GetParam();
    Rng rng{static_cast<uint32_t>(static_cast<int>(c.target) * 7 + static_cast<int>(c.source) + 1)};
    for (int mode : kModes)
        for (int variant = 0; variant < 4; ++variant) {
            const bool useMask = variant & 1;
            const bool withMasks = variant & 2;
            auto target = makeNode(c.target, 150, 100, useMask || rng.below(2), rng);
            auto source = makeNode(c.source, 70 + rng.below(90), 50 + rng.below(70), rng.below(2), rng);
            source->setOffset(Point(rng.below(100) - 30, rng.below(80) - 20));   // not on the tile grid
            if (rng.below(3) == 0)
                source->setOpacity(static_cast<uint16_t>(rng.next()));
            // A mask list: a free plane, and the layer mask of its own parent.
            std::unique_ptr<FBitmap> free(FBitmap::createNBit(90, 80, 1, 16, nullptr));
            std::unique_ptr<FBitmap> owner(FBitmap::createNBit(120, 90, 1, 8, nullptr));
            owner->resetMask(0, 8);
            paint(free.get(), rng);
            paint(owner->mask, rng);
            free->setOffset(Point(rng.below(60), rng.below(40)));
            std::vector<FBitmap*> maskList;
            if (withMasks)
                maskList = {free.get(), owner->mask};
            Array<FBitmap*> masks;
            for (FBitmap* m : maskList)
                masks.add(m);
            Rect tiles;
            const bool limited = rng.below(2);
            tiles.set(rng.below(3), 0, 1 + rng.below(2), 1, true);

            std::unique_ptr<FBitmap> expected(target->clone(true));
            reference::merge(expected.get(), mode, source.get(), maskList, useMask, limited ? &tiles : nullptr);
            ASSERT_EQ(target->mergeFrom(mode, source.get(), masks, useMask, false, false, limited ? &tiles : nullptr), 1);
            expectSamePixels(target.get(), expected.get(),
                             "mode " + std::to_string(mode) + " variant " + std::to_string(variant));
            if (HasFatalFailure())
                return;
        }
}

INSTANTIATE_TEST_SUITE_P(Pairs, MergeMatchesReference,
                         ::testing::Values(Case{Kind::Plane8, Kind::Plane8}, Case{Kind::Plane16, Kind::Plane8},
                                           Case{Kind::Plane8, Kind::Plane16}, Case{Kind::Plane16, Kind::Plane16},
                                           Case{Kind::Rgb8, Kind::Rgb8}, Case{Kind::Rgb16, Kind::Rgb8},
                                           Case{Kind::Rgb8, Kind::Rgb16}, Case{Kind::Rgb16, Kind::Rgb16}));

} // namespace
} // namespace QV
