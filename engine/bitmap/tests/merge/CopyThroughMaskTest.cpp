// The copy through a coverage node against a per-pixel reference of the
// block rule: coverage values, opacities, source positions across tile
// edges and outside the source, selection masks, the mask flag and undo.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {
namespace copy_through_mask_test {

// Neither side is a multiple of 64, so the nodes span several tiles and the last column and row of
// tiles are only partly used.
constexpr int kW = 150, kH = 100;

using Planes = std::vector<std::vector<uint16_t>>;

// Reads a node into one vector per plane, the channels first and the mask last if there is one.
// Pixel (x, y) sits at y * width + x. The main test relies on both orders.
Planes planesOf(FBitmap* n)
{
    Planes all;
    for (int c = 0; c <= n->channelCount(); ++c) {
        FBitmap* p = c < n->channelCount() ? n->channel(c) : n->mask;
        if (!p)
            continue;
        std::vector<uint16_t> v;
        for (int y = 0; y < n->height; ++y)
            for (int x = 0; x < n->width; ++x)
                v.push_back(p->valueAt(Point(x, y)));
        all.push_back(std::move(v));
    }
    return all;
}

// One sample through the block operations, in blocks that hold samples
// (the second sample differs, so that no block is uniform).
PixBlk16 sampleBlock(uint16_t v)
{
    PixBlk16 b(0);
    uint16_t* d = b.writableDataExpanded();
    // Samples 0 and 1 are set; first() reads back sample 0 alone.
    d[0] = v;
    d[1] = static_cast<uint16_t>(v ^ 1);
    return b;
}

// An operation may leave its result uniform, and then the value is taken from fill.
uint16_t first(const PixBlk16& b) { return b.isUniform() ? b.fill : b.data()[0]; }

// The reference uses the block operations themselves, one sample at a time. The test therefore
// checks which pixels meet which coverage and source, not the arithmetic inside a block.
uint16_t blockRule(uint16_t target, uint16_t source, uint16_t coverage)
{
    PixBlk16 t = sampleBlock(target), s = sampleBlock(source), m = sampleBlock(coverage);
    t.copyThroughMask(s, m);
    return first(t);
}

uint16_t scaled(uint16_t v, uint16_t opacity)
{
    PixBlk16 b = sampleBlock(v);
    b.applyOpacity(opacity);
    return first(b);
}

uint16_t times(uint16_t a, uint16_t b)
{
    PixBlk16 x = sampleBlock(a), y = sampleBlock(b);
    x.multiply(y);
    return first(x);
}

// Equal seeds give equal layers, which the overlap test uses to get an untouched twin. The third
// channel is the flat seed value, so uniform content is copied as well as varied content.
FBitmap* layerWith(uint16_t seed)
{
    FBitmap* n = FBitmapRGB::create(kW, kH, true, false, 16);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint16_t v = static_cast<uint16_t>(x * 401 + y * 733 + seed);
            n->setValuesAt(Point(x, y), ChannelValues(Color16{v, static_cast<uint16_t>(v ^ 0x5A5A), seed, 0xFFFF}),
                           false);
            // Wraps at 16 bits: with seed 7, x = 66 gives 66007, stored as 471.
            n->mask->setValueAt(Point(x, y), static_cast<uint16_t>(x * 1000 + seed), false);
        }
    return n;
}

struct Case {
    uint16_t coverageValue;   // 1: a pattern of 0, partial and full
    uint16_t opacity;
    // The source pixel that lands under the top left corner of the coverage.
    Point position;
    bool selection;
    bool withMask;
};

TEST(CopyThroughMask, MatchesTheBlockRulePixelByPixel)
{
    // The positions cross tile edges (60,60), begin left of the source (-20,10) and run past its
    // right and bottom edges (140,90).
    const std::vector<Case> cases = {
        {0xFFFF, 0xFFFF, Point(0, 0), false, true},     {1, 0xFFFF, Point(60, 60), false, true},
        {1, 0x8000, Point(5, 70), true, true},          {0x4000, 0xFFFF, Point(-20, 10), false, false},
        {1, 0xFFFF, Point(140, 90), true, false},       {0, 0xFFFF, Point(10, 10), false, true},
        {0x9999, 0x3333, Point(63, 1), true, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FBitmap> target(layerWith(7)), source(layerWith(999));
        auto cov = std::make_unique<FBitmap16Bit>(70, 50, 1);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x) {
                // The pattern mixes the three kinds closely: in row 0, x = 0 gives 0, x = 1 gives
                // 0xFFFF and x = 2 gives 1800.
                const uint16_t v = c.coverageValue != 1 ? c.coverageValue
                                                        : static_cast<uint16_t>((x + y) % 3 == 0 ? 0 : (x % 3 == 1 ? 0xFFFF : x * 900));
                cov->setValueAt(Point(x, y), v, false);
            }
        // The coverage then lies over target columns 50 to 119 and rows 30 to 79, across the tile
        // edge at 64 on both axes.
        cov->setOffset(Point(50, 30));
        cov->opacity = c.opacity;
        auto sel = std::make_unique<FBitmap16Bit>(kW, kH, 1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                sel->setValueAt(Point(x, y), x < 90 ? 0xFFFF : (x < 100 ? 0x7000 : 0), false);
        Array<FBitmap*> masks;
        if (c.selection)
            masks.add(sel.get());
        // Both snapshots must be taken before the copy, since the expected values are computed
        // from the old target.
        const Planes before = planesOf(target.get());
        const Planes from = planesOf(source.get());
        const Rect r = target->copyThroughMask(source.get(), c.position, cov.get(), masks,
                                               c.withMask ? FBitmap::CopyWithMask : 0);
        Planes want = before;
        const int nPlanes = static_cast<int>(want.size());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint16_t m = 0;
                const int cx = x - 50, cy = y - 30;
                // Outside the coverage node m stays 0, and the pixel has to keep its value.
                if (cx >= 0 && cy >= 0 && cx < 70 && cy < 50)
                    m = scaled(cov->valueAt(Point(cx, cy)), c.opacity);
                // The selection multiplies the coverage after the opacity has been applied; the
                // rounding follows that order.
                if (c.selection)
                    m = times(m, sel->valueAt(Point(x, y)));
                if (m == 0)
                    continue;
                // For position (-20,10), target pixel (50,30) asks for source (-20,10), which is
                // outside, while (70,30) asks for (0,10), which is inside.
                const int sx = c.position.x + cx, sy = c.position.y + cy;
                const bool inSource = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
                const size_t i = static_cast<size_t>(y) * kW + x;
                for (int p = 0; p < nPlanes; ++p) {
                    // The last plane is the mask, which changes only when the flag is given; the
                    // channels are copied either way.
                    if (p == nPlanes - 1 && !c.withMask)
                        continue;
                    // Outside the source the sample counts as 0 and is still copied with coverage
                    // m, so the target fades towards 0 there instead of being left alone.
                    const uint16_t s = inSource ? from[static_cast<size_t>(p)][static_cast<size_t>(sy) * kW + sx] : 0;
                    want[static_cast<size_t>(p)][i] = blockRule(before[static_cast<size_t>(p)][i], s, m);
                }
            }
        const Planes got = planesOf(target.get());
        ASSERT_EQ(got.size(), want.size());
        int wrong = 0;
        // Each mismatch is counted, but just the first three of a case are printed.
        for (size_t p = 0; p < got.size(); ++p)
            for (size_t i = 0; i < got[p].size(); ++i)
                if (got[p][i] != want[p][i] && wrong++ < 3)
                    ADD_FAILURE() << "case " << c.position.x << "," << c.position.y << " plane " << p << " at "
                                  << i % kW << "," << i / kW << ": " << got[p][i] << " want " << want[p][i]
                                  << " before " << before[p][i];
        EXPECT_EQ(wrong, 0);
        if (c.coverageValue != 0) {
            ASSERT_TRUE(r.isSet());
            // The returned rectangle has inclusive edges: 50 + 70 - 1 is 119 and 30 + 50 - 1 is
            // 79. It may be smaller than the coverage but must not reach beyond it.
            EXPECT_GE(r.left, 50);
            EXPECT_GE(r.top, 30);
            EXPECT_LE(r.right, 119);
            EXPECT_LE(r.bottom, 79);
        }
    }
}

TEST(CopyThroughMask, ASourceThatIsTheTargetReadsBeforeItWrites)
{
    // Two equal layers: one copies within itself, named by a null source, and the other copies
    // from a separate twin, where no overlap is possible. The results must agree.
    std::unique_ptr<FBitmap> target(layerWith(3));
    std::unique_ptr<FBitmap> copy(layerWith(3));
    auto cov = std::make_unique<FBitmap16Bit>(40, 40, 1);
    cov->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // With the source at (55,17) each pixel comes from 5 left and 3 up. Pixel (65,23) reads
    // (60,20), itself a target pixel, so an unbuffered copy could pick up a value already
    // replaced.
    cov->setOffset(Point(60, 20));
    Array<FBitmap*> none;
    // An offset smaller than the stamp: the areas overlap.
    target->copyThroughMask(nullptr, Point(55, 17), cov.get(), none, FBitmap::CopyWithMask);
    std::unique_ptr<FBitmap> before(layerWith(3));
    copy->copyThroughMask(before.get(), Point(55, 17), cov.get(), none, FBitmap::CopyWithMask);
    EXPECT_EQ(planesOf(target.get()), planesOf(copy.get()));
}

// The copy runs with an undo unit attached, and applying that unit must bring back the exact old
// planes, mask included. A changed tile missing from the record would keep its new samples.
TEST(CopyThroughMask, EveryChangedTileIsRecordedForUndo)
{
    std::unique_ptr<FBitmap> target(layerWith(11)), source(layerWith(500));
    const Planes before = planesOf(target.get());
    auto unit = std::make_unique<FBitmap::Undo>(target.get(), true);
    target->undoRecorder = unit.get();
    auto cov = std::make_unique<FBitmap16Bit>(90, 70, 1);
    // Partial coverage over columns 30 to 119 and rows 20 to 89, which touches four tiles in each
    // plane.
    cov->fill(ChannelValues(ChannelValues::OneValue{}, 0xC000), false);
    cov->setOffset(Point(30, 20));
    Array<FBitmap*> none;
    target->copyThroughMask(source.get(), Point(0, 0), cov.get(), none, FBitmap::CopyWithMask);
    // Detached before the unit is applied, so that the unit is not the recorder of its own replay.
    target->undoRecorder = nullptr;
    const Planes after = planesOf(target.get());
    // Without this the checks below would also pass if the copy had done nothing.
    EXPECT_NE(after, before);
    // Applying exchanges the two states: the first call restores the old one, the second brings
    // the new one back.
    unit->apply(true);
    EXPECT_EQ(planesOf(target.get()), before);
    unit->apply(true);
    EXPECT_EQ(planesOf(target.get()), after);
}

TEST(CopyThroughMask, NothingOutsideTheNodeOrWithoutCoverage)
{
    std::unique_ptr<FBitmap> target(layerWith(1));
    const Planes before = planesOf(target.get());
    auto cov = std::make_unique<FBitmap16Bit>(10, 10, 1);
    cov->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // Well beyond the 150 by 100 target, so no pixel is covered.
    cov->setOffset(Point(500, 500));
    Array<FBitmap*> none;
    EXPECT_FALSE(target->copyThroughMask(nullptr, Point(0, 0), cov.get(), none, 0).isSet());
    // A null coverage node is accepted and copies nothing; like the case above, it returns an
    // unset rectangle.
    EXPECT_FALSE(target->copyThroughMask(nullptr, Point(0, 0), nullptr, none, 0).isSet());
    EXPECT_EQ(planesOf(target.get()), before);
}

} // namespace copy_through_mask_test
} // namespace QV
