/*
 * Queues block references in a circular array that gives them up from either end. Live entries run
 * from oldest_ for count_ places, wrapping at capacity_, and next_ is where the following one
 * goes. Growing moves them to a larger array, and draining releases them oldest first.
 */
#include "engine/tiles/BlockRing.h"

#include "engine/tiles/BlockChunk.h"

#include <cassert>

namespace QV {

BlockRing::BlockRing()
{
    entries_ = new BlockRef[kInitial];
    capacity_ = kInitial;
}

BlockRing::~BlockRing()
{
    delete[] entries_;
}

void BlockRing::grow(int newCapacity)
{
    // Allocated before any member changes, so a throwing new leaves the ring intact.
    BlockRef* fresh = new BlockRef[newCapacity];
    int at = oldest_;
    for (int i = 0; i < count_; ++i) {
        fresh[i] = entries_[at];
        if (++at == capacity_)
            at = 0;
    }
    delete[] entries_;
    entries_ = fresh;
    capacity_ = newCapacity;
    oldest_ = 0;
    next_ = count_;
}

void BlockRing::reserve(int n)
{
    // Grows one entry early, as pushNoGrow asserts a free place after its push: 2040 entries plus
    // 8 already outgrow a capacity of 2048.
    if (count_ + n >= capacity_)
        grow(capacity_ + n + growBy_);
}

void BlockRing::push(const BlockRef& ref)
{
    if (count_ + 1 >= capacity_)
        grow(capacity_ + growBy_ + 1);
    pushNoGrow(ref);
}

void BlockRing::pushNoGrow(const BlockRef& ref) noexcept
{
    assert(count_ + 1 < capacity_);
    entries_[next_] = ref;
    if (++next_ == capacity_)
        next_ = 0;
    ++count_;
}

bool BlockRing::popOldest(BlockRef& out) noexcept
{
    if (count_ == 0)
        return false;
    out = entries_[oldest_];
    if (++oldest_ == capacity_)
        oldest_ = 0;
    if (--count_ == 0)
        oldest_ = next_ = 0;
    return true;
}

bool BlockRing::popNewest(BlockRef& out) noexcept
{
    if (count_ == 0)
        return false;
    // next_ is one past the newest entry, so from 0 it steps back to the array's last place.
    next_ = next_ == 0 ? capacity_ - 1 : next_ - 1;
    out = entries_[next_];
    if (--count_ == 0)
        oldest_ = next_ = 0;
    return true;
}

void BlockRing::drain() noexcept
{
    BlockRef ref;
    while (popOldest(ref))
        ref.release();
}

} // namespace QV
