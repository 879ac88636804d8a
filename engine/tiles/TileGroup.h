#pragma once
// A group of 4x4 tiles (256x256 pixels): uniform with one value, or 16 tile
// handles whose blocks may be packed by the block codec while left alone.
#include <cstdint>
#include <mutex>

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
