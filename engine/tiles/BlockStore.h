#pragma once
// The block store of one depth: its pool, its release ring and the lock
// that guards both. Reference counts are atomic; only the release that
// brings a count to 0 touches the ring.
#include "engine/tiles/BlockPool.h"
#include "engine/tiles/BlockRef.h"
#include "engine/tiles/BlockRing.h"

#include <mutex>

namespace QV {

class BlockStore {
public:
    BlockStore(BlockPool& pool, BlockRing& ring, std::mutex& mutex)
        : pool_(pool), ring_(ring), mutex_(mutex) {}

    // Takes a block with reference count 1; its samples are stale.
    void take(BlockRef& ref);
    // Drops one reference; the last one rings the block.
    void giveBack(BlockRef& ref) noexcept;
    // Empties the ring, returning every slot to its chunk, and frees the
    // emptied chunks the pool kept.
    void drain() noexcept;
    // Frees the emptied chunks the pool kept.
    void releaseSpareChunks() noexcept;

    BlockPool& pool() { return pool_; }
    BlockRing& ring() { return ring_; }
    std::mutex& mutex() { return mutex_; }

private:
    BlockPool& pool_;
    BlockRing& ring_;
    std::mutex& mutex_;
};

// A thread that composes many blocks in a row (the compose workers) keeps
// a few free blocks of each store to itself, so that taking and releasing
// them passes the shared lock only now and then. Off by default; turning
// it off (or the thread ending) gives the kept blocks back to the rings.
void setThreadBlockCache(bool on) noexcept;

BlockStore& store16();
BlockStore& store8();

// Empties both rings and frees the kept chunks (the idle compressor's
// periodic drain).
void drainBlockRings() noexcept;
// Frees the emptied chunks both pools keep (a document closed).
void releaseSpareChunks() noexcept;

} // namespace QV
