/*
 * Hands out fixed-size blocks in chunks of 32 and recycles emptied chunks. A chunk is either in
 * table_, where allocate looks for free slots, or on keptList_, waiting for reuse; chunks_ and
 * kept_ follow those two states. allocate fills chunks already in the table, then takes kept or
 * freshly made ones through newChunk and placeChunk. removeChunk sends a chunk back to the kept
 * list, and memory is released only through surplus and freeChunks or in the destructor. Nothing
 * here takes a lock.
 */
#include "engine/tiles/BlockPool.h"

#include "engine/tiles/BlockChunk.h"
#include "engine/tiles/BlockRing.h"
#include "engine/tiles/Memory.h"

#include <new>

namespace QV {

BlockPool::BlockPool(int blockBytes) : blockBytes_(blockBytes)
{
    // Entries from count_ upwards are not initialised; loops stop at count_, and placeChunk writes
    // an entry before counting it.
    table_ = static_cast<BlockChunk**>(memAlloc(sizeof(BlockChunk*) * kInitial));
    capacity_ = kInitial;
}

BlockPool::~BlockPool()
{
    // At exit every chunk goes, whether or not its slots are in use.
    for (int i = 0; i < count_; ++i) {
        BlockChunk* c = table_[i];
        if (!c)
            continue;
        freeChunk(c);
    }
    // Kept chunks are no longer in the table, so none is freed twice.
    freeChunks(surplus(0));
    memFree(table_);
}

size_t BlockPool::pixelBytes() const
{
    return static_cast<size_t>(blockBytes_) * BlockChunk::kSlots;
}

BlockChunk* BlockPool::makeChunk()
{
    BlockChunk* c = new BlockChunk;
    c->pool = this;
    const PageAllocator pages = pageAllocator();
    try {
        c->pixels = static_cast<uint8_t*>(pageAlloc(pages, pixelBytes()));
        c->freePixels = pages.free;
        void* counts = workAlloc(sizeof(std::atomic<int>) * BlockChunk::kSlots);
        c->refCounts = static_cast<std::atomic<int>*>(counts);
        for (int i = 0; i < BlockChunk::kSlots; ++i)
            new (&c->refCounts[i]) std::atomic<int>(0);
    } catch (...) {
        // pixels is still null if pageAlloc threw. refCounts needs no cleanup, as nothing after
        // its allocation can throw.
        if (c->pixels)
            c->freePixels(c->pixels, pixelBytes());
        delete c;
        throw;
    }
    return c;
}

BlockChunk* BlockPool::newChunk()
{
    BlockChunk* c = keptList_;
    if (c) {
        keptList_ = c->next;
        c->next = nullptr;
        --kept_;
    } else {
        c = makeChunk();
    }
    // Counted only once a chunk is in hand, so a throwing makeChunk leaves the count right.
    ++chunks_;
    return c;
}

void BlockPool::freeChunk(BlockChunk* c) noexcept
{
    c->freePixels(c->pixels, c->pool->pixelBytes());
    memFree(c->refCounts);
    delete c;
}

void BlockPool::freeChunks(BlockChunk* list) noexcept
{
    while (list) {
        BlockChunk* next = list->next;
        freeChunk(list);
        list = next;
    }
}

// Pushes to the front, so the chunk kept last is reused first. Pixels and reference counts stay as
// they are.
void BlockPool::keep(BlockChunk* c) noexcept
{
    c->used = 0;
    c->mask = 0;
    c->tableIndex = -1;
    c->next = keptList_;
    keptList_ = c;
    ++kept_;
}

// Leaves the first keepCount chunks and cuts off the rest, which the caller then owns. With three
// kept and keepCount 1, two are returned and kept_ drops to 1.
BlockChunk* BlockPool::surplus(int keepCount) noexcept
{
    BlockChunk** link = &keptList_;
    for (int i = 0; i < keepCount && *link; ++i)
        link = &(*link)->next;
    BlockChunk* out = *link;
    *link = nullptr;
    for (BlockChunk* c = out; c; c = c->next)
        --kept_;
    return out;
}

bool BlockPool::needsNewChunk(int n) const
{
    if (keptList_)
        return false;
    // Counts only until n is reached. For n = 40, a single chunk with 10 slots used offers 22, so
    // the answer is true.
    int free = 0;
    for (int i = count_ - 1; i >= 0 && free < n; --i)
        if (const BlockChunk* c = table_[i])
            free += BlockChunk::kSlots - c->used;
    return free < n;
}

int BlockPool::placeChunk(BlockChunk* chunk, int searchFrom)
{
    // Holes left by removeChunk are filled before the table grows.
    for (int i = searchFrom; i >= 0; --i) {
        if (!table_[i]) {
            table_[i] = chunk;
            chunk->tableIndex = i;
            return i;
        }
    }
    if (count_ == capacity_) {
        int grown = capacity_ + growBy_;
        table_ = static_cast<BlockChunk**>(memRealloc(table_, sizeof(BlockChunk*) * static_cast<size_t>(grown)));
        capacity_ = grown;
    }
    table_[count_] = chunk;
    chunk->tableIndex = count_;
    return count_++;
}

void BlockPool::allocate(BlockRing& ring, int n, bool wholeChunk, BlockChunk* made)
{
    // made joins the kept list, so newChunk takes it first if one is needed; otherwise it stays
    // there for later.
    if (made)
        keep(made);
    for (int i = count_ - 1; i >= 0; --i) {
        if (n <= 0)
            break;
        BlockChunk* c = table_[i];
        if (!c || c->used == BlockChunk::kSlots)
            continue;
        for (int slot = 0; slot < BlockChunk::kSlots && n > 0; ++slot) {
            if (c->mask & BlockChunk::bit(slot))
                continue;
            ring.push(BlockRef(c, slot));
            // The slot is marked after push returns, so a throwing push leaves mask and used
            // unchanged.
            c->mask |= BlockChunk::bit(slot);
            ++c->used;
            --n;
        }
    }
    int searchFrom = count_ - 1;
    while (n > 0) {
        BlockChunk* c = newChunk();
        int at;
        try {
            at = placeChunk(c, searchFrom);
        } catch (...) {
            --chunks_;
            keep(c);
            throw;
        }
        // Entries above at have no holes left, so the next search starts below it.
        searchFrom = at - 1;
        // The chunk is in the table from here on, so a failing push below
        // leaves nothing unaccounted for.
        for (int slot = 0; slot < BlockChunk::kSlots; ++slot) {
            if (!wholeChunk && n <= 0)
                break;
            ring.push(BlockRef(c, slot));
            c->mask |= BlockChunk::bit(slot);
            ++c->used;
            // With wholeChunk all 32 slots are pushed and n may go negative: 5 ends at -27, which
            // stops the outer loop.
            --n;
        }
    }
}

void BlockPool::removeChunk(BlockChunk* chunk) noexcept
{
    // The entry becomes a hole and count_ stays, so the other chunks keep their tableIndex.
    if (chunk->tableIndex >= 0 && chunk->tableIndex < count_ && table_[chunk->tableIndex] == chunk)
        table_[chunk->tableIndex] = nullptr;
    --chunks_;
    keep(chunk);
}

} // namespace QV
