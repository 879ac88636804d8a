/*
 * Points a handle at one slot of a chunk and later returns that slot, handing a chunk with no used
 * slots back to its pool.
 */
#include "engine/tiles/BlockRef.h"

#include "engine/tiles/BlockChunk.h"
#include "engine/tiles/BlockPool.h"

namespace QV {

BlockRef::BlockRef(BlockChunk* c, int slot) : index(slot), chunk(c)
{
    if (c) {
        pixels = c->pixels + static_cast<size_t>(slot) * static_cast<size_t>(c->pool->blockBytes());
        refCount = &c->refCounts[slot];
    }
}

void BlockRef::release() noexcept
{
    if (chunk)
        chunk->freeSlot(index);
    // The index stays, but with chunk null a second release does nothing.
    forget();
}

void BlockChunk::freeSlot(int slot) noexcept
{
    mask &= ~bit(slot);
    if (--used == 0)
        pool->removeChunk(this);
}

} // namespace QV
