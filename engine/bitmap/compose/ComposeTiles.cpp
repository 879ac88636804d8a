/*
 * Spreads the composition of many tiles over the worker pool. The calling thread first builds the
 * tree's lazy state, then the threads draw tile numbers from a shared count and compose each tile
 * into blocks of its own. Results leave in one of two ways: fanOutWriting calls the sink on the
 * thread that composed the tile, while fanOut queues finished tiles so that the calling thread
 * delivers them. A thread-local flag marks threads inside a fan-out, and a nested request then
 * runs on its own thread.
 */
#include "engine/bitmap/compose/ComposeTiles.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/ComposeCache.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

// A compose inside a fan-out (a filter layer composing many tiles) runs on
// its own thread: the pool runs one fan-out at a time.
thread_local bool tvInsideTileFanOut = false;

// Restores the earlier value instead of false, so a nested scope that ends leaves the thread still
// marked as inside the outer fan-out.
class FanOutScope {
public:
    FanOutScope() : old_(tvInsideTileFanOut) { tvInsideTileFanOut = true; }
    FanOutScope(const FanOutScope&) = delete;
    FanOutScope& operator=(const FanOutScope&) = delete;
    ~FanOutScope() { tvInsideTileFanOut = old_; }

private:
    bool old_;
};

// Builds what reads build lazily, on the calling thread: each node's
// compose preparation and read state (gradient rows), and every packed
// tile unpacked (reads unpack in place, which other readers of the group
// would race with). Channels are included: a pattern or ramp is read too.
// The compose cache's table and change grids, as composeTile creates them
// (every bit set) on first use.
void buildComposeCache(FBitmap* n)
{
    if (n->count() == 0)
        return;
    if (!n->composeCache)
        n->composeCache = new ComposeCache(n->width, n->height);
    if (!n->tileChanges) {
        n->tileChanges = new FBitmap::CacheFBitmap(n);
        n->tileChanges->markAll(true);
    }
    for (int i = 0; i < n->count(); ++i) {
        FBitmap* child = (*n)[i];
        // The child's grid is made from n, the parent, and an existing grid is kept with its bits.
        if (child && !child->parentTileChanges) {
            child->parentTileChanges = new FBitmap::CacheFBitmap(n);
            child->parentTileChanges->markAll(true);
        }
    }
}

// Walks secondary, mask, channels and children. Nodes deeper than 4096 levels are not visited,
// which bounds the recursion.
void prepareTreeForFanOut(FBitmap* n, bool cached, int depth)
{
    if (!n || depth > 4096)
        return;
    if (n->composeDirty) {
        n->prepareCompose();
        n->composeDirty = 0;
    }
    n->buildReadState();
    n->unpack();
    if (cached)
        buildComposeCache(n);
    prepareTreeForFanOut(n->secondary, cached, depth + 1);
    prepareTreeForFanOut(n->mask, cached, depth + 1);
    for (int i = 0; i < n->channelCount(); ++i) {
        FBitmap* c = n->channel(i);
        // A node listed as its own channel would otherwise recurse into itself until the depth
        // limit.
        if (c && c != n)
            prepareTreeForFanOut(c, cached, depth + 1);
    }
    for (int i = 0; i < n->count(); ++i)
        prepareTreeForFanOut((*n)[i], cached, depth + 1);
}

bool usesCache(FanOutCache cache)
{
    // Asked on the calling thread before the work is shared out, because the workers have to
    // follow the caller's bypass setting and not their own.
    return cache == FanOutCache::ComposeThroughCache && !composeCacheBypassed();
}

// The tiles of a fan-out: a rectangle of tiles, or a list of origins.
struct TileSpan {
    int left = 0, top = 0, columns = 0;
    int64_t count = 0;
    const std::vector<Point>* list = nullptr;

    explicit TileSpan(const std::vector<Point>& origins) : count(static_cast<int64_t>(origins.size())), list(&origins) {}

    explicit TileSpan(const Rect& r)
    {
        // An unset or inverted rectangle keeps count at 0, and both fan-outs return at once on
        // that.
        if (!r.isSet() || r.right < r.left || r.bottom < r.top)
            return;
        left = r.left;
        top = r.top;
        columns = r.right - r.left + 1;
        // Both edges are inclusive, so columns 2 to 4 make 3. The product is taken in 64 bits
        // because columns times rows can exceed an int.
        count = int64_t(columns) * (int64_t(r.bottom) - r.top + 1);
    }
    Point origin(int64_t i) const
    {
        if (list)
            return (*list)[static_cast<size_t>(i)];
        // Tiles are numbered row by row. With left 2, top 1 and 3 columns, tile 4 is column 3, row
        // 2, and its origin is (192, 128).
        return Point(static_cast<int>((left + i % columns) * 64), static_cast<int>((top + i / columns) * 64));
    }
};

// A nested fan-out must stay on its thread: the pool's run mutex is held for the whole outer run,
// so a second run from inside it would never get started.
bool runsAlone(int64_t count) { return count <= 1 || tvInsideTileFanOut || workerCount() <= 1; }

// One tile with the tree's blocks borrowed; what leaves is counted.
void composeBorrowing(FBitmap* node, PixBlkList& list, PixBlk16& coverage, const Point& origin, bool cached)
{
    {
        // The inner braces limit borrowing and the cache bypass to composeTile; both scopes have
        // ended when ownBlocks runs.
        ComposeBorrowScope borrow(true);
        ComposeBypassScope uncached(!cached);
        node->composeTile(list, coverage, origin);
    }
    ownBlocks(list, coverage);
}

struct ReadyTile {
    Point origin;
    PixBlkList list;
    PixBlk16 coverage{0};
};

} // namespace

bool insideTileFanOut() { return tvInsideTileFanOut; }

namespace {

// The calling thread and the workers run the same task. It returns only when every thread has
// stopped, so the task may refer to locals here.
void fanOutWriting(FBitmap* node, const TileSpan& span, const ComposedTileSink& write, FanOutCache cache)
{
    if (!node || span.count == 0)
        return;
    const bool cached = usesCache(cache);
    prepareTreeForFanOut(node, cached, 0);
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    const auto task = [&](int) {
        FanOutScope inside;
        try {
            for (;;) {
                // Each number is handed out once. Relaxed order is enough, since the number
                // carries no other data and the prepared tree reaches the workers through the
                // pool's mutex.
                const int64_t i = next.fetch_add(1, std::memory_order_relaxed);
                if (i >= span.count || failed.load(std::memory_order_relaxed))
                    return;
                const Point o = span.origin(i);
                PixBlkList list;
                PixBlk16 coverage(0);
                composeBorrowing(node, list, coverage, o, cached);
                ComposeBypassScope uncached;   // a writer on a worker owns no cache
                write(o, list, coverage);
            }
        } catch (...) {
            // Other threads see the flag when they take their next tile; tiles already begun are
            // finished. The pool rethrows the exception on the calling thread.
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
    };
    if (runsAlone(span.count)) {
        task(0);
        return;
    }
    ComposeWorkers::instance()->runOnAll(task);
}

void fanOut(FBitmap* node, const TileSpan& span, const ComposedTileSink& sink, FanOutCache cache)
{
    if (!node || span.count == 0)
        return;
    if (runsAlone(span.count)) {
        fanOutWriting(node, span, sink, cache);
        return;
    }
    const bool cached = usesCache(cache);
    prepareTreeForFanOut(node, cached, 0);
    std::shared_ptr<ComposeWorkers> pool = ComposeWorkers::instance();
    // Finished tiles wait for the caller; the window bounds the memory they hold.
    const int64_t window = 4 * int64_t(pool->threads());
    std::mutex m;
    std::condition_variable changed;
    std::deque<ReadyTile> ready;
    // Both counts, the queue and the failed flag are guarded by m. The difference issued -
    // delivered covers tiles being composed as well as tiles waiting in the queue.
    int64_t issued = 0, delivered = 0;
    bool failed = false;

    auto fail = [&] {
        // Setting the flag under the lock keeps a thread from missing it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(m);
        failed = true;
        changed.notify_all();
    };
    auto workerSide = [&] {
        for (;;) {
            int64_t i;
            {
                std::unique_lock<std::mutex> lock(m);
                // A full window holds the worker back until the caller delivers a tile; failure or
                // the last issued tile ends its loop.
                changed.wait(lock, [&] { return failed || issued >= span.count || issued - delivered < window; });
                if (failed || issued >= span.count)
                    return;
                i = issued++;
            }
            ReadyTile t;
            t.origin = span.origin(i);
            composeBorrowing(node, t.list, t.coverage, t.origin, cached);
            {
                std::lock_guard<std::mutex> lock(m);
                ready.push_back(std::move(t));
            }
            changed.notify_all();
        }
    };
    auto callerSide = [&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // Finished tiles come before new work, since each delivery opens the window for a
            // waiting worker.
            if (!ready.empty()) {
                ReadyTile t = std::move(ready.front());
                ready.pop_front();
                // The sink runs unlocked, so workers can go on queueing and taking tiles
                // meanwhile.
                lock.unlock();
                sink(t.origin, t.list, t.coverage);
                lock.lock();
                ++delivered;
                changed.notify_all();
                continue;
            }
            // Tested only with the queue empty, so tiles queued before a failure was noticed are
            // still delivered.
            if (failed || delivered >= span.count)
                return;
            // With nothing to deliver, the caller composes a tile itself and hands it straight to
            // the sink, past the queue.
            if (issued < span.count && issued - delivered < window) {
                const int64_t i = issued++;
                lock.unlock();
                ReadyTile t;
                t.origin = span.origin(i);
                composeBorrowing(node, t.list, t.coverage, t.origin, cached);
                sink(t.origin, t.list, t.coverage);
                lock.lock();
                ++delivered;
                changed.notify_all();
                continue;
            }
            // Either the window is full or all tiles are issued, and the rest are with the
            // workers. Any wake-up, even a spurious one, just repeats the tests above.
            changed.wait(lock);
        }
    };
    pool->runOnAll([&](int worker) {
        FanOutScope inside;
        try {
            // Worker 0 is the calling thread, which is what keeps the sink on it.
            if (worker == 0)
                callerSide();
            else
                workerSide();
        } catch (...) {
            // Without this the other threads could wait forever for a tile that will not be
            // delivered.
            fail();
            throw;
        }
    });
}

} // namespace

void composeTilesOnWorkers(FBitmap* node, const Rect& tiles, const ComposedTileSink& write, FanOutCache cache)
{
    fanOutWriting(node, TileSpan(tiles), write, cache);
}

void composeTiles(FBitmap* node, const Rect& tiles, const ComposedTileSink& sink, FanOutCache cache)
{
    fanOut(node, TileSpan(tiles), sink, cache);
}

void composeTiles(FBitmap* node, const std::vector<Point>& origins, const ComposedTileSink& sink, FanOutCache cache)
{
    // One unaligned origin rejects the whole list before anything is composed. Negative multiples
    // pass, as -128 % 64 is 0.
    for (const Point& o : origins)
        if (o.x % 64 != 0 || o.y % 64 != 0)
            return;
    fanOut(node, TileSpan(origins), sink, cache);
}

} // namespace QV
