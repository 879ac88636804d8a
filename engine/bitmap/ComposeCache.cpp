/*
 * Remembers, for a tile, the composites of up to four runs of children, so that a run asked for
 * again can be copied instead of composed. The samples live in elements lent by a shared ring,
 * which may reclaim them, so an entry can be valid and yet have lost its data. Contents are copied
 * in and out under the ring's lock, and a small recency list picks the entry to overwrite.
 */
#include "engine/bitmap/ComposeCache.h"

#include <cstring>
#include <mutex>

#include "engine/tiles/PixBlkList.h"

namespace QV {

void assignSamples(PixBlk16& block, const uint16_t* samples, uint16_t value)
{
    block.fillValue(value);
    if (!samples)
        return;
    block.allocData();
    std::memcpy(block.data(), samples, DrawTile::kBlockSamples * sizeof(uint16_t));
    block.changed = 1;
}

namespace {

// Must be called with drawTileCacheLock held, as the callers here do.
void giveBack(ComposeCache::Entry& e) noexcept
{
    WorkBufferRing<DrawTile>::detach(e.element);
    e.valid = 0;
}

} // namespace

ComposeCache::Tile::Tile()
{
    // order stays a permutation of 0 to 3, most recently used first; lookup's search for a
    // position relies on that to end.
    for (int i = 0; i < 4; ++i)
        order[i] = static_cast<uint8_t>(i);
}

void ComposeCache::Tile::release() noexcept
{
    std::lock_guard<std::mutex> lock(drawTileCacheLock());
    for (Entry& e : entries)
        giveBack(e);
}

bool ComposeCache::Tile::lookup(int first, int last, PixBlkList& list, PixBlk16& coverage)
{
    int i = 0;
    while (i < 4 && !(entries[i].valid && entries[i].first == first && entries[i].last == last))
        ++i;
    if (i == 4)
        return false;
    // This happens before the element is checked, so a miss found below still leaves the caller's
    // list reset.
    list.fillEmpty(3);
    Entry& e = entries[i];
    // Another thread's loan may take the element back meanwhile.
    std::lock_guard<std::mutex> lock(drawTileCacheLock());
    if (!e.element) {
        e.valid = 0;
        return false;
    }
    const DrawTile& d = *e.element;
    for (int k = 0; k < 4; ++k) {
        PixBlk16& b = k < 3 ? list.at(k) : coverage;
        if (d.uniformFlags[k])
            assignSamples(b, nullptr, d.fillValues[k]);
        else
            assignSamples(b, d.samples[k], 0);
    }
    // Moves the hit to the front: with order 2, 0, 3, 1 a hit on 3 gives 3, 2, 0, 1.
    int pos = 0;
    while (order[pos] != i)
        ++pos;
    for (; pos > 0; --pos)
        order[pos] = order[pos - 1];
    order[0] = static_cast<uint8_t>(i);
    return true;
}

void ComposeCache::Tile::store(int first, int last, const PixBlkList& list, const PixBlk16& coverage)
{
    if (list.length() != 3)
        return;
    std::lock_guard<std::mutex> lock(drawTileCacheLock());
    const uint8_t victim = order[3];
    Entry& e = entries[victim];
    if (e.valid)
        giveBack(e);
    order[3] = order[2];
    order[2] = order[1];
    order[1] = order[0];
    order[0] = victim;
    e.valid = 1;
    e.first = first;
    e.last = last;
    for (int k = 0; k < 4; ++k) {
        const PixBlk16& b = k < 3 ? list.at(k) : coverage;
        // When no element is lent the copy is skipped, and the next lookup of this run turns the
        // entry into a miss.
        if (!e.element)
            drawTileCache.acquire(&e.element);
        if (!e.element)
            continue;
        DrawTile& d = *e.element;
        d.uniformFlags[k] = b.isUniform() ? 1 : 0;
        if (b.isUniform())
            d.fillValues[k] = b.fill;
        else
            std::memcpy(d.samples[k], b.data(), sizeof d.samples[k]);
    }
}

void ComposeCache::Tile::dropCovering(int index)
{
    std::lock_guard<std::mutex> lock(drawTileCacheLock());
    // Both ends count: a run from 2 to 5 is dropped for index 5 but kept for 6.
    for (Entry& e : entries)
        if (e.valid && e.first <= index && index <= e.last)
            giveBack(e);
}

ComposeCache::ComposeCache(int width, int height)
{
    columns = width > 0 ? (width + 63) / 64 : 0;
    rows = height > 0 ? (height + 63) / 64 : 0;
    count = columns * rows;
    if (count > 0)
        tiles = new Tile[count];
}

// Each tile's destructor takes drawTileCacheLock, a plain mutex, so the caller must not hold it
// here or in dropAll.
ComposeCache::~ComposeCache() { delete[] tiles; }

void ComposeCache::dropAll()
{
    for (int i = 0; i < count; ++i)
        tiles[i].release();
}

} // namespace QV
