// Stress for the thread sanitizer: fresh random trees, every tile packed,
// composed on all workers while another thread marks the same trees' change grids and
// composes their tiles one by one through the compose cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/bitmap/Cache.h"
#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/bitmap/tests/compose/RandomTrees.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"

namespace QV {
namespace {

TEST(ComposeTilesThreads, FanOutBesideACachedComposerOnAnotherThread)
{
    resizeDrawCache(32);
    setWorkerCount(std::max(4, static_cast<int>(std::thread::hardware_concurrency())));
    Rect area;
    area.set(-1, -1, 5, 5, false);
    for (uint32_t seed = 300; seed < 312; ++seed) {
        testtrees::TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        // A fresh tree fans out first: its lazily built state meets several threads at once.
        // Every tile packed: unpacked before the workers start.
        FBitmap::packTree(root.get());
        int first = 0;
        composeTiles(root.get(), area, [&](const Point&, PixBlkList&, PixBlk16&) { ++first; });
        EXPECT_EQ(first, 49);
        std::atomic<bool> done{false};
        // The other thread owns the compose cache; it may only mark grids
        // (atomic bits) and compose through its cache.
        std::thread other([&] {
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
            composeTiles(root.get(), area, [&](const Point&, PixBlkList&, PixBlk16&) { ++tiles; });
            EXPECT_EQ(tiles, 49);
        }
        done.store(true);
        other.join();
    }
    setWorkerCount(0);
    ComposeWorkers::shutdown();
    resizeDrawCache(1);
}

} // namespace
} // namespace QV
