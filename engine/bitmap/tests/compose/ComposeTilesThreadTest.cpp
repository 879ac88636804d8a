// Stress for the thread sanitizer: fresh random trees, every tile packed,
// composed on all workers while another thread marks the same trees' change
// grids and composes their tiles one by one through the compose cache; tiles
// copied out of a document that another thread composes; node kinds with
// lazily built state (gradients, patterns, adjustment layers) on the workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/bitmap/tests/compose/RandomTrees.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"
#include "engine/bitmap/tests/TileSamples.h"

namespace QV {
namespace {

// At least four workers, and the draw tile cache at that size; both back
// to their defaults at the end.
struct ManyWorkers {
    explicit ManyWorkers(int drawCache)
    {
        resizeDrawCache(drawCache);
        setWorkerCount(std::max(4, static_cast<int>(std::thread::hardware_concurrency())));
    }
    ManyWorkers(const ManyWorkers&) = delete;
    ManyWorkers& operator=(const ManyWorkers&) = delete;
    ~ManyWorkers()
    {
        setWorkerCount(0);
        ComposeWorkers::shutdown();
        resizeDrawCache(1);
    }
};

// The fanned-out area: 7 x 7 tiles, one row and column before the origin.
Rect fanOutArea()
{
    Rect area;
    area.set(-1, -1, 5, 5, false);
    return area;
}

// A fresh random tree, every tile packed: unpacked before the workers
// start.
std::unique_ptr<FBitmap> packedTree(uint32_t seed)
{
    testtrees::TreeMaker make(seed);
    std::unique_ptr<FBitmap> root(make.group(0));
    FBitmap::packTree(root.get());
    return root;
}

// Three fan-outs of the area (49 tiles each) while another thread marks the
// tree's change grids and composes its tiles one by one, with its compose
// cache bypassed or not.
void fanOutBesideComposer(FBitmap* root, const Rect& area, FanOutCache cache, bool otherBypasses)
{
    std::atomic<bool> done{false};
    std::thread other([&] {
        ComposeBypassScope bypass(otherBypasses);
        int round = 0;
        while (!done.load()) {
            for (int ty = 0; ty < 5; ++ty)
                for (int tx = 0; tx < 5; ++tx) {
                    if (root->tileChanges && (tx + ty + round) % 3 == 0)
                        root->tileChanges->markTile(Point(tx, ty), true);
                    PixBlkList list;
                    PixBlk16 coverage(0);
                    root->composeTile(list, coverage, Point(tx * 64, ty * 64));
                }
            ++round;
        }
    });
    for (int run = 0; run < 3; ++run) {
        int tiles = 0;
        composeTiles(root, area, [&](const Point&, PixBlkList&, PixBlk16&) { ++tiles; }, cache);
        EXPECT_EQ(tiles, 49);
    }
    done.store(true);
    other.join();
}

TEST(ComposeTilesThreads, FanOutBesideACachedComposerOnAnotherThread)
{
    ManyWorkers workers(32);
    const Rect area = fanOutArea();
    for (uint32_t seed = 300; seed < 312; ++seed) {
        // A fresh tree fans out first: its lazily built state meets several threads at once.
        std::unique_ptr<FBitmap> root = packedTree(seed);
        int first = 0;
        composeTiles(root.get(), area, [&](const Point&, PixBlkList&, PixBlk16&) { ++first; });
        EXPECT_EQ(first, 49);
        // The other thread owns the compose cache; it may only mark grids
        // (atomic bits) and compose through its cache.
        fanOutBesideComposer(root.get(), area, FanOutCache::Bypass, false);
    }
}

// The workers compose through the compose cache (a view's repaint) of fresh
// trees while another thread marks the trees' change grids and composes
// their tiles with its cache bypassed, as a filter worker does. A small
// draw tile cache makes loans take elements back from other records.
TEST(ComposeTilesThreads, FanOutThroughTheCacheBesideAnUncachedComposer)
{
    ManyWorkers workers(8);
    const Rect area = fanOutArea();
    for (uint32_t seed = 320; seed < 328; ++seed) {
        std::unique_ptr<FBitmap> root = packedTree(seed);
        // The first fan-out builds the tree's lazy state and cache tables.
        composeTiles(root.get(), area, [](const Point&, PixBlkList&, PixBlk16&) {},
                     FanOutCache::ComposeThroughCache);
        fanOutBesideComposer(root.get(), area, FanOutCache::ComposeThroughCache, true);
    }
}

using Samples = std::vector<uint16_t>;

using testkit::compositeSamples;

// A packed layer of one document is composed (its tiles unpacked in place by
// the fan-out) while another thread copies the same tiles into a layer of a
// second document: the copy reads the packed table under the unpacking lock.
TEST(ComposeTilesThreads, CopyingTilesOutOfADocumentThatIsBeingComposed)
{
    setWorkerCount(4);
    Rect area;
    area.set(0, 0, 4, 4, false);
    for (uint32_t seed = 40; seed < 48; ++seed) {
        testtrees::TreeMaker make(seed);
        auto doc = std::make_unique<FBitmapGroup>(300, 300, 1);
        FBitmapRGB* source = FBitmapRGB::create(300, 300, true, false, seed % 2 ? 8 : 16);
        for (int i = 0; i < 3; ++i)
            make.paint(source->channel(i));
        make.paint(source->mask);
        doc->addChild(source, false);
        std::unique_ptr<FBitmapRGB> copy(FBitmapRGB::create(300, 300, true, false, seed % 2 ? 8 : 16));
        for (int round = 0; round < 3; ++round) {
            FBitmap::packTree(doc.get());
            std::thread composer([&] {
                composeTiles(doc.get(), area, [](const Point&, PixBlkList&, PixBlk16&) {});
            });
            for (int ty = 0; ty < 5; ++ty)
                for (int tx = 0; tx < 5; ++tx) {
                    copy->copyTile(tx, ty, tx, ty, source);
                    copy->mask->copyTile(tx, ty, tx, ty, source->mask);
                }
            composer.join();
            for (int ty = 0; ty < 5; ++ty)
                for (int tx = 0; tx < 5; ++tx) {
                    const Point o(tx * 64, ty * 64);
                    PixBlkList want, got;
                    source->getBlocks(want, o);
                    copy->getBlocks(got, o);
                    PixBlk16 wantMask(0), gotMask(0);
                    source->mask->getBlock(wantMask, o);
                    copy->mask->getBlock(gotMask, o);
                    ASSERT_TRUE(compositeSamples(want, &wantMask) == compositeSamples(got, &gotMask))
                        << "seed " << seed << " tile " << tx << "," << ty;
                }
        }
    }
    setWorkerCount(0);
}

// A filter written for one thread: it builds a table on first use and
// counts the applies running at once.
class LazyTableFilter : public LayerFilter {
public:
    void write(ARCBase&) override {}
    void apply(FBitmap*, PixBlkList& list, PixBlk16&, const Point&, const Point&) override
    {
        const int running = ++inside_;
        int seen = mostAtOnce.load();
        while (running > seen && !mostAtOnce.compare_exchange_weak(seen, running)) {
        }
        if (table_.empty()) {
            table_.resize(65536);
            for (size_t v = 0; v < table_.size(); ++v)
                table_[v] = static_cast<uint16_t>(0xFFFF - v / 2);
        }
        for (int i = 0; i < list.length(); ++i) {
            uint16_t* d = list.at(i).writableDataExpanded();
            for (int k = 0; k < 4096; ++k)
                d[k] = table_[d[k]];
            list.at(i).changed = 1;
        }
        --inside_;
    }

    std::atomic<int> mostAtOnce{0};

private:
    std::vector<uint16_t> table_;
    std::atomic<int> inside_{0};
};

FBitmap* rampOf(testtrees::TreeMaker& make, bool masked)
{
    FBitmapRGB* ramp = FBitmapRGB::create(256, 1, masked, false, 16);
    for (int i = 0; i < 3; ++i)
        make.paint(ramp->channel(i));
    if (masked)
        make.paint(ramp->mask);
    return ramp;
}

// Node kinds whose reads build state on first use, fresh (nothing built yet):
// gradients of three shapes (one of them a strip), a pattern that is a group,
// and an adjustment layer on top.
std::unique_ptr<FBitmap> lazyTree(uint32_t seed, LazyTableFilter* filter)
{
    testtrees::TreeMaker make(seed);
    auto root = std::make_unique<FBitmapGroup>(300, 300, 1);
    root->addChild(make.layer(), false);
    const FBitmapGrad::PointF a{10, 20}, b{250, 280};
    for (int shape : {FBitmapGrad::ShapeLinear, FBitmapGrad::ShapeCircle, FBitmapGrad::ShapeStrip}) {
        FBitmapGrad* g = new FBitmapGrad(300, 300, 1);
        g->setChannelSlot(0, rampOf(make, shape != FBitmapGrad::ShapeLinear));
        if (shape == FBitmapGrad::ShapeStrip)
            g->shape = shape;
        else
            shape == FBitmapGrad::ShapeLinear ? g->setLinear(a, b) : g->setCircle(b, a);
        g->setOpacity(0x9000);
        g->setBlendMode(shape == FBitmapGrad::ShapeCircle ? 2 : 0);
        root->addChild(g, false);
    }
    FBitmapTexture* t = new FBitmapTexture();
    FBitmapGroup* pattern = new FBitmapGroup(90, 70, 1);
    pattern->addChild(make.layer(), false);
    FBitmapMLT::setChannel(t, 0, pattern, false);
    t->setOpacity(0x7000);
    root->addChild(t, false);
    FBitmapFilterPixBlk* adjust = new FBitmapFilterPixBlk(300, 300, 1);
    adjust->appendChannelSlot();
    adjust->setFilter(filter, false);
    root->addChild(adjust, false);
    return root;
}

TEST(ComposeTilesThreads, NodeKindsWithLazyStateComposeOnTheWorkers)
{
    setWorkerCount(std::max(4, static_cast<int>(std::thread::hardware_concurrency())));
    const Rect area = fanOutArea();
    for (uint32_t seed = 60; seed < 64; ++seed) {
        std::map<std::pair<int, int>, Samples> want;
        {
            std::unique_ptr<FBitmap> root = lazyTree(seed, new LazyTableFilter());
            ComposeBypassScope bypass;
            for (int ty = -1; ty <= 5; ++ty)
                for (int tx = -1; tx <= 5; ++tx) {
                    PixBlkList list;
                    PixBlk16 coverage(0);
                    root->composeTile(list, coverage, Point(tx * 64, ty * 64));
                    want[{tx, ty}] = compositeSamples(list, &coverage);
                }
        }
        LazyTableFilter* onWorkers = new LazyTableFilter();   // the layer owns it
        std::unique_ptr<FBitmap> root = lazyTree(seed, onWorkers);
        std::map<std::pair<int, int>, Samples> got;
        composeTiles(root.get(), area, [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
            got[{o.x / 64, o.y / 64}] = compositeSamples(list, &coverage);
        });
        EXPECT_TRUE(got == want) << "seed " << seed;
        EXPECT_EQ(onWorkers->mostAtOnce.load(), 1) << "the filter ran on several threads at once";
    }
    setWorkerCount(0);
}

} // namespace
} // namespace QV
