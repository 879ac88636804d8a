/*
 * Finds the slot of a display tile in a sparse grid of slot blocks and copies finished tiles into
 * and out of the cache entry that the slot points at. To store, a caller gets a slot from slotAt
 * with create set and passes it to storeTile or storeBits, which acquire an entry if the slot is
 * empty. The load functions take the same slot and answer false when it holds no entry. The cache
 * is given the slot's address, so slots must stay in place until they are detached.
 */
#include "engine/host/DisplayTileStore.h"

#include <cstring>

namespace QV {

DisplayTileIndex::DisplayTileIndex(int columns, int rows, int reduction, double zoom)
    : columns_(columns > 0 ? columns : 0), rows_(rows > 0 ? rows : 0), reduction_(reduction), zoom_(zoom)
{
}

DisplayTileIndex::~DisplayTileIndex()
{
    // Detach before delete: an entry still pointing at its slot would otherwise be left with an
    // address in freed memory.
    for (auto& [key, block] : blocks_) {
        for (DisplayTile*& slot : block->slots)
            WorkBufferRing<DisplayTile>::detach(slot);
        delete block;
    }
}

DisplayTile** DisplayTileIndex::slotAt(const Point& tile, bool create)
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= columns_ || tile.y >= rows_)
        return nullptr;
    const int64_t bx = tile.x / kBlockSide, by = tile.y / kBlockSide;
    // Blocks are numbered row by row, with the blocks per row rounded up. With 100 columns there
    // are 2 per row, so tile (70, 130) is in block (1, 2), key 5, at slot 2 * 64 + 6 = 134.
    const int64_t key = by * ((columns_ + kBlockSide - 1) / kBlockSide) + bx;
    auto it = blocks_.find(key);
    Block* block;
    if (it != blocks_.end()) {
        block = it->second;
    } else {
        if (!create)
            return nullptr;
        block = new Block();
        // Until emplace succeeds the map does not own the block, so a failed insertion has to free
        // it here.
        try {
            blocks_.emplace(key, block);
        } catch (...) {
            delete block;
            throw;
        }
    }
    return &block->slots[(tile.y % kBlockSide) * kBlockSide + tile.x % kBlockSide];
}

int64_t DisplayTileIndex::slotBytes() const { return static_cast<int64_t>(blocks_.size()) * sizeof(Block); }

namespace {

// Null when there is no slot or the cache supplied no entry; the store functions then drop the
// data quietly.
DisplayTile* entryFor(DisplayTile** slot)
{
    if (!slot)
        return nullptr;
    if (!*slot)
        displayTileCache.acquire(slot);
    return *slot;
}

} // namespace

void storeTile(DisplayTile** slot, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue,
               const PixBlk8& coverage, const PixBlk1* border)
{
    const PixBlk8* tiles[4] = {&red, &green, &blue, &coverage};
    for (int p = 0; p < 4; ++p) {
        DisplayTile* e = entryFor(slot);
        if (!e)
            continue;
        const PixBlk8& t = *tiles[p];
        // For a uniform tile the entry's plane bytes keep their earlier content, so readers must
        // look at this flag first, as loadPlane does.
        e->uniform[p] = t.hasBlock() ? 0 : 1;
        e->values[p] = t.fill;
        if (t.hasBlock())
            std::memcpy(e->planes[p], t.data(), sizeof(e->planes[p]));
    }
    if (border)
        storeBits(slot, *border, 0);
}

void storeBits(DisplayTile** slot, const PixBlk1& bits, int plane)
{
    if (plane < 0 || plane > 1)
        return;
    DisplayTile* e = entryFor(slot);
    if (!e)
        return;
    e->bitsUniform[plane] = bits.data ? 0 : 1;
    e->bitValues[plane] = bits.value;
    if (bits.data)
        std::memcpy(e->bits[plane], bits.data, PixBlk1::kBytes);
}

// Planes 0 to 3 are red, green, blue and coverage, in storeTile's order. On false, out is left
// untouched.
bool loadPlane(DisplayTile** slot, int plane, PixBlk8& out)
{
    if (!slot || !*slot || plane < 0 || plane > 3)
        return false;
    const DisplayTile& e = **slot;
    out.freeData();
    out.fill = e.values[plane];
    out.changed = 0;
    if (!e.uniform[plane]) {
        out.allocData();
        std::memcpy(out.data(), e.planes[plane], sizeof(e.planes[plane]));
    }
    return true;
}

bool loadBits(DisplayTile** slot, int plane, PixBlk1& out)
{
    if (!slot || !*slot || plane < 0 || plane > 1)
        return false;
    const DisplayTile& e = **slot;
    if (e.bitsUniform[plane]) {
        out = PixBlk1(e.bitValues[plane]);
        return true;
    }
    out.expand();
    std::memcpy(out.data, e.bits[plane], PixBlk1::kBytes);
    out.value = 0;
    out.changed = 0;
    return true;
}

} // namespace QV
