#pragma once
// Per-tile store of partial composites: up to four runs of children per
// tile, their samples lent by the draw tile cache. A composite whose
// element was taken back reads as a miss.
#include <cstdint>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/TileCaches.h"

namespace QV {

class PixBlkList;

// Sets a block's content from 4096 stored samples (a private copy) or,
// with null, makes it uniform with that value.
void assignSamples(PixBlk16& block, const uint16_t* samples, uint16_t value);

class ComposeCache {
public:
    struct Entry {
        DrawTile* element = nullptr;
        int32_t first = 0;
        int32_t last = 0;
        uint8_t valid = 0;
    };

    class Tile {
    public:
        Tile();
        Tile(const Tile&) = delete;
        Tile& operator=(const Tile&) = delete;
        ~Tile() { release(); }

        bool lookup(int first, int last, PixBlkList& list, PixBlk16& coverage);
        void store(int first, int last, const PixBlkList& list, const PixBlk16& coverage);
        void dropCovering(int index);
        // Every entry gives its element back and becomes invalid.
        void release() noexcept;

        Entry entries[4];
        uint8_t order[4];
    };

    ComposeCache(int width, int height);
    ComposeCache(const ComposeCache&) = delete;
    ComposeCache& operator=(const ComposeCache&) = delete;
    ~ComposeCache();

    // Null outside the table.
    Tile* at(int tx, int ty)
    {
        if (tx < 0 || ty < 0 || tx >= columns || ty >= rows)
            return nullptr;
        return &tiles[tx + columns * ty];
    }
    void dropAll();

    int32_t columns = 0;
    int32_t rows = 0;
    int32_t count = 0;
    Tile* tiles = nullptr;
};

} // namespace QV
