#include "engine/tiles/BlockStore.h"

#include "engine/tiles/BlockChunk.h"
#include "engine/tiles/ThreadExitHook.h"

#include <cassert>
#include <new>

namespace QV {

namespace {

// Chunks taken out of a pool under its store's lock, freed after it.
struct SpareChunks {
    BlockChunk* list = nullptr;
    SpareChunks() = default;
    SpareChunks(const SpareChunks&) = delete;
    SpareChunks& operator=(const SpareChunks&) = delete;
    ~SpareChunks() { BlockPool::freeChunks(list); }
};

// Free blocks kept by one thread, per store.
class ThreadBlockCache {
public:
    static constexpr int kKeep = 24;

    ThreadBlockCache() = default;
    ThreadBlockCache(const ThreadBlockCache&) = delete;
    ThreadBlockCache& operator=(const ThreadBlockCache&) = delete;
    ~ThreadBlockCache() { giveAllBack(); }

    struct Slot {
        BlockStore* store = nullptr;
        int count = 0;
        BlockRef refs[kKeep];
    };

    // The slot of a store, claimed on first use; null when both are taken.
    Slot* slotFor(BlockStore* store)
    {
        for (Slot& s : slots_) {
            if (s.store == store)
                return &s;
            if (!s.store) {
                s.store = store;
                return &s;
            }
        }
        return nullptr;
    }

    void giveAllBack() noexcept
    {
        for (Slot& s : slots_) {
            if (!s.store || s.count == 0)
                continue;
            SpareChunks spare;
            {
                std::lock_guard<std::mutex> lock(s.store->mutex());
                while (s.count > 0) {
                    BlockRef& r = s.refs[--s.count];
                    BlockRing& ring = s.store->ring();
                    ring.pushNoGrow(r);
                    r.forget();
                    if (ring.count() > BlockRing::kKeep) {
                        BlockRef oldest;
                        ring.popOldest(oldest);
                        oldest.release();
                    }
                }
                spare.list = s.store->pool().surplus(BlockPool::kKeptChunks);
            }
        }
    }

private:
    Slot slots_[2];
};

// Null while the thread keeps nothing; the object itself is on the heap so
// that the thread's end can give its blocks back (see ThreadExitHook).
constinit thread_local ThreadBlockCache* tvThreadBlocks = nullptr;

void endOfThread(void* cache) { delete static_cast<ThreadBlockCache*>(cache); }

ThreadExitHook& exitHook()
{
    static ThreadExitHook hook(&endOfThread);
    return hook;
}

} // namespace

void setThreadBlockCache(bool on) noexcept
{
    if (on == (tvThreadBlocks != nullptr))
        return;
    if (!on) {
        exitHook().arm(nullptr);
        delete tvThreadBlocks;
        tvThreadBlocks = nullptr;
        return;
    }
    // Without a way to give the blocks back at the thread's end, keep none.
    if (!exitHook().usable())
        return;
    auto* cache = new (std::nothrow) ThreadBlockCache;
    if (!cache)
        return;
    tvThreadBlocks = cache;
    exitHook().arm(cache);
}

void BlockStore::take(BlockRef& ref)
{
    if (ThreadBlockCache* cache = tvThreadBlocks) {
        ThreadBlockCache::Slot* slot = cache->slotFor(this);
        if (slot && slot->count > 0) {
            BlockRef& kept = slot->refs[--slot->count];
            kept.refCount->store(1, std::memory_order_relaxed);
            ref = kept;
            kept.forget();
            return;
        }
    }
    // A chunk's pages are made outside the lock, and the chunks beyond the
    // kept ones freed after it: the page calls, and the host's freeing when
    // they fail, must not hold up the other threads.
    BlockRef got;
    BlockChunk* made = nullptr;
    for (;;) {
        SpareChunks spare;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!ring_.isEmpty() || made || !pool_.needsNewChunk(BlockChunk::kSlots)) {
                BlockChunk* given = made;
                made = nullptr;
                try {
                    if (ring_.isEmpty())
                        pool_.allocate(ring_, BlockChunk::kSlots, true, given);
                    else if (given)
                        pool_.keep(given);
                } catch (...) {
                    spare.list = pool_.surplus(BlockPool::kKeptChunks);
                    throw;
                }
                ring_.popNewest(got);
                spare.list = pool_.surplus(BlockPool::kKeptChunks);
                break;
            }
        }
        made = pool_.makeChunk();
    }
    // Not shared yet, so a plain store is enough.
    got.refCount->store(1, std::memory_order_relaxed);
    ref = got;
}

void BlockStore::giveBack(BlockRef& ref) noexcept
{
    if (!ref.chunk)
        return;
    int left = ref.refCount->fetch_sub(1, std::memory_order_acq_rel) - 1;
    assert(left >= 0);
    if (left > 0) {
        ref.forget();
        return;
    }
    if (ThreadBlockCache* cache = tvThreadBlocks) {
        ThreadBlockCache::Slot* slot = cache->slotFor(this);
        if (slot && slot->count < ThreadBlockCache::kKeep) {
            slot->refs[slot->count++] = ref;
            ref.forget();
            return;
        }
    }
    SpareChunks spare;
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.pushNoGrow(ref);
    ref.forget();
    if (ring_.count() > BlockRing::kKeep) {
        BlockRef oldest;
        ring_.popOldest(oldest);
        oldest.release();
        spare.list = pool_.surplus(BlockPool::kKeptChunks);
    }
}

void BlockStore::drain() noexcept
{
    SpareChunks spare;
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.drain();
    spare.list = pool_.surplus(0);
}

void BlockStore::releaseSpareChunks() noexcept
{
    SpareChunks spare;
    std::lock_guard<std::mutex> lock(mutex_);
    spare.list = pool_.surplus(0);
}

void drainBlockRings() noexcept
{
    store16().drain();
    store8().drain();
}

void releaseSpareChunks() noexcept
{
    store16().releaseSpareChunks();
    store8().releaseSpareChunks();
}

} // namespace QV
