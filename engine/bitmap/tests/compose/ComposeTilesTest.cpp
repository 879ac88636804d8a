// Composition of many tiles on the workers against one tile at a time on
// the calling thread: byte-identical for 1, 2, 3 and the most workers, in
// both vector forms, with the sink on the calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/ComposeCache.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/bitmap/tests/compose/RandomTrees.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"
#include "engine/tiles/simd/SimdLevel.h"
#include "engine/bitmap/tests/TileSamples.h"

namespace QV {
namespace {

using Bytes = std::vector<uint16_t>;
using TileKey = std::pair<int, int>;

// Every sample of the composite and its coverage, with the channel count.
Bytes bytesOf(const PixBlkList& list, const PixBlk16& coverage) { return testkit::compositeSamples(list, &coverage); }

using Tiles = std::map<TileKey, Bytes>;

// The tile rectangle reaches past the tree on every side.
Rect tileArea()
{
    // Both ends are included, so this is 9 x 9 = 81 tiles, from -2 to 6 each way.
    Rect r;
    r.set(-2, -2, 6, 6, false);
    return r;
}

// Builds the reference result: the tiles of tileArea(), composed in turn on the calling thread
// with the compose cache bypassed. The loops must cover the same range as tileArea(), since the
// tests compare whole maps and their sizes.
Tiles oneAtATime(FBitmap* root)
{
    ComposeBypassScope bypass;
    Tiles out;
    for (int ty = -2; ty <= 6; ++ty)
        for (int tx = -2; tx <= 6; ++tx) {
            PixBlkList list;
            PixBlk16 coverage(0);
            // composeTile takes a pixel position while the map is keyed by tile number, hence the
            // factor of 64.
            root->composeTile(list, coverage, Point(tx * 64, ty * 64));
            out[{tx, ty}] = bytesOf(list, coverage);
        }
    return out;
}

// Worker count, SIMD level and draw cache size are global to the process. TearDown puts them back
// after each test, also after a failed assertion, so one test's settings cannot reach the next.
class ComposeTilesTest : public ::testing::Test {
protected:
    void SetUp() override { resizeDrawCache(64); }
    void TearDown() override
    {
        setWorkerCount(0);
        resetSimdLevel();
        resizeDrawCache(1);
    }
};

// hardware_concurrency() may return 0 when the number is unknown; the floor of 4 also keeps
// several threads at work on small machines.
int mostWorkers() { return std::max(4, static_cast<int>(std::thread::hardware_concurrency())); }

TEST_F(ComposeTilesTest, EveryWorkerCountAndVectorFormGivesTheSameTiles)
{
    const int counts[] = {1, 2, 3, mostWorkers()};
    const SimdLevel forms[] = {SimdLevel::Baseline, SimdLevel::Avx2};
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        testtrees::TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        setSimdLevel(SimdLevel::Baseline);
        // One reference serves all combinations of this seed. It is composed with the baseline
        // form before any packing, so differences between vector forms show up as well as those
        // between worker counts.
        const Tiles want = oneAtATime(root.get());
        for (const SimdLevel form : forms) {
            setSimdLevel(form);
            for (const int count : counts) {
                setWorkerCount(count);
                // A packed tree: the fan-out unpacks it before the workers start.
                if (seed % 2 == 0)
                    FBitmap::packTree(root.get());
                Tiles got;
                const std::thread::id caller = std::this_thread::get_id();
                composeTiles(root.get(), tileArea(), [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
                    // A failed ASSERT inside the lambda leaves just the lambda, not the test. The
                    // tile is then missing from got, and the size check below stops the test.
                    ASSERT_EQ(std::this_thread::get_id(), caller);
                    ASSERT_EQ(o.x % 64, 0);
                    // The division is exact for negative origins too, because the origin is a
                    // multiple of 64: -128 / 64 is tile -2.
                    const TileKey key{o.x / 64, o.y / 64};
                    ASSERT_EQ(got.count(key), 0u) << "tile handed out twice";
                    got[key] = bytesOf(list, coverage);
                });
                ASSERT_EQ(got.size(), want.size()) << "seed " << seed << " workers " << count;
                for (const auto& [key, bytes] : want)
                    ASSERT_TRUE(got[key] == bytes) << "seed " << seed << " workers " << count << " simd "
                                                   << static_cast<int>(form) << " tile " << key.first << ","
                                                   << key.second;

                // The fan-out above has unpacked the tree, so it is packed again to give this call
                // the same start.
                if (seed % 2 == 0)
                    FBitmap::packTree(root.get());
                std::mutex m;
                Tiles onWorkers;
                composeTilesOnWorkers(root.get(), tileArea(), [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
                    // This sink runs on several threads at once. The samples are copied out before
                    // the lock is taken, so the workers wait for each other just for the insertion
                    // into the map.
                    Bytes b = bytesOf(list, coverage);
                    std::lock_guard<std::mutex> lock(m);
                    onWorkers[{o.x / 64, o.y / 64}] = std::move(b);
                });
                ASSERT_TRUE(onWorkers == want) << "seed " << seed << " workers " << count;
            }
        }
    }
}

// The workers borrow the tree's blocks; what they hand out is counted, so
// it outlives the tree, and the tree's counts are as before.
TEST_F(ComposeTilesTest, HandedOutTilesOutliveTheTree)
{
    for (uint32_t seed = 30; seed < 36; ++seed) {
        testtrees::TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        const Tiles want = oneAtATime(root.get());
        FBitmap* layer = (*root)[0];
        PixBlkList before;
        // These handles hold a count of their own on the blocks. They stay alive until both count
        // readings are done, so the readings can be compared.
        layer->getBlocks(before, Point(0, 0));
        std::vector<int> counts;
        for (int i = 0; i < before.length(); ++i)
            counts.push_back(before.at(i).refCount());
        setWorkerCount(3);
        std::map<TileKey, std::pair<PixBlkList, PixBlk16>> kept;
        composeTiles(root.get(), tileArea(), [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
            // Copying the list and the coverage keeps the tiles beyond the sink call without
            // copying their samples here.
            kept[{o.x / 64, o.y / 64}] = {list, coverage};
        });
        // The kept tiles must let go of their counts before the comparison, or blocks shared with
        // the tree would read too high.
        kept.clear();
        for (int i = 0; i < before.length(); ++i)
            EXPECT_EQ(before.at(i).refCount(), counts[static_cast<size_t>(i)]) << "seed " << seed;
        composeTilesOnWorkers(root.get(), tileArea(), [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
            // Being static, the one mutex is shared by all calls of the lambda on all workers, and
            // its initialisation is itself thread-safe.
            static std::mutex m;
            std::lock_guard<std::mutex> lock(m);
            kept[{o.x / 64, o.y / 64}] = {list, coverage};
        });
        // The handles are dropped before the tree, so that they cannot keep blocks alive and hide
        // a kept tile that holds no count of its own.
        before.empty();
        root.reset();
        // Fresh blocks take the freed ones' places.
        testtrees::TreeMaker other(seed + 1000);
        std::unique_ptr<FBitmap> next(other.group(0));
        oneAtATime(next.get());
        ASSERT_EQ(kept.size(), want.size());
        for (const auto& [key, tile] : kept)
            ASSERT_TRUE(bytesOf(tile.first, tile.second) == want.at(key)) << "seed " << seed;
    }
}

// Through the compose cache (a view's repaint): the workers fill it and
// reuse it on the next pass, and every pass matches uncached composition,
// also after layers changed between passes.
TEST_F(ComposeTilesTest, FanOutThroughTheCacheReusesIt)
{
    // Summed over all seeds, so a single tree whose cache ends up with no valid entries does not
    // fail the test.
    int stored = 0;
    for (uint32_t seed = 50; seed < 58; ++seed) {
        testtrees::TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        setWorkerCount(seed % 2 ? 3 : mostWorkers());
        // Pass 0 fills the cache and pass 1 can reuse it. Pass 2 follows a changed opacity on the
        // last child, and pass 3 follows a tile marked as changed although no pixel was.
        for (int pass = 0; pass < 4; ++pass) {
            if (pass == 2) {
                FBitmap* layer = (*root)[root->count() - 1];
                // The XOR with a non-zero constant guarantees an opacity that differs from the old
                // one, so entries that depend on it are out of date.
                layer->setOpacity(static_cast<uint16_t>(layer->opacity ^ 0x5A5A));
            }
            if (pass == 3 && root->tileChanges)
                root->tileChanges->markTile(Point(1, 1), true);
            // Taken again in each pass, after the change and past the cache, so the reference
            // cannot contain stale tiles.
            const Tiles want = oneAtATime(root.get());
            Tiles got;
            composeTiles(
                root.get(), tileArea(),
                [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
                    got[{o.x / 64, o.y / 64}] = bytesOf(list, coverage);
                },
                FanOutCache::ComposeThroughCache);
            ASSERT_TRUE(got == want) << "seed " << seed << " pass " << pass;
            ASSERT_NE(root->composeCache, nullptr);
        }
        for (int i = 0; i < root->composeCache->count; ++i)
            for (const auto& e : root->composeCache->tiles[i].entries)
                stored += e.valid;
    }
    // Runs of layers were kept for reuse.
    EXPECT_GT(stored, 0);
}

// A thread that bypasses its cache (a filter worker) keeps the bypass on
// the workers.
TEST_F(ComposeTilesTest, BypassingCallerBypassesOnTheWorkers)
{
    testtrees::TreeMaker make(12);
    std::unique_ptr<FBitmap> root(make.group(0));
    setWorkerCount(3);
    // The scope is opened on the calling thread alone. The fan-out asks for the cache, so a worker
    // that missed the bypass could create one on this fresh tree, which the last check would
    // reveal.
    ComposeBypassScope bypass;
    composeTiles(root.get(), tileArea(), [](const Point&, PixBlkList&, PixBlk16&) {},
                 FanOutCache::ComposeThroughCache);
    EXPECT_EQ(root->composeCache, nullptr);
}

// The cache of the calling thread neither feeds nor is fed by the fan-out.
TEST_F(ComposeTilesTest, CachedTilesOfTheCallerAgreeWithTheFanOut)
{
    testtrees::TreeMaker make(77);
    std::unique_ptr<FBitmap> root(make.group(0));
    // No bypass scope here: these calls go through the calling thread's cache before the reference
    // and the fan-out are composed.
    for (int ty = 0; ty < 5; ++ty)
        for (int tx = 0; tx < 5; ++tx) {
            PixBlkList list;
            PixBlk16 coverage(0);
            root->composeTile(list, coverage, Point(tx * 64, ty * 64));
        }
    const Tiles want = oneAtATime(root.get());
    setWorkerCount(3);
    Tiles got;
    composeTiles(root.get(), tileArea(), [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
        got[{o.x / 64, o.y / 64}] = bytesOf(list, coverage);
    });
    EXPECT_TRUE(got == want);
}

TEST_F(ComposeTilesTest, EmptyAreaAndNullNodeComposeNothing)
{
    testtrees::TreeMaker make(5);
    std::unique_ptr<FBitmap> root(make.group(0));
    int calls = 0;
    const auto count = [&](const Point&, PixBlkList&, PixBlk16&) { ++calls; };
    composeTiles(root.get(), Rect(), count);
    composeTiles(nullptr, tileArea(), count);
    Rect inverted;
    // The far edges lie before the near ones, so the area holds no tile although the rect has been
    // set.
    inverted.set(3, 3, 1, 1, false);
    composeTiles(root.get(), inverted, count);
    EXPECT_EQ(calls, 0);
}

// A sink that fails stops the fan-out; the failure reaches the caller and
// the pool serves the next call.
TEST_F(ComposeTilesTest, FailingSinkReachesTheCaller)
{
    testtrees::TreeMaker make(9);
    std::unique_ptr<FBitmap> root(make.group(0));
    setWorkerCount(4);
    // A plain int is enough, because composeTiles calls its sink on the calling thread.
    int delivered = 0;
    EXPECT_THROW(composeTiles(root.get(), tileArea(),
                              [&](const Point&, PixBlkList&, PixBlk16&) {
                                  if (++delivered == 5)
                                      throw std::runtime_error("sink");
                              }),
                 std::runtime_error);
    // This sink throws on whichever thread composes tile (2, 2), at pixel (128, 128), so the
    // exception has to be carried over to the caller.
    EXPECT_THROW(composeTilesOnWorkers(root.get(), tileArea(),
                                       [&](const Point& o, PixBlkList&, PixBlk16&) {
                                           if (o.x == 128 && o.y == 128)
                                               throw std::runtime_error("writer");
                                       }),
                 std::runtime_error);
    int after = 0;
    composeTiles(root.get(), tileArea(), [&](const Point&, PixBlkList&, PixBlk16&) { ++after; });
    // All 9 x 9 tiles arrive, so neither failure left the pool stopped or work from the earlier
    // calls behind.
    EXPECT_EQ(after, 81);
}

TEST(ComposeWorkerCount, DefaultsToTheProcessorsAndOneTurnsThePoolOff)
{
    // Zero asks for the default instead of switching the workers off.
    setWorkerCount(0);
    EXPECT_GE(workerCount(), 1);
    setWorkerCount(1);
    EXPECT_EQ(workerCount(), 1);
    // The pool object still exists with a count of one and reports a single thread.
    EXPECT_EQ(ComposeWorkers::instance()->threads(), 1);
    setWorkerCount(3);
    EXPECT_EQ(ComposeWorkers::instance()->threads(), 3);
    // This test does not use the fixture, so it restores the default count itself before it shuts
    // the pool down.
    setWorkerCount(0);
    ComposeWorkers::shutdown();
}

} // namespace
} // namespace QV
