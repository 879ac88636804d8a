/*
 * Checks merging, coverage union, tree copying and stamping against the per-pixel model in
 * namespace reference, and pins a few single results by hand. In the comparing tests a seeded Rng
 * paints nodes, and the model and the engine each work from the same starting pixels. Where an
 * operation changes its target in place, the target is cloned before the engine call and the model
 * runs on that clone. expectSamePixels then compares planes and mask exactly, with no tolerance.
 * Draws come from one running state per test, so adding or moving a draw changes the data of the
 * cases after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlkList.h"
#include "MergeReference.h"

namespace QV {
namespace {

enum class Kind { Plane8, Plane16, Rgb8, Rgb16 };

// A linear congruential generator modulo 2^32. With an odd multiplier and an odd increment the
// lowest bit of s simply alternates, so next() drops the low 8 bits; otherwise below(2) would go
// 0, 1, 0, 1. That leaves 24 random bits, enough for a 16-bit sample.
struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1103515245u + 12345u;
        return s >> 8;
    }
    // Gives 0 to n - 1; n must be positive, since 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Cells of 8x8 that are 0, full, one value or noise, so that every rule
// on pairs of samples meets both its cases.
void paint(FBitmap* n, Rng& rng)
{
    // Cells start at even x, so both samples of a pair 2k, 2k + 1 fall in the same cell. At the
    // right and bottom edge a cell is cut off: at width 150 the last one starts at 144 and is 6
    // wide.
    for (int cy = 0; cy < n->height; cy += 8)
        for (int cx = 0; cx < n->width; cx += 8) {
            const int kind = rng.below(4);
            // Drawn for each cell, though only kind 2 uses it.
            const uint16_t v = static_cast<uint16_t>(rng.next());
            for (int y = cy; y < cy + 8 && y < n->height; ++y)
                for (int x = cx; x < cx + 8 && x < n->width; ++x) {
                    // Noise draws anew for each pixel, while the other kinds repeat one value
                    // through the cell.
                    uint16_t s = kind == 0 ? 0 : kind == 1 ? 0xFFFF : kind == 2 ? v : static_cast<uint16_t>(rng.next());
                    n->setValueAt(Point(x, y), s, false);
                }
        }
}

// Builds a painted node that the caller owns. A plane gets its mask afterwards through resetMask,
// an RGB node through the flag to create; either mask is then painted like a plane, so coverage
// also has zero, full and mixed pairs.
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
    // The mask is compared only if a has one, so callers pass the engine's result as a and the
    // expected node as b.
    const auto pa = reference::planesOf(a), pb = reference::planesOf(b);
    ASSERT_EQ(pa.size(), pb.size());
    if (a->mask) {
        ASSERT_NE(b->mask, nullptr);
    }
    // The round past the last plane stands for the mask: with three channels c runs 0 to 3, and 3
    // is the mask.
    for (size_t c = 0; c <= pa.size(); ++c) {
        FBitmap* x = c < pa.size() ? pa[c] : a->mask;
        FBitmap* y = c < pa.size() ? pb[c] : b->mask;
        if (!x)
            continue;
        // ASSERT_EQ stops at the first differing pixel, but it returns from this helper only. A
        // caller that loops has to ask HasFatalFailure() itself.
        for (int py = 0; py < x->height; ++py)
            for (int px = 0; px < x->width; ++px)
                ASSERT_EQ(x->valueAt(Point(px, py)), y->valueAt(Point(px, py)))
                    << what << " plane " << c << " at " << px << "," << py;
    }
}

struct Case {
    Kind target, source;
};

// In the model -1 erases, -2 replaces pixels and coverage by interpolation, and 1 is the plain
// copy. Other modes below 1024 blend each channel alone; from 1024 on, a pixel's three channels
// are blended together, and a single plane lends its value to all three.
const int kModes[] = {-2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032};

class MergeMatchesReference : public ::testing::TestWithParam<Case> {};

TEST_P(MergeMatchesReference, OverRandomPairs)
{
    const Case c = GetParam();
    // There are fewer than seven kinds, so no two pairs share a seed: Rgb16 with Rgb8 gives 3 * 7
    // + 2 + 1 = 24.
    Rng rng{static_cast<uint32_t>(static_cast<int>(c.target) * 7 + static_cast<int>(c.source) + 1)};
    for (int mode : kModes)
        for (int variant = 0; variant < 4; ++variant) {
            // The two bits of variant run through all four combinations: variant 2, for example,
            // has the mask list but leaves the target's mask out of the merge.
            const bool useMask = variant & 1;
            const bool withMasks = variant & 2;
            // 150 x 100 takes 3 x 2 tiles of 64, the last column and row only partly used. Without
            // useMask the target still has a mask about half the time, which shows whether the
            // merge leaves it untouched.
            auto target = makeNode(c.target, 150, 100, useMask || rng.below(2), rng);
            auto source = makeNode(c.source, 70 + rng.below(90), 50 + rng.below(70), rng.below(2), rng);
            source->setOffset(Point(rng.below(100) - 30, rng.below(80) - 20));   // not on the tile grid
            if (rng.below(3) == 0)
                source->setOpacity(static_cast<uint16_t>(rng.next()));
            // A mask list: a free plane, and the layer mask of its own parent.
            std::unique_ptr<FBitmap> free(FBitmap::createNBit(90, 80, 1, 16, nullptr));
            // The model treats a mask that belongs to its parent differently from a free plane:
            // each nonzero sample counts as 0xFFFF. The list holds a bare pointer to the mask, so
            // owner has to outlive the merge.
            std::unique_ptr<FBitmap> owner(FBitmap::createNBit(120, 90, 1, 8, nullptr));
            owner->resetMask(0, 8);
            paint(free.get(), rng);
            paint(owner->mask, rng);
            // Moved off the origin, so part of the target lies outside this plane, where the model
            // reads 0 and nothing is merged.
            free->setOffset(Point(rng.below(60), rng.below(40)));
            std::vector<FBitmap*> maskList;
            if (withMasks)
                maskList = {free.get(), owner->mask};
            // The same nodes in the same order, in the container that mergeFrom takes.
            Array<FBitmap*> masks;
            for (FBitmap* m : maskList)
                masks.add(m);
            // In tiles, not pixels: the model tests it against tile column and row.
            Rect tiles;
            const bool limited = rng.below(2);
            tiles.set(rng.below(3), 0, 1 + rng.below(2), 1, true);

            // Has to be cloned before mergeFrom changes the target.
            std::unique_ptr<FBitmap> expected(target->clone(true));
            reference::merge(expected.get(), mode, source.get(), maskList, useMask, limited ? &tiles : nullptr);
            ASSERT_EQ(target->mergeFrom(mode, source.get(), masks, useMask, false, false, limited ? &tiles : nullptr), 1);
            expectSamePixels(target.get(), expected.get(),
                             "mode " + std::to_string(mode) + " variant " + std::to_string(variant));
            if (HasFatalFailure())
                return;
        }
}

// Depths are mixed, but both sides have the same number of planes, because the model blends target
// plane c with source plane c.
INSTANTIATE_TEST_SUITE_P(Pairs, MergeMatchesReference,
                         ::testing::Values(Case{Kind::Plane8, Kind::Plane8}, Case{Kind::Plane16, Kind::Plane8},
                                           Case{Kind::Plane8, Kind::Plane16}, Case{Kind::Plane16, Kind::Plane16},
                                           Case{Kind::Rgb8, Kind::Rgb8}, Case{Kind::Rgb16, Kind::Rgb8},
                                           Case{Kind::Rgb8, Kind::Rgb16}, Case{Kind::Rgb16, Kind::Rgb16}));


// Two merges that change nothing but report differently: 0 when the target is locked, 1 when it is
// editable and the rectangle simply meets no tile.
TEST(MergeFrom, ATargetThatIsNotEditableIsLeftAlone)
{
    Rng rng{3};
    auto target = makeNode(Kind::Plane16, 100, 70, true, rng);
    auto source = makeNode(Kind::Plane16, 100, 70, false, rng);
    std::unique_ptr<FBitmap> before(target->clone(true));
    target->setEditable(false);
    const Array<FBitmap*> none;
    EXPECT_EQ(target->mergeFrom(1, source.get(), none, true, false, false, nullptr), 0);
    expectSamePixels(target.get(), before.get(), "not editable");
    target->setEditable(true);
    Rect far;
    // A 100 x 70 node has tile columns and rows 0 and 1 only, so a rectangle starting at 5 misses
    // it.
    far.set(5, 5, 9, 9, false);
    EXPECT_EQ(target->mergeFrom(1, source.get(), none, true, false, false, &far), 1);
    expectSamePixels(target.get(), before.get(), "tile rectangle off the node");
}

// Sharing shows here only through its effects: after the copy, a write to either node must not
// appear in the other. Both directions are tried, since either side may be the one that has to
// detach.
TEST(MergeFrom, AnOpaqueCopySharesBlocksThatLaterWritesDetach)
{
    Rng rng{4};
    auto target = makeNode(Kind::Plane16, 128, 64, true, rng);
    auto source = makeNode(Kind::Plane16, 128, 64, false, rng);
    // A known value in place of the random one, so that the copy can be recognised in the target.
    source->setValueAt(Point(5, 5), 0x1234, false);
    const Array<FBitmap*> none;
    target->mergeFrom(1, source.get(), none, true, false, false, nullptr);
    EXPECT_EQ(target->valueAt(Point(5, 5)), 0x1234);
    EXPECT_EQ(target->mask->valueAt(Point(5, 5)), 0xFFFF);
    target->setValueAt(Point(5, 5), 7, false);
    EXPECT_EQ(source->valueAt(Point(5, 5)), 0x1234);
    source->setValueAt(Point(6, 5), 9, false);
    EXPECT_NE(target->valueAt(Point(6, 5)), 9);
}

// One full tile, no mask list and no tile rectangle make the region 0xFFFF throughout, the case in
// which the model zeroes channels and mask outright. A one-plane source suffices for an RGB target
// because erasing does not use the source's pixels.
TEST(MergeFrom, EraseThroughAFullRegionClearsPixelsAndMask)
{
    Rng rng{6};
    auto target = makeNode(Kind::Rgb16, 64, 64, true, rng);
    auto source = makeNode(Kind::Plane16, 64, 64, false, rng);
    const Array<FBitmap*> none;
    target->mergeFrom(-1, source.get(), none, true, false, false, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(target->channel(c)->valueAt(Point(10, 10)), 0);
    EXPECT_EQ(target->mask->valueAt(Point(10, 10)), 0);
}

TEST(MergeCoverage, MatchesReferenceUnderCeilings)
{
    Rng rng{77};
    // At 0xFFFF the model skips the clamp altogether, so this pair covers the limited and the
    // unlimited union.
    for (uint16_t ceiling : {uint16_t(0x8000), uint16_t(0xFFFF)})
        for (int depth : {8, 16}) {
            std::unique_ptr<FBitmap> target(FBitmap::createNBit(140, 110, 1, 16, nullptr));
            std::unique_ptr<FBitmap> source(FBitmap::createNBit(100, 90, 1, depth, nullptr));
            paint(target.get(), rng);
            paint(source.get(), rng);
            // From -20 up to 69 across and 39 down, so the source can hang over an edge of the
            // target; the model drops the pixels that fall outside.
            source->setOffset(Point(rng.below(90) - 20, rng.below(60) - 20));
            source->setOpacity(rng.below(2) ? 0xFFFF : static_cast<uint16_t>(rng.next()));
            std::unique_ptr<FBitmap> expected(target->clone(false));
            reference::mergeCoverage(expected.get(), source.get(), ceiling);
            target->mergeCoverage(source.get(), false, nullptr, ceiling);
            expectSamePixels(target.get(), expected.get(), "ceiling " + std::to_string(ceiling));
        }
}

// The full source lifts the union to 0xFFFF and the ceiling cuts it to 0x8000, but the result is
// never below the old sample. So (0, 0) ends at 0x8000, while (3, 3) keeps its 0xC000.
TEST(MergeCoverage, CeilingRaisesToItButLowersNothing)
{
    std::unique_ptr<FBitmap> target(FBitmap::createNBit(64, 64, 1, 16, nullptr));
    std::unique_ptr<FBitmap> source(FBitmap::createNBit(64, 64, 1, 16, nullptr));
    source->fill(ChannelValues(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    target->setValueAt(Point(3, 3), 0xC000, false);
    target->mergeCoverage(source.get(), false, nullptr, 0x8000);
    EXPECT_EQ(target->valueAt(Point(0, 0)), 0x8000);
    EXPECT_EQ(target->valueAt(Point(3, 3)), 0xC000);
}

// Copies at another size or depth carry every layer through the merge: each
// layer of the copy equals the model's merge of the source layer into an
// empty layer of the copy's size and depth.
TEST(CopyTreeThroughTheMerge, MatchesTheReferenceMergeAtAnotherSizeAndDepth)
{
    Rng rng{12};
    std::unique_ptr<FBitmapRoot> doc(newLayeredDocumentTree(150, 110));
    FBitmap* data = (*doc)[0];
    for (int i = 0; i < data->count(); ++i) {
        FBitmap* l = (*data)[i];
        for (int c = 0; c < 3; ++c)
            paint(l->channel(c), rng);
        paint(l->mask, rng);
    }
    struct Size {
        int w, h, depth;
    };
    // The first size changes the depth alone, the second keeps the depth (-1) and is narrower but
    // taller, the third is wider but lower. Copies are thus both cropped and extended.
    for (Size size : {Size{150, 110, 16}, Size{97, 130, -1}, Size{200, 64, 16}}) {
        std::unique_ptr<FBitmap> copy(copyTree(doc.get(), size.w, size.h, size.depth));
        ASSERT_NE(copy, nullptr);
        FBitmap* copied = (*copy)[0];
        ASSERT_EQ(copied->count(), data->count());
        for (int i = 0; i < data->count(); ++i) {
            FBitmap* src = (*data)[i];
            // Depth -1 keeps that of the document, whose layers are taken as 8 bits here.
            std::unique_ptr<FBitmap> expected(
                FBitmapRGB::create(size.w, size.h, true, false, size.depth < 0 ? 8 : size.depth));
            reference::merge(expected.get(), 1, src, {}, true, nullptr);
            expectSamePixels((*copied)[i], expected.get(),
                             "layer " + std::to_string(i) + " at " + std::to_string(size.w) + "x" +
                                 std::to_string(size.h));
            if (HasFatalFailure())
                return;
        }
        // And back from 16 bits to 8.
        if (size.depth == 16) {
            // Made from the 16-bit copy at its own size (-1, -1), so the expected layers are
            // merged from that copy and not from the document.
            std::unique_ptr<FBitmap> back(copyTree(copy.get(), -1, -1, 8));
            ASSERT_NE(back, nullptr);
            for (int i = 0; i < data->count(); ++i) {
                std::unique_ptr<FBitmap> expected(FBitmapRGB::create(size.w, size.h, true, false, 8));
                reference::merge(expected.get(), 1, (*copied)[i], {}, true, nullptr);
                expectSamePixels((*(*back)[0])[i], expected.get(), "back to 8 bits, layer " + std::to_string(i));
            }
        }
    }
}

struct StampCase {
    Point displacement;   // of the colour, relative to the brush
    // The target is its own colour source; stampFrom is then given a null colour.
    bool self;
    bool withMasks;
};

class StampMatchesReference : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampMatchesReference, InEveryDirection)
{
    const StampCase c = GetParam();
    // The 5 separates cases that share a displacement: (-37, -21) gives -163 with self and -168
    // without. Negative sums wrap to large unsigned seeds.
    Rng rng{static_cast<uint32_t>(c.displacement.x * 31 + c.displacement.y + (c.self ? 5 : 0) + 1000)};
    for (Kind kind : {Kind::Plane16, Kind::Rgb8})
        for (int variant = 0; variant < 4; ++variant) {
            // In the model useSourceMasks also applies the mask list at the place the colour is
            // read from, so it matters only in cases with masks.
            const bool useMask = variant & 1, useSourceMasks = variant & 2;
            auto target = makeNode(kind, 220, 180, true, rng);
            auto other = makeNode(kind, 200, 170, rng.below(2), rng);
            std::unique_ptr<FBitmap> brush(FBitmap::createNBit(64 + rng.below(40), 64, 1, 16, nullptr));
            paint(brush.get(), rng);
            // Close enough to the edges that some displacements read beyond the colour node: with
            // y from 45 to 74, a displacement of -70 starts reading between -25 and 4.
            brush->setOffset(Point(70 + rng.below(30), 45 + rng.below(30)));
            if (rng.below(2))
                brush->setOpacity(static_cast<uint16_t>(rng.next()));
            std::unique_ptr<FBitmap> free(FBitmap::createNBit(150, 140, 1, 8, nullptr));
            paint(free.get(), rng);
            free->setOffset(Point(rng.below(50), rng.below(50)));
            std::vector<FBitmap*> maskList;
            Array<FBitmap*> masks;
            if (c.withMasks) {
                maskList.push_back(free.get());
                masks.add(free.get());
            }
            // The point of the colour node that lands on the brush's origin: a brush at (70, 45)
            // displaced by (-37, -21) reads from (33, 24).
            const Point p(brush->offset.x + c.displacement.x, brush->offset.y + c.displacement.y);
            FBitmap* colour = c.self ? nullptr : other.get();
            std::unique_ptr<FBitmap> expected(target->clone(true));
            // The model writes tile by tile. Reading from expected itself would pick up pixels
            // already stamped, so a self stamp reads an untouched copy.
            std::unique_ptr<FBitmap> before(c.self ? target->clone(true) : nullptr);
            reference::stamp(expected.get(), p, maskList, brush.get(), c.self ? before.get() : colour, useSourceMasks,
                             useMask);
            target->stampFrom(p, masks, brush.get(), colour, useSourceMasks, useMask, false);
            expectSamePixels(target.get(), expected.get(), "kind " + std::to_string(int(kind)) + " variant " + std::to_string(variant));
            if (HasFatalFailure())
                return;
        }
}

// At (-37, -21) the areas read and written overlap, as the brush is at least 64 x 64, so the order
// of work matters when the target is its own source. At (0, -64) they just touch, exactly one tile
// apart.
INSTANTIATE_TEST_SUITE_P(Directions, StampMatchesReference,
                         ::testing::Values(StampCase{Point(-37, -21), true, false}, StampCase{Point(45, -70), true, true},
                                           StampCase{Point(-90, 33), true, false}, StampCase{Point(20, 75), true, true},
                                           StampCase{Point(-37, -21), false, true}, StampCase{Point(45, 70), false, false},
                                           StampCase{Point(0, -64), true, false}));

} // namespace
} // namespace QV
