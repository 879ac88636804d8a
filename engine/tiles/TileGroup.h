#pragma once
// A group of 4x4 tiles (256x256 pixels): uniform with one value, or 16 tile
// handles whose blocks may be packed by the block codec while left alone.
#include <cstdint>
#include <mutex>
#include <new>

#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"

namespace QV {

// The lock under which a packed tile is unpacked on read (groups share 64
// locks by address): readers on several threads may meet at one tile.
std::mutex& tileGroupUnpackLock(const void* group);

class ARCBase;
class PixBlk16;
class PixBlk8;
class TileGroupTable;

// The codec record of a packed tile; null bytes when not packed.
struct PackedTile {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
};

class TileGroup {
public:
    enum : uint8_t { FlagUniform = 1, FlagChanged = 2 };
    static constexpr int kTiles = 16;

    virtual ~TileGroup();
    TileGroup(const TileGroup&) = delete;
    TileGroup& operator=(const TileGroup&) = delete;

    uint8_t flags = FlagUniform;
    // Bits 0-3 the depth code, bits 4-19 the group value, the rest kept as is.
    uint32_t word = 0;
    PackedTile* packed = nullptr;   // 16 entries, or null
    int32_t tableIndex = -1;

    bool isUniform() const { return (flags & FlagUniform) != 0; }
    bool isChanged() const { return (flags & FlagChanged) != 0; }
    uint16_t value() const { return static_cast<uint16_t>(word >> 4); }
    uint32_t depthCode() const { return word & 0xF; }
    bool isPacked(int i) const { return packed && packed[i].bytes; }
    TileGroupTable& table() const { return table_; }

    void touch();
    void ensurePacked();
    virtual bool packTile(int i) = 0;

protected:
    TileGroup(TileGroupTable& table, uint32_t depthCode);
    void setValue(uint16_t v) { word = (word & ~0xFFFF0u) | (static_cast<uint32_t>(v) << 4); }
    void freePacked(int i);
    void freeAllPacked();
    // Uniform at v once the tiles have gone; no packed record is left.
    void settleUniform(uint16_t v);
    // Writes packed record i as it stands, when tile i is packed.
    bool writePacked(ARCBase& ar, int i);

    // The tiles of a uniform group, each made from `fill`; the group is
    // changed and no longer uniform.
    template <class Tile>
    void expandInto(Tile*& tiles, uint16_t fill)
    {
        touch();
        Tile* t = static_cast<Tile*>(memAlloc(sizeof(Tile) * kTiles));
        for (int i = 0; i < kTiles; ++i)
            new (&t[i]) Tile(fill);
        tiles = t;
        flags = static_cast<uint8_t>((flags & ~FlagUniform) | FlagChanged);
    }

    template <class Tile>
    static void destroyTileArray(Tile*& tiles) noexcept
    {
        if (!tiles)
            return;
        for (int i = 0; i < kTiles; ++i)
            tiles[i].~Tile();
        memFree(tiles);
        tiles = nullptr;
    }

    // Decodes packed record i through `read` under the unpack lock; a record
    // that fails is dropped (`drop` resets its tile) and the error raised once.
    template <class Tile, class Read, class Drop>
    bool unpack(int i, Tile* const& tiles, Read read, Drop drop)
    {
        // Readers on several threads (a fan-out of compositions) may meet at
        // one packed tile: the first unpacks it, the others wait and share it.
        // The packed table itself only changes under the document's writers.
        if (!packed)
            return false;
        std::lock_guard<std::mutex> lock(tileGroupUnpackLock(this));
        if (!isPacked(i) || !tiles)
            return false;
        MemArc ar(packed[i].bytes, packed[i].size);
        try {
            read(ar, tiles[i]);
        } catch (...) {
            freePacked(i);
            drop(tiles[i]);
            throw;
        }
        freePacked(i);
        return true;
    }

private:
    TileGroupTable& table_;
};

template <class Tile>
class TileGroupOf : public TileGroup {
public:
    TileGroupOf();
    ~TileGroupOf() override;

    Tile* tiles = nullptr;   // 16 handles, four per row; null while uniform

    void expand();
    void makeUniform(uint16_t value);
    // out shares tile (column + 4 row), unpacked first; a uniform group
    // hands out its value.
    void getTile(int column, int row, Tile& out);
    // Decodes a packed tile. A record that fails is dropped (the tile reads
    // as 0 from then on) and the error raised once.
    bool decompressTile(int i);
    bool packTile(int i) override;
    // The group record; saving never changes a pixel of the group.
    void writeRecord(ARCBase& ar, int splitDepth, bool legacy);

private:
    void destroyTiles() noexcept;
};

using TileGroup16 = TileGroupOf<PixBlk16>;
using TileGroup8 = TileGroupOf<PixBlk8>;

} // namespace QV
