#include "engine/tiles/PixBlkBase.h"

#include "engine/tiles/BlockStore.h"

#include <cstring>
#include <utility>

namespace QV {

BlockStore& PixBlkBase::store() const
{
    return depth == 16 ? store16() : store8();
}

int PixBlkBase::refCount() const
{
    if (!ref.chunk)
        return -1;
    return ref.refCount->load(std::memory_order_acquire) + (borrowed ? 1 : 0);
}

int PixBlkBase::unref()
{
    own();
    if (!ref.chunk)
        return -1;
    return ref.refCount->fetch_sub(1, std::memory_order_acq_rel) - 1;
}

void PixBlkBase::setRefCount(int n)
{
    own();
    if (ref.chunk)
        ref.refCount->store(n, std::memory_order_relaxed);
}

int PixBlkBase::addRef()
{
    own();
    if (!ref.chunk)
        return -1;
    return ref.refCount->fetch_add(1, std::memory_order_relaxed) + 1;
}

void PixBlkBase::freeData() noexcept
{
    if (borrowed)
        ref.forget();
    else if (ref.chunk)
        store().giveBack(ref);
    borrowed = 0;
}

void PixBlkBase::allocData()
{
    BlockRef fresh;
    store().take(fresh);
    freeData();
    ref = fresh;
}

void PixBlkBase::makeUnique()
{
    if (!ref.chunk || (!borrowed && ref.refCount->load(std::memory_order_acquire) <= 1))
        return;
    // Fill the new block first, then drop the old reference through the
    // normal release: the last holder rings it.
    BlockRef fresh;
    store().take(fresh);
    std::memcpy(fresh.pixels, ref.pixels, static_cast<size_t>(blockBytes()));
    freeData();
    ref = fresh;
}

namespace {

// Takes the other's fill and changed byte; true when the blocks need
// nothing more (the other is this one, or both hold the same block).
bool takeValueOf(PixBlkBase& self, const PixBlkBase& other)
{
    if (&self == &other)
        return true;
    self.fill = other.fill;
    self.changed = other.changed;
    return self.ref.chunk && other.ref.pixels == self.ref.pixels;
}

} // namespace

void PixBlkBase::borrowFrom(const PixBlkBase& owner)
{
    if (takeValueOf(*this, owner))
        return;
    freeData();
    ref = owner.ref;
    borrowed = ref.chunk ? 1 : 0;
}

void PixBlkBase::own()
{
    if (borrowed && ref.chunk)
        ref.refCount->fetch_add(1, std::memory_order_relaxed);
    borrowed = 0;
}

void PixBlkBase::shareFrom(const PixBlkBase& other)
{
    if (takeValueOf(*this, other))
        return;
    if (other.borrowed) {
        borrowFrom(other);
        return;
    }
    // The other's reference keeps its block alive while ours goes.
    if (other.ref.chunk)
        other.ref.refCount->fetch_add(1, std::memory_order_relaxed);
    freeData();
    ref = other.ref;
}

void PixBlkBase::moveFrom(PixBlkBase& other) noexcept
{
    if (this == &other)
        return;
    freeData();
    ref = other.ref;
    fill = other.fill;
    changed = other.changed;
    borrowed = other.borrowed;
    other.ref.forget();
    other.borrowed = 0;
}

void PixBlkBase::swapWith(PixBlkBase& other) noexcept
{
    std::swap(ref, other.ref);
    std::swap(fill, other.fill);
    std::swap(changed, other.changed);
    std::swap(borrowed, other.borrowed);
}

} // namespace QV
