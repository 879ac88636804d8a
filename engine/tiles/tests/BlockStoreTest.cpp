#include "engine/tiles/BlockStore.h"

#include "engine/tiles/BlockChunk.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/tiles/Env.h"
#include "engine/tiles/QVGlobal.h"

namespace block_store_test {

using QV::BlockChunk;
using QV::BlockPool;
using QV::BlockRef;
using QV::BlockRing;
using QV::BlockStore;

// A private store, so that table positions are predictable.
struct LocalStore {
    BlockPool pool{8192};
    BlockRing ring;
    std::mutex mutex;
    BlockStore store{pool, ring, mutex};
    ~LocalStore() { ring.drain(); }

    std::vector<BlockRef> takeMany(size_t n)
    {
        std::vector<BlockRef> refs(n);
        for (auto& r : refs)
            store.take(r);
        return refs;
    }
    void giveBackAll(std::vector<BlockRef>& refs)
    {
        for (auto& r : refs)
            store.giveBack(r);
    }
};

TEST(BlockRing, PopsNewestAndOldestAndResets)
{
    BlockRing ring;
    BlockRef a, b, c;
    a.index = 1;
    b.index = 2;
    c.index = 3;
    ring.push(a);
    ring.push(b);
    ring.push(c);
    BlockRef out;
    ASSERT_TRUE(ring.popNewest(out));
    EXPECT_EQ(out.index, 3);
    ASSERT_TRUE(ring.popOldest(out));
    EXPECT_EQ(out.index, 1);
    ASSERT_TRUE(ring.popOldest(out));
    EXPECT_EQ(out.index, 2);
    EXPECT_FALSE(ring.popOldest(out));
    EXPECT_FALSE(ring.popNewest(out));
}

TEST(BlockRing, GrowthKeepsOrder)
{
    BlockRing ring;
    BlockRef r;
    for (int i = 0; i < 4000; ++i) {
        r.index = i;
        ring.push(r);
        if (i % 3 == 0) {
            BlockRef drop;
            ring.popOldest(drop);
        }
    }
    EXPECT_GT(ring.capacity(), BlockRing::kInitial);
    BlockRef out, prev;
    ASSERT_TRUE(ring.popOldest(prev));
    while (ring.popOldest(out)) {
        EXPECT_EQ(out.index, prev.index + 1);
        prev = out;
    }
}

TEST(BlockStore, TakeFromEmptyStoreHandsOutSlot31Then30)
{
    LocalStore s;
    BlockRef a, b;
    s.store.take(a);
    EXPECT_EQ(s.pool.tableSize(), 1);
    EXPECT_EQ(a.index, 31);
    EXPECT_EQ(a.refCount->load(), 1);
    EXPECT_EQ(s.ring.count(), 31);
    s.store.take(b);
    EXPECT_EQ(b.index, 30);
    EXPECT_EQ(s.pool.chunkAt(0)->used, 32);   // ringed slots count as used
    s.store.giveBack(a);
    s.store.giveBack(b);
}

TEST(BlockStore, ReleaseThenTakeGivesSameBlockWithItsSamples)
{
    LocalStore s;
    BlockRef a;
    s.store.take(a);
    static_cast<uint16_t*>(a.pixels)[0] = 0xBEEF;
    void* where = a.pixels;
    s.store.giveBack(a);
    EXPECT_EQ(a.chunk, nullptr);
    EXPECT_EQ(a.index, 31);   // the index stays
    BlockRef b;
    s.store.take(b);
    EXPECT_EQ(b.pixels, where);
    EXPECT_EQ(static_cast<uint16_t*>(b.pixels)[0], 0xBEEF);
    s.store.giveBack(b);
}

TEST(BlockStore, RingKeepsAtMost31AfterRelease)
{
    LocalStore s;
    std::vector<BlockRef> held = s.takeMany(64);
    s.ring.drain();
    EXPECT_EQ(s.ring.count(), 0);
    for (int i = 0; i < 32; ++i) {
        s.store.giveBack(held[i]);
        EXPECT_LE(s.ring.count(), 31);
    }
    EXPECT_EQ(s.ring.count(), 31);
    for (int i = 32; i < 64; ++i)
        s.store.giveBack(held[i]);
    EXPECT_EQ(s.ring.count(), 31);
    EXPECT_EQ(s.ring.capacity(), BlockRing::kInitial);   // releases never grow it
}

TEST(BlockStore, EmptyChunkIsFreedAndItsEntryReused)
{
    LocalStore s;
    std::vector<BlockRef> first = s.takeMany(32);
    std::vector<BlockRef> second = s.takeMany(32);
    ASSERT_EQ(s.pool.tableSize(), 2);
    BlockChunk* c0 = first[0].chunk;
    EXPECT_EQ(c0->tableIndex, 0);
    s.giveBackAll(first);
    s.ring.drain();
    EXPECT_EQ(s.pool.chunkAt(0), nullptr);
    EXPECT_NE(s.pool.chunkAt(1), nullptr);
    // The second chunk is full, so the next chunk lands in entry 0.
    BlockRef again;
    s.store.take(again);
    EXPECT_EQ(s.pool.tableSize(), 2);
    EXPECT_NE(s.pool.chunkAt(0), nullptr);
    EXPECT_EQ(again.chunk, s.pool.chunkAt(0));
    s.store.giveBack(again);
    s.giveBackAll(second);
}

TEST(BlockStore, AllocateTakesHighestChunkFirstInSlotOrder)
{
    LocalStore s;
    std::vector<BlockRef> a = s.takeMany(32);
    std::vector<BlockRef> b = s.takeMany(32);
    // Free slot 5 of chunk 0 and slot 9 and 3 of chunk 1 (slot k was taken as a[31 - k]).
    s.store.giveBack(a[31 - 5]);
    s.store.giveBack(b[31 - 9]);
    s.store.giveBack(b[31 - 3]);
    s.ring.drain();
    s.pool.allocate(s.ring, 3, false);
    BlockRef r;
    ASSERT_TRUE(s.ring.popOldest(r));
    EXPECT_EQ(r.chunk, b[0].chunk);
    EXPECT_EQ(r.index, 3);
    ASSERT_TRUE(s.ring.popOldest(r));
    EXPECT_EQ(r.index, 9);
    ASSERT_TRUE(s.ring.popOldest(r));
    EXPECT_EQ(r.chunk, a[0].chunk);
    EXPECT_EQ(r.index, 5);
    // Return them to their chunks, then everything else.
    BlockRef(a[0].chunk, 5).release();
    BlockRef(b[0].chunk, 9).release();
    BlockRef(b[0].chunk, 3).release();
    s.giveBackAll(a);
    s.giveBackAll(b);
}

TEST(BlockStore, WholeChunkAfterFewFreeSlots)
{
    LocalStore s;
    std::vector<BlockRef> a = s.takeMany(32);
    s.store.giveBack(a[0]);
    s.store.giveBack(a[1]);
    s.ring.drain();
    s.pool.allocate(s.ring, 32, true);
    EXPECT_EQ(s.ring.count(), 34);   // the two free slots, then a new chunk of 32
    EXPECT_EQ(s.pool.tableSize(), 2);
    for (int i = 2; i < 32; ++i)
        s.store.giveBack(a[i]);
}

// Refuses the next chunk-sized allocations.
int refuseChunks = 0;
void* refusingAlloc(size_t size)
{
    if (size == 32u * 8192u && refuseChunks > 0) {
        --refuseChunks;
        return nullptr;
    }
    return std::malloc(size);
}
void* plainRealloc(void* p, size_t size) { return std::realloc(p, size); }

TEST(BlockStore, OutOfMemoryLeavesHandleUnchanged)
{
    QV::resetAllocatorForTest();
    LocalStore s;
    QV::RawAllocator old = QV::setRawAllocator({refusingAlloc, plainRealloc});
    refuseChunks = 1000;
    BlockRef r;
    r.index = 7;
    bool threw = false;
    try {
        s.store.take(r);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    refuseChunks = 0;
    QV::setRawAllocator(old);
    QV::resetAllocatorForTest();
    EXPECT_TRUE(threw);
    EXPECT_EQ(r.index, 7);
    EXPECT_EQ(r.chunk, nullptr);
    EXPECT_EQ(s.pool.tableSize(), 0);
}

TEST(BlockStore, TileHandleOutOfMemoryIsEngineErrorAndKeepsTile)
{
    QV::resetAllocatorForTest();
    QV::drainBlockRings();
    QV::PixBlk16 t(0x1234);
    QV::RawAllocator old = QV::setRawAllocator({refusingAlloc, plainRealloc});
    refuseChunks = 1000;
    int code = 0;
    try {
        t.expand();
    } catch (const QV::Err& e) {
        code = e.code();
    }
    refuseChunks = 0;
    QV::setRawAllocator(old);
    QV::resetAllocatorForTest();
    EXPECT_EQ(code, 100001);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0x1234);
    EXPECT_EQ(t.changed, 0);
}

TEST(BlockStore, SharingAndReleasingOneLeavesCountOneOutOfRing)
{
    QV::drainBlockRings();
    QV::PixBlk16 a(5);
    a.expand();
    {
        QV::PixBlk16 b(a);
        EXPECT_EQ(a.refCount(), 2);
    }
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(QV::store16().ring().count(), 31);   // the rest of the new chunk, not a's block
    QV::PixBlk8 e(0x4000);
    e.expand();
    EXPECT_EQ(e.refCount(), 1);
    EXPECT_EQ(QV::store8().ring().count(), 31);
}

// Pages handed out and not yet given back, by address.
std::vector<std::pair<void*, size_t>> livePages;
void* countedPages(size_t size)
{
    void* p = std::malloc(size);
    livePages.emplace_back(p, size);
    return p;
}
void countedPagesFree(void* p, size_t size)
{
    for (auto it = livePages.begin(); it != livePages.end(); ++it) {
        if (it->first == p) {
            EXPECT_EQ(it->second, size);
            livePages.erase(it);
            std::free(p);
            return;
        }
    }
    ADD_FAILURE() << "pages freed that the counted allocator did not give";
}

// A document's tiles come and go in any order: once the last of them and
// the ring are released, every chunk's pages have gone back through the
// allocator that gave them, also when another was installed meanwhile.
TEST(BlockStore, ReleasedDocumentGivesEveryChunkPageBack)
{
    livePages.clear();
    QV::PageAllocator old = QV::setPageAllocator({countedPages, countedPagesFree});
    {
        LocalStore s;
        std::vector<BlockRef> doc = s.takeMany(1000);
        EXPECT_EQ(s.pool.chunkCount(), 32);   // 1000 blocks and the 24 left in the ring
        EXPECT_EQ(livePages.size(), 32u);
        QV::setPageAllocator(old);
        std::vector<BlockRef> later = s.takeMany(100);
        EXPECT_EQ(livePages.size(), 32u);
        // Every third block first, then the rest, newest first.
        for (size_t i = 0; i < doc.size(); i += 3)
            s.store.giveBack(doc[i]);
        for (size_t i = doc.size(); i-- > 0;)
            s.store.giveBack(doc[i]);
        s.giveBackAll(later);
        EXPECT_LE(s.ring.count(), BlockRing::kKeep);
        s.store.drain();
        EXPECT_EQ(s.pool.chunkCount(), 0);
        EXPECT_TRUE(livePages.empty());
    }
    QV::setPageAllocator(old);
}

// Whether another thread holds the lock (asked from a thread of its own,
// where trying it is well defined).
bool heldElsewhere(std::mutex& m)
{
    bool got = false;
    std::thread([&] {
        got = m.try_lock();
        if (got)
            m.unlock();
    }).join();
    return !got;
}

std::mutex* watchedLock = nullptr;
int callsUnderLock = 0;
void* watchingPages(size_t size)
{
    if (watchedLock && heldElsewhere(*watchedLock))
        ++callsUnderLock;
    return countedPages(size);
}
void watchingPagesFree(void* p, size_t size)
{
    if (watchedLock && heldElsewhere(*watchedLock))
        ++callsUnderLock;
    countedPagesFree(p, size);
}

// The page calls may be slow system calls: other threads taking or
// releasing blocks must not wait on them.
TEST(BlockStore, PageCallsRunOutsideTheStoresLock)
{
    livePages.clear();
    callsUnderLock = 0;
    QV::PageAllocator old = QV::setPageAllocator({watchingPages, watchingPagesFree});
    {
        LocalStore s;
        watchedLock = &s.mutex;
        std::vector<BlockRef> doc = s.takeMany(200);
        EXPECT_GE(livePages.size(), 7u);
        s.giveBackAll(doc);
        s.store.drain();
        EXPECT_TRUE(livePages.empty());
        watchedLock = nullptr;
    }
    QV::setPageAllocator(old);
    EXPECT_EQ(callsUnderLock, 0);
}

int pageCalls = 0;
void* tallyPages(size_t size)
{
    ++pageCalls;
    return countedPages(size);
}

// A preview makes the same tiles and drops them again and again: the
// chunks it empties wait for the next one instead of going back to the
// system each time, until the store is drained.
TEST(BlockStore, ChunksMadeAndFreedAgainAndAgainAreKeptUntilDrained)
{
    livePages.clear();
    pageCalls = 0;
    QV::PageAllocator old = QV::setPageAllocator({tallyPages, countedPagesFree});
    {
        LocalStore s;
        for (int round = 0; round < 50; ++round) {
            std::vector<BlockRef> preview = s.takeMany(100);
            s.giveBackAll(preview);
        }
        EXPECT_LE(pageCalls, 4 + QV::BlockPool::kKeptChunks);
        EXPECT_LE(s.pool.keptChunks(), QV::BlockPool::kKeptChunks);
        s.store.drain();
        EXPECT_EQ(s.pool.chunkCount(), 0);
        EXPECT_EQ(s.pool.keptChunks(), 0);
        EXPECT_TRUE(livePages.empty());
    }
    QV::setPageAllocator(old);
}

// The spare chunks of the two tile stores go back when a document closes.
TEST(BlockStore, ReleasingTheSpareChunksGivesTheirPagesBack)
{
    QV::drainBlockRings();
    livePages.clear();
    QV::PageAllocator old = QV::setPageAllocator({countedPages, countedPagesFree});
    {
        std::vector<QV::PixBlk16> tiles(100, QV::PixBlk16(1));
        for (QV::PixBlk16& t : tiles)
            t.expand();
    }
    EXPECT_GT(QV::store16().pool().keptChunks(), 0);
    QV::releaseSpareChunks();
    EXPECT_EQ(QV::store16().pool().keptChunks(), 0);
    EXPECT_EQ(QV::store8().pool().keptChunks(), 0);
    QV::drainBlockRings();
    EXPECT_TRUE(livePages.empty());
    QV::setPageAllocator(old);
}

// Two pairs of page calls, each freeing only what it gave.
std::vector<void*> pagesOfA, pagesOfB;
std::mutex pagesOfMutex;
void* allocFrom(std::vector<void*>& given, size_t size)
{
    void* p = std::malloc(size);
    std::lock_guard<std::mutex> lock(pagesOfMutex);
    given.push_back(p);
    return p;
}
void freeFrom(std::vector<void*>& given, void* p, const char* which)
{
    {
        std::lock_guard<std::mutex> lock(pagesOfMutex);
        for (auto it = given.begin(); it != given.end(); ++it)
            if (*it == p) {
                given.erase(it);
                std::free(p);
                return;
            }
    }
    ADD_FAILURE() << "pages freed by " << which << " that it did not give";
}
void* pagesA(size_t size) { return allocFrom(pagesOfA, size); }
void pagesAFree(void* p, size_t) { freeFrom(pagesOfA, p, "A"); }
void* pagesB(size_t size) { return allocFrom(pagesOfB, size); }
void pagesBFree(void* p, size_t) { freeFrom(pagesOfB, p, "B"); }

// The pair is installed and read as one: a reader never sees the calls
// of one pair beside those of the other.
TEST(BlockStore, PageAllocatorPairIsReadWhole)
{
    const QV::PageAllocator a{pagesA, pagesAFree}, b{pagesB, pagesBFree};
    const QV::PageAllocator old = QV::setPageAllocator(a);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i)
            QV::setPageAllocator(i % 2 ? a : b);
    });
    int mixed = 0;
    for (int i = 0; i < 2000000 && mixed == 0; ++i) {
        const QV::PageAllocator p = QV::pageAllocator();
        if ((p.alloc == pagesA) != (p.free == pagesAFree))
            ++mixed;
    }
    // Chunks made meanwhile go back through the calls that made them.
    {
        LocalStore s;
        for (int round = 0; round < 200; ++round) {
            std::vector<BlockRef> refs = s.takeMany(70);
            s.giveBackAll(refs);
            s.store.drain();
        }
    }
    stop = true;
    flipper.join();
    QV::setPageAllocator(old);
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(pagesOfA.empty());
    EXPECT_TRUE(pagesOfB.empty());
}

// The host of the fault tests: it records what it is asked and frees
// nothing; it also checks that the store's lock is free while it is asked.
class FaultHost : public QV::QVGlobal::Env {
public:
    bool freeMemory(int size) override
    {
        asked.push_back(size);
        if (watchedLock && heldElsewhere(*watchedLock))
            ++callsUnderLock;
        return false;
    }
    void memoryWarning(int level, int, int) override { warnings.push_back(level); }
    void error(const char*) override {}
    std::vector<int> asked;
    std::vector<int> warnings;
};

void* refusingPages(size_t) { return nullptr; }
// Gives the pages, then has the next raw allocation (the chunk's count
// array) refused.
bool refuseNextRaw = false;
void* pagesThenRefuse(size_t size)
{
    void* p = countedPages(size);
    refuseNextRaw = true;
    return p;
}
void* refusingOnceAlloc(size_t size)
{
    if (refuseNextRaw) {
        refuseNextRaw = false;
        return nullptr;
    }
    return std::malloc(size);
}

// A page allocator that fails: the host is asked, outside the store's
// lock, the error is raised, and no chunk is left half made: nothing in
// the table or kept, the pages of a chunk whose count array failed given
// back.
TEST(BlockStore, FailingPageAllocatorAsksTheHostAndLeavesNoHalfMadeChunk)
{
    struct Row {
        const char* name;
        QV::PageAllocator pages;
        size_t askedFor;
    };
    const Row rows[] = {
        {"pages refused", {refusingPages, countedPagesFree}, 32u * 8192u},
        {"count array refused", {pagesThenRefuse, countedPagesFree}, sizeof(std::atomic<int>) * 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QV::resetAllocatorForTest();
        livePages.clear();
        callsUnderLock = 0;
        FaultHost host;
        QV::QVGlobal::install(&host);
        const QV::RawAllocator oldRaw = QV::setRawAllocator({refusingOnceAlloc, plainRealloc});
        const QV::PageAllocator old = QV::setPageAllocator(row.pages);
        bool raised = false;
        {
            LocalStore s;
            watchedLock = &s.mutex;
            BlockRef r;
            try {
                s.store.take(r);
            } catch (const QV::OutOfMemory&) {
                raised = true;
            }
            watchedLock = nullptr;
            EXPECT_TRUE(r.empty());
            EXPECT_EQ(s.pool.chunkCount(), 0);
            EXPECT_EQ(s.pool.keptChunks(), 0);
            EXPECT_TRUE(s.ring.isEmpty());
        }
        QV::setPageAllocator(old);
        QV::setRawAllocator(oldRaw);
        refuseNextRaw = false;
        QV::resetAllocatorForTest();
        EXPECT_TRUE(raised);
        EXPECT_EQ(host.asked, (std::vector<int>{static_cast<int>(row.askedFor)}));
        EXPECT_EQ(host.warnings, (std::vector<int>{0}));
        EXPECT_EQ(callsUnderLock, 0);
        EXPECT_TRUE(livePages.empty());
    }
    QV::resetAllocatorForTest();
}

} // namespace block_store_test
