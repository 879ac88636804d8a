// Adjustment layers: the block routine against a reference of its weight
// and merge, the same composite on one and on every compose worker, and
// createEmpty.
#include <map>

#include "FrameworkFixtures.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/PixBlkList.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV::filtertest {
namespace {

// Fixture that puts an adjustment layer with a given filter and opacity above the random test
// layer. Its mask varies across the area, so the weight differs from pixel to pixel.
class AdjustmentLayer : public FrameworkTest {
protected:
    // The layer, then an adjustment layer over it with a graded own mask.
    FBitmapFilterPixBlk* addAdjustment(Pinsel::FilterPixBlk* filter, uint16_t opacity)
    {
        installFilterLayers();
        auto* adj = new FBitmapFilterPixBlk(layer->width, layer->height, 1);
        adj->appendChannelSlot();
        FBitmap* m = FBitmap::createNBit(layer->width, layer->height, 1, 8, nullptr);
        // The factor 257 repeats the 8-bit level in both bytes: x = 10, y = 5 gives 85, stored as
        // 0x5555.
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x)
                m->setValueAt(Point(x, y), static_cast<uint16_t>(((x * 7 + y * 3) & 255) * 257), false);
        adj->setChannelSlot(0, m);
        adj->setOpacity(opacity);
        adj->setFilter(filter, true);
        data->addChild(adj, false);
        return adj;
    }
};

// Lays the channels end to end, 4096 samples each, so sample (x, y) of channel c is at c * 4096 +
// y * 64 + x.
std::vector<uint16_t> samplesOf(PixBlkList& list)
{
    std::vector<uint16_t> s;
    uint16_t scratch[4096];
    for (int c = 0; c < list.length(); ++c) {
        // The scratch buffer is reused for the next channel, so the samples are copied out at
        // once.
        const uint16_t* p = list.at(c).samples(scratch);
        s.insert(s.end(), p, p + 4096);
    }
    return s;
}

// Composes each tile with the adjustment layer hidden and again with it shown. The hidden result
// is the input from which the expected inversion is computed.
TEST_F(AdjustmentLayer, FiltersWhatLiesBelowByOpacityTimesItsMask)
{
    makeDocument(128, 64);
    fillRandom(layer, 21);
    FBitmapFilterPixBlk* adj = addAdjustment(new Pinsel::FilterNega(), 0xA000);
    // Stays alive over both composites of a tile, which differ only in the visible flag and must
    // each be computed anew.
    ComposeBypassScope uncached;
    // The 128x64 document is exactly two tiles side by side.
    for (int tx = 0; tx < 2; ++tx) {
        const Point o(tx * 64, 0);
        adj->visible = 0;
        PixBlkList below;
        PixBlk16 cov(0);
        data->composeTile(below, cov, o);
        adj->visible = 1;
        PixBlkList got;
        PixBlk16 gotCov(0);
        data->composeTile(got, gotCov, o);
        const std::vector<uint16_t> b = samplesOf(below), g = samplesOf(got);
        ASSERT_EQ(b.size(), g.size());
        FBitmap* m = adj->channel(0);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // The mask is addressed in document coordinates, hence o.x, while the composed
                    // samples are relative to the tile.
                    const uint16_t w = mul16(0xA000, m->valueAt(Point(o.x + x, y)));
                    const uint16_t v = b[c * 4096 + y * 64 + x];
                    ASSERT_EQ(g[c * 4096 + y * 64 + x], lerp16(v, 0xFFFF - v, w))
                        << c << " " << x << "," << y << " below " << v << " weight " << w;
                }
    }
}

// Composes the same document with one worker and then with four, storing each tile under its tile
// position so that the order of completion does not affect the comparison.
TEST_F(AdjustmentLayer, ComposesAlikeOnOneAndOnEveryWorker)
{
    makeDocument(300, 200);
    fillRandom(layer, 22);
    auto* curve = new Pinsel::FilterToneCurve();
    int32_t pts[256];
    // The largest square, 65025, still fits 16 bits, so the curve rises without wrapping and is
    // not the identity.
    for (int i = 0; i < 256; ++i)
        pts[i] = (i * i) & 0xFFFF;
    curve->setCurve(pts, -1);
    addAdjustment(curve, 0xFFFF);
    Rect area;
    // Tile bounds are inclusive: columns 0 to 4 and rows 0 to 3 cover 300x200 pixels with 20
    // tiles.
    area.set(0, 0, 4, 3, false);
    std::map<std::pair<int, int>, std::vector<uint16_t>> runs[2];
    int r = 0;
    for (int workers : {1, 4}) {
        setWorkerCount(workers);
        ComposeBypassScope bypass;
        composeTiles(data, area, [&](const Point& o, PixBlkList& list, PixBlk16&) {
            runs[r][{o.x / 64, o.y / 64}] = samplesOf(list);
        });
        ++r;
    }
    // Keeps the count of four from outlasting this test.
    setWorkerCount(0);
    // Checked first because two empty maps would also compare equal.
    EXPECT_EQ(runs[0].size(), 20u);
    EXPECT_TRUE(runs[0] == runs[1]);
}

TEST_F(AdjustmentLayer, CreateEmptyBringsAnEmptyMaskOfTheSameKind)
{
    makeDocument(64, 64);
    FBitmapFilterPixBlk* adj = addAdjustment(new Pinsel::FilterNega(), 0xFFFF);
    // The requested 40x30 differs from the layer's 64x64, so the last check shows that the mask's
    // width follows the existing mask rather than the arguments.
    std::unique_ptr<FBitmap> empty(adj->createEmpty(40, 30, 1));
    auto* e = static_cast<FBitmapFilterPixBlk*>(empty.get());
    EXPECT_EQ(e->type(), FBitmap::TypeFilterPixBlk);
    EXPECT_EQ(e->filter, nullptr);
    // Stops the test here, as the checks below dereference the channel.
    ASSERT_NE(e->channel(0), nullptr);
    EXPECT_EQ(e->channel(0)->type(), adj->channel(0)->type());
    EXPECT_EQ(e->channel(0)->width, adj->channel(0)->width);
}

} // namespace
} // namespace QV::filtertest
