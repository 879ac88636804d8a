// A gradient changed and then asked for blocks by several threads at once,
// as the composition workers ask: every thread gets the blocks one thread
// alone gets, and (under the thread sanitizer) no rebuild races a reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

using PointF = FBitmapGrad::PointF;
using Samples = std::vector<uint16_t>;

// An RGB ramp with a mask that is not uniform, so coverage is sampled too.
FBitmap* ramp(int n)
{
    FBitmapRGB* r = FBitmapRGB::create(n, 1, true, false, 16);
    std::vector<uint16_t> row(static_cast<size_t>(n));
    // Plane 3 is the mask; the offset per plane keeps the four rows different.
    for (int plane = 0; plane < 4; ++plane) {
        // The unsigned product wraps and the cast keeps its low 16 bits, so neighbours differ
        // widely: for plane 0, x = 0 gives 0 and x = 1 gives 63013.
        for (int x = 0; x < n; ++x)
            row[static_cast<size_t>(x)] = static_cast<uint16_t>((x * 131 + plane * 7919) * 40503u);
        (plane < 3 ? r->channel(plane) : r->mask)->writeRun(Point(0, 0), n, row.data(), false);
    }
    return r;
}

void append(Samples& out, const PixBlk16& b)
{
    // The buffer has to live until the insert, because the returned pointer may refer to it. Each
    // block adds 4096 samples, so results compare by content and not by how a block is stored.
    uint16_t buffer[4096];
    const uint16_t* s = b.samples(buffer);
    out.insert(out.end(), s, s + 4096);
}

// The channel blocks and the coverage of one tile.
Samples tileOf(FBitmapGrad& g, const Point& origin)
{
    PixBlkList list;
    g.getBlocks(list, origin);
    PixBlk16 coverage(0);
    // The block count and the result of generateBlock lead the samples, so a difference in either
    // shows up in the comparison too.
    Samples out{static_cast<uint16_t>(list.length()), static_cast<uint16_t>(g.generateBlock(coverage, origin))};
    for (int k = 0; k < list.length(); ++k)
        append(out, list.at(k));
    append(out, coverage);
    return out;
}

// One state to put a gradient in. The points are left empty for the strip shape, which apply()
// does not give any geometry.
struct Change {
    int shape;
    int stripMode;
    PointF first, second;
};

const Change kChanges[] = {
    {FBitmapGrad::ShapeLinear, 0, {10, 20}, {300, 200}},
    {FBitmapGrad::ShapeCircle, 0, {150, 100}, {180, 140}},
    {FBitmapGrad::ShapeAngular, 0, {150, 100}, {200, 90}},
    {FBitmapGrad::ShapeStrip, 1, {}, {}},
    {FBitmapGrad::ShapeStrip, 3 | FBitmapGrad::kStripReverse, {}, {}},
    {FBitmapGrad::ShapeRectangle, 0, {100, 100}, {160, 130}},
};

void apply(FBitmapGrad& g, const Change& c)
{
    // The shape and mode are plain fields and have to be in place before the rebuild is requested.
    // A strip has no points to set, so its ramp is marked dirty by hand; the other shapes go
    // through setGeometry.
    g.shape = c.shape;
    g.rampMode = c.stripMode;
    if (c.shape == FBitmapGrad::ShapeStrip)
        g.rampDirty = 1;
    else
        g.setGeometry(c.first, c.second);
}

constexpr int kSide = 320;

std::vector<Point> origins()
{
    // Six steps per axis, from -64 to 256, give 36 tiles, including a row and a column wholly
    // outside the gradient.
    std::vector<Point> out;
    for (int y = -64; y < kSide; y += 64)
        for (int x = -64; x < kSide; x += 64)
            out.emplace_back(x, y);
    return out;
}

// Two gradients get equal ramps and the same changes. One is read by this thread alone and
// supplies the expected samples; the other is read first by six threads at once, so the rebuild
// after the change happens under contention.
TEST(GradientThreads, FirstRequestsAfterAChangeFromManyThreads)
{
    const std::vector<Point> tiles = origins();
    FBitmapGrad alone(kSide, kSide, 1), shared(kSide, kSide, 1);
    alone.setRamp(ramp(700));
    shared.setRamp(ramp(700));
    const int threads = 6;
    for (const Change& change : kChanges) {
        apply(alone, change);
        std::vector<Samples> want;
        for (const Point& o : tiles)
            want.push_back(tileOf(alone, o));

        apply(shared, change);
        // A start gate: each thread counts itself in and yields until the count reaches zero.
        std::atomic<int> waiting{threads};
        std::vector<std::vector<Samples>> got(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // All start together, each at another tile, so that several
                // meet the rebuild.
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                    std::this_thread::yield();
                // The outer vector already has its final size and each thread writes only its own
                // element, so the results need no lock.
                std::vector<Samples>& mine = got[static_cast<size_t>(t)];
                mine.resize(tiles.size());
                for (size_t i = 0; i < tiles.size(); ++i) {
                    // Starts lie five tiles apart: thread 1 begins at tile 5 and thread 5 at 25,
                    // wrapping after 35. The result is stored under the tile's own index, so the
                    // order of visits does not matter.
                    const size_t at = (i + static_cast<size_t>(t) * 5) % tiles.size();
                    mine[at] = tileOf(shared, tiles[at]);
                }
            });
        // The joins must come before the results are read and before the next change is applied,
        // as apply() writes the gradient's fields without a lock.
        for (std::thread& t : pool)
            t.join();
        for (int t = 0; t < threads; ++t)
            for (size_t i = 0; i < tiles.size(); ++i)
                ASSERT_TRUE(got[static_cast<size_t>(t)][i] == want[i])
                    << "shape " << change.shape << " thread " << t << " tile " << tiles[i].x << "," << tiles[i].y;
    }
}

// A gradient layer in a document, changed and composed on all workers.
TEST(GradientThreads, ChangedLayerComposedOnTheWorkers)
{
    // At least four workers, even where hardware_concurrency reports 0 or a single core.
    setWorkerCount(std::max(4, static_cast<int>(std::thread::hardware_concurrency())));
    auto root = std::make_unique<FBitmapGroup>(kSide, kSide, 1);
    // The raw pointer is kept so that the layer can be changed after it has joined the tree.
    auto* g = new FBitmapGrad(kSide, kSide, 1);
    g->setRamp(ramp(500));
    root->addChild(g, false);
    Rect area;
    // The area counts tiles, not pixels, and includes both ends: -1 to 5 on each axis.
    area.set(-1, -1, kSide / 64, kSide / 64, false);
    for (const Change& change : kChanges) {
        apply(*g, change);
        std::mutex m;
        std::map<std::pair<int, int>, Samples> onWorkers;
        // The callback can run on several workers at once. Samples are copied into a local vector
        // first, and the lock covers just the move into the shared map.
        composeTilesOnWorkers(root.get(), area, [&](const Point& o, PixBlkList& list, PixBlk16& coverage) {
            Samples s;
            for (int k = 0; k < list.length(); ++k)
                append(s, list.at(k));
            append(s, coverage);
            std::lock_guard<std::mutex> lock(m);
            onWorkers[{o.x, o.y}] = std::move(s);
        });
        // The reference is the same tile composed on this thread, after the workers have finished
        // with it.
        for (const auto& [at, samples] : onWorkers) {
            PixBlkList list;
            PixBlk16 coverage(0);
            root->composeTile(list, coverage, Point(at.first, at.second));
            Samples s;
            for (int k = 0; k < list.length(); ++k)
                append(s, list.at(k));
            append(s, coverage);
            ASSERT_TRUE(s == samples) << "shape " << change.shape << " tile " << at.first << "," << at.second;
        }
        // Seven by seven tiles, 49 in all; a tile that was not delivered would otherwise go
        // unnoticed by the loop above.
        EXPECT_EQ(onWorkers.size(), static_cast<size_t>((kSide / 64 + 2) * (kSide / 64 + 2)));
    }
    // The raised worker count must not carry over into later tests.
    setWorkerCount(0);
    ComposeWorkers::shutdown();
}

} // namespace
} // namespace QV
