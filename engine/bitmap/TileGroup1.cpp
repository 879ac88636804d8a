/*
 * Keeps a group of one-bit tiles either as a single uniform value or as an array of 16 tiles,
 * where single tiles may be packed into a byte record. expand and makeUniform switch between the
 * two states, packTile packs a tile, and getTile unpacks it again on demand. writeRecord saves the
 * group tile by tile or as legacy quarters, after collapsing a changed group whose tiles all hold
 * the same single value.
 */
#include "engine/bitmap/TileGroup1.h"

#include <cstring>
#include <mutex>
#include <new>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/TileGroup.h"
#include "engine/tiles/TileGroupTable.h"

namespace QV {

namespace {
constexpr uint32_t kDepthCode = 1;
} // namespace

TileGroup1::TileGroup1() : TileGroup(tileGroups1(), kDepthCode) {}

TileGroup1::~TileGroup1()
{
    // Out of the table before the tiles go, as the other depths do.
    table().remove(tableIndex);
    tableIndex = -1;
    destroyTiles();
}

void TileGroup1::destroyTiles() noexcept
{
    destroyTileArray(tiles);
}

void TileGroup1::expand()
{
    if (isUniform())
        expandInto(tiles, bitValue());
}

void TileGroup1::makeUniform(uint16_t v)
{
    touch();
    destroyTiles();
    settleUniform(v);
}

void TileGroup1::getTile(int column, int row, PixBlk1& out)
{
    if (isUniform() || !tiles) {
        out = PixBlk1(bitValue());
        return;
    }
    touch();
    const int i = column + 4 * row;
    decompressTile(i);
    out = tiles[i];
}

bool TileGroup1::decompressTile(int i)
{
    // A broken record leaves the tile reading as 0.
    return unpack(i, tiles, [](ARCBase& ar, PixBlk1& t) { t.read(ar); }, [](PixBlk1& t) { t = PixBlk1(0); });
}

bool TileGroup1::packTile(int i)
{
    if (!tiles || isPacked(i))
        return false;
    PixBlk1& t = tiles[i];
    t.compact();
    // A tile that compacted to one value has no bits to save and stays unpacked.
    if (!t.data)
        return false;
    BuffArc buf;
    t.write(buf, 0);
    setPacked(i, buf.data, buf.size);
    // The bits may go only now that their record is stored.
    t = PixBlk1(0);
    return true;
}

void TileGroup1::setPacked(int i, const uint8_t* bytes, int32_t size)
{
    ensurePacked();
    // The copy is made before the old entry is freed, so bytes may point into that entry.
    auto* copy = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(size > 0 ? size : 1)));
    if (size > 0)
        std::memcpy(copy, bytes, static_cast<size_t>(size));
    freePacked(i);
    packed[i].bytes = copy;
    packed[i].size = size;
}

void TileGroup1::writeRecord(ARCBase& ar, int, bool legacy)
{
    if (tiles && isChanged()) {
        for (int i = 0; i < kTiles; ++i)
            tiles[i].compact();
        // packTile resets a packed tile to 0 in the array, so its value there says nothing about
        // its real content; one packed tile therefore rules out the collapse.
        bool same = true;
        for (int i = 0; i < kTiles && same; ++i)
            same = !tiles[i].data && !isPacked(i) && tiles[i].value == tiles[0].value;
        if (same)
            makeUniform(tiles[0].value);
    }
    flags = static_cast<uint8_t>(flags & ~FlagChanged);
    writeU16(ar, value());
    writeU8(ar, legacy ? 0 : 2);
    writeU8(ar, static_cast<uint8_t>(depthCode()));
    if (isUniform() || !tiles) {
        writeU32(ar, 0);
        return;
    }
    writeU32(ar, 1);
    if (!legacy) {
        for (int i = 0; i < kTiles; ++i) {
            if (writePacked(ar, i))
                continue;
            const bool bits = tiles[i].data != nullptr;
            // The length goes ahead of the tile: 8 bytes, plus 512 when it has bits.
            writeU32(ar, bits ? 520u : 8u);
            tiles[i].write(ar, 0);
        }
        return;
    }
    // The legacy form holds one-bit quarter records, which its reader
    // expects; packed tiles are read aside and stay packed.
    touch();
    PixBlk1 aside[kTiles];
    for (int i = 0; i < kTiles; ++i) {
        if (isPacked(i)) {
            MemArc in(packed[i].bytes, packed[i].size);
            aside[i].read(in);
        } else {
            aside[i] = tiles[i];
        }
    }
    uint8_t quarter[PixBlk1::kQuarterBytes];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Each tile splits into 2 x 2 quarters: r = 3, c = 5 takes tile 6 and its lower right
            // quarter, whose first row starts at byte 260 of the tile's bits.
            const PixBlk1& t = aside[(c / 2) + 4 * (r / 2)];
            if (!t.data) {
                PixBlk1::writeQuarter(ar, nullptr, t.value);
                continue;
            }
            const int qx = c % 2, qy = r % 2;
            for (int y = 0; y < 32; ++y)
                std::memcpy(quarter + y * 4, t.data + (qy * 32 + y) * 8 + qx * 4, 4);
            PixBlk1::writeQuarter(ar, quarter, t.value);
        }
}

} // namespace QV
