#pragma once
// A group of 4x4 one-bit tiles. Tiles own their bits; a packed tile holds
// its one-bit tile record until it is next used.
#include <cstdint>

#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/TileGroup.h"

namespace QV {

class TileGroup1 : public TileGroup {
public:
    TileGroup1();
    ~TileGroup1() override;

    PixBlk1* tiles = nullptr;   // 16 tiles, four per row; null while uniform

    // The group value as a one-bit value.
    uint16_t bitValue() const { return (value() & 0x8000) ? 0xFFFF : 0; }

    void expand();
    void makeUniform(uint16_t v);
    void getTile(int column, int row, PixBlk1& out);
    bool decompressTile(int i);
    bool packTile(int i) override;
    void writeRecord(ARCBase& ar, int splitDepth, bool legacy);
    // Replaces a packed entry by a copy of other bytes.
    void setPacked(int i, const uint8_t* bytes, int32_t size);
    void dropPacked(int i) { freePacked(i); }

private:
    void destroyTiles() noexcept;
};

} // namespace QV
