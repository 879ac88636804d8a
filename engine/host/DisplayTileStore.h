#pragma once
// Finished display tiles in the process-wide display tile cache, and a
// view's index from display tiles to cache entries for one zoom.
#include <cstdint>
#include <unordered_map>

#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/TileCaches.h"

namespace QV {

// Slots are allocated in blocks of 64 x 64 on the first store there, so an
// index costs memory by the tiles stored, not by the zoomed image. A slot
// never moves while its index lives: an entry's owner points at it.
class DisplayTileIndex {
public:
    static constexpr int kBlockSide = 64;

    DisplayTileIndex(int columns, int rows, int reduction, double zoom);
    DisplayTileIndex(const DisplayTileIndex&) = delete;
    DisplayTileIndex& operator=(const DisplayTileIndex&) = delete;
    // The entries the slots hold forget them.
    ~DisplayTileIndex();

    // The slot of display tile (x, y); null outside the index, or when its
    // block has no slots yet and create is false.
    DisplayTile** slotAt(const Point& tile, bool create = false);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int64_t slotCount() const { return static_cast<int64_t>(columns_) * rows_; }
    int reduction() const { return reduction_; }
    double zoom() const { return zoom_; }
    // Bytes of slot storage held.
    int64_t slotBytes() const;

private:
    struct Block {
        DisplayTile* slots[kBlockSide * kBlockSide] = {};
    };
    int columns_;
    int rows_;
    int reduction_;
    double zoom_;
    std::unordered_map<int64_t, Block*> blocks_;
};

// For each 8-bit tile in turn the slot gets an entry when it has none
// (skipped when the cache is empty); a tile without samples is stored as
// its uniform value. border, when given, becomes one-bit plane 0.
void storeTile(DisplayTile** slot, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue,
               const PixBlk8& coverage, const PixBlk1* border);
void storeBits(DisplayTile** slot, const PixBlk1& bits, int plane);
// False when the slot is null or holds no entry.
bool loadPlane(DisplayTile** slot, int plane, PixBlk8& out);
bool loadBits(DisplayTile** slot, int plane, PixBlk1& out);

} // namespace QV
