#pragma once
// What the 8-bit and 16-bit tile handles share: a block reference, the
// uniform value, the changed flag and the depth. A handle is uniform or
// holds a block of its depth's store, possibly shared (copy-on-write).
#include "engine/tiles/BlockRef.h"

#include <cstdint>

namespace QV {

class BlockStore;

class PixBlkBase {
public:
    BlockRef ref;
    uint16_t fill;
    uint8_t changed = 0;
    uint8_t depth;
    // The block is borrowed: its owner keeps it alive, this handle holds no
    // count. Copies of a borrowed handle borrow too; writes copy it first.
    uint8_t borrowed = 0;

    bool hasBlock() const { return ref.chunk != nullptr; }
    bool isUniform() const { return ref.chunk == nullptr; }

    // The block's reference count (a borrowed handle counts as a holder),
    // -1 for a uniform tile.
    int refCount() const;
    // One reference less; the caller rings the block itself on 0.
    int unref();
    void setRefCount(int n);
    // One reference more; -1 for a uniform tile.
    int addRef();

    // Gives the block back; fill and changed stay.
    void freeData() noexcept;
    // Takes a block without writing it.
    void allocData();
    // Copies the block before the first write when it is shared.
    void makeUnique();
    // Shares the owner's block without counting it: only while nothing can
    // release the owner's handle, and the borrower goes before it.
    void borrowFrom(const PixBlkBase& owner);
    // A borrowed block becomes counted, so the handle may outlive the owner.
    void own();

protected:
    PixBlkBase(uint16_t value, uint8_t bits) : fill(value), depth(bits) {}
    ~PixBlkBase() { freeData(); }
    PixBlkBase(const PixBlkBase&) = delete;
    PixBlkBase& operator=(const PixBlkBase&) = delete;

    BlockStore& store() const;
    int blockBytes() const { return depth == 16 ? 8192 : 4096; }
    // Copy assignment: shares the other's block.
    void shareFrom(const PixBlkBase& other);
    // Takes over the other's block without touching counts.
    void moveFrom(PixBlkBase& other) noexcept;
    void swapWith(PixBlkBase& other) noexcept;
};

} // namespace QV
