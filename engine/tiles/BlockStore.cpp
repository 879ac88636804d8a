#include "engine/tiles/BlockStore.h"

#include "engine/tiles/BlockChunk.h"

#include <cassert>

namespace QV {

void BlockStore::take(BlockRef& ref)
{
    BlockRef got;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ring_.isEmpty())
            pool_.allocate(ring_, BlockChunk::kSlots, true);
        ring_.popNewest(got);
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
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.pushNoGrow(ref);
    ref.forget();
    if (ring_.count() > BlockRing::kKeep) {
        BlockRef oldest;
        ring_.popOldest(oldest);
        oldest.release();
    }
}

void BlockStore::drain() noexcept
{
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.drain();
}

void drainBlockRings() noexcept
{
    store16().drain();
    store8().drain();
}

} // namespace QV
