/*
 * Keeps a 256x256 group either uniform, with its value in word, or as 16 tile handles, and moves
 * those tiles between live blocks and packed codec records. expand and makeUniform switch the
 * state. The idle pass of the table where the group is registered calls packTile to turn a live
 * tile into a record, and getTile turns it back through decompressTile. The handle of a packed
 * tile reads as a blank tile of 0, so code that looks at tiles directly must ask isPacked first.
 * writeRecord saves the group and may collapse it to uniform on the way.
 */
#include "engine/tiles/TileGroup.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/Primitives.h"
#include "engine/tiles/TileGroupTable.h"
#include "engine/tiles/TileRecord.h"

namespace QV {

std::mutex& tileGroupUnpackLock(const void* group)
{
    static std::mutex locks[64];
    const uintptr_t a = reinterpret_cast<uintptr_t>(group);
    // Address 0x1040 gives 65, so lock 1. Unrelated groups can share a lock, so a thread holding
    // one must not ask for another group's.
    return locks[(a >> 6) % 64];
}

namespace {

constexpr int kIdleSplitDepth = 2;

template <class Tile>
struct GroupTraits;
template <>
struct GroupTraits<PixBlk16> {
    static TileGroupTable& table() { return tileGroups16(); }
    static constexpr uint32_t kDepthCode = 0;
};
template <>
struct GroupTraits<PixBlk8> {
    static TileGroupTable& table() { return tileGroups8(); }
    static constexpr uint32_t kDepthCode = 8;
};

void encodeTile(CodecBuffer& out, const PixBlk16& t, int s)
{
    writeTileRecord16(out, t.hasBlock() ? t.data() : nullptr, t.fill, t.changed, s);
}

void encodeTile(CodecBuffer& out, const PixBlk8& t, int s)
{
    writeTileRecord8(out, t.hasBlock() ? t.data() : nullptr, t.fill, t.changed, s);
}

// The tile's 8-bit samples for the legacy form, or null when uniform; fill
// becomes the record's fill. 16-bit samples keep their high byte.
const uint8_t* eightBitOf(const PixBlk16& t, uint8_t* scratch, uint16_t& fill)
{
    fill = widen8(hiByte(t.fill));
    if (!t.hasBlock())
        return nullptr;
    const uint16_t* in = t.data();
    for (int i = 0; i < kBlockSamples; ++i)
        scratch[i] = hiByte(in[i]);
    return scratch;
}

const uint8_t* eightBitOf(const PixBlk8& t, uint8_t*, uint16_t& fill)
{
    fill = t.fill;
    // Hands out the tile's own samples, so the pointer lasts no longer than the tile's hold on its
    // block.
    return t.hasBlock() ? t.data() : nullptr;
}

// A tile of 0 that holds no block and is not changed.
template <class Tile>
void clearTile(Tile& t)
{
    t.freeData();
    t.fill = 0;
    t.changed = 0;
}

} // namespace

// ---------------------------------------------------------------------------

TileGroup::TileGroup(TileGroupTable& table, uint32_t depthCode) : word(depthCode & 0xF), table_(table)
{
    // The idle pass can find the group from here on, before the derived part is built. The initial
    // FlagUniform makes it skip the group, so the pure virtual packTile is not called too early.
    tableIndex = table_.add(this);
}

TileGroup::~TileGroup()
{
    table_.remove(tableIndex);
    freeAllPacked();
}

void TileGroup::touch() { table_.touch(tableIndex); }

void TileGroup::ensurePacked()
{
    if (packed)
        return;
    void* mem = memAlloc(sizeof(PackedTile) * kTiles);
    packed = static_cast<PackedTile*>(mem);
    // memAlloc gives raw memory; constructing the entries sets their bytes to null, which isPacked
    // takes as not packed.
    for (int i = 0; i < kTiles; ++i)
        new (&packed[i]) PackedTile();
}

void TileGroup::freePacked(int i)
{
    if (!packed)
        return;
    memFree(packed[i].bytes);
    packed[i].bytes = nullptr;
    packed[i].size = 0;
}

void TileGroup::freeAllPacked()
{
    if (!packed)
        return;
    for (int i = 0; i < kTiles; ++i)
        memFree(packed[i].bytes);
    memFree(packed);
    packed = nullptr;
}

void TileGroup::settleUniform(uint16_t v)
{
    setValue(v);
    flags = static_cast<uint8_t>((flags | FlagUniform) & ~FlagChanged);
    freeAllPacked();
}

bool TileGroup::writePacked(ARCBase& ar, int i)
{
    // False tells the caller to encode the live tile itself. A packed record goes out with the
    // split depth it was packed at, not the one asked for in the save.
    if (!isPacked(i))
        return false;
    writeU32(ar, static_cast<uint32_t>(packed[i].size));
    ar.write(packed[i].bytes, packed[i].size);
    return true;
}

// ---------------------------------------------------------------------------

template <class Tile>
TileGroupOf<Tile>::TileGroupOf() : TileGroup(GroupTraits<Tile>::table(), GroupTraits<Tile>::kDepthCode)
{
}

template <class Tile>
TileGroupOf<Tile>::~TileGroupOf()
{
    // The entry goes first (base destructor order is reversed, so do it here)
    // so that the idle pass never reaches a group being torn down.
    table().remove(tableIndex);
    // The base destructor calls remove again. With -1 that call does nothing, while the old index
    // may by then belong to another group.
    tableIndex = -1;
    destroyTiles();
}

template <class Tile>
void TileGroupOf<Tile>::destroyTiles() noexcept
{
    destroyTileArray(tiles);
}

template <class Tile>
void TileGroupOf<Tile>::expand()
{
    if (isUniform())
        expandInto(tiles, value());
}

template <class Tile>
void TileGroupOf<Tile>::makeUniform(uint16_t v)
{
    // v is a copy, so writeRecord can pass a tile's own fill although the tiles are destroyed
    // before the value is stored.
    touch();
    destroyTiles();
    settleUniform(v);
}

template <class Tile>
void TileGroupOf<Tile>::getTile(int column, int row, Tile& out)
{
    // No stamp is needed here, since the idle pass skips uniform groups.
    if (isUniform() || !tiles) {
        out.freeData();
        out.fill = value();
        out.changed = 0;
        return;
    }
    touch();
    const int i = column + 4 * row;
    decompressTile(i);
    out = tiles[i];
}

template <class Tile>
bool TileGroupOf<Tile>::decompressTile(int i)
{
    // A broken record leaves the tile reading as 0.
    return unpack(i, tiles, [](ARCBase& ar, Tile& t) { readTile(ar, t); }, [](Tile& t) { clearTile(t); });
}

template <class Tile>
bool TileGroupOf<Tile>::packTile(int i)
{
    if (!tiles || isPacked(i))
        return false;
    Tile& t = tiles[i];
    // Compacting comes before the test, so that a tile which reduces to its fill is left as it is
    // and gets no record.
    t.compact();
    if (t.isUniform())
        return false;
    CodecBuffer buf(8192);
    encodeTile(buf, t, kIdleSplitDepth);
    ensurePacked();
    uint8_t* bytes = static_cast<uint8_t*>(memAlloc(buf.size()));
    std::memcpy(bytes, buf.data(), buf.size());
    freePacked(i);
    packed[i].bytes = bytes;
    packed[i].size = static_cast<int32_t>(buf.size());
    // The tile is cleared after its record is stored. The record also carries fill and changed, so
    // readTile restores them along with the samples.
    clearTile(t);
    return true;
}

template <class Tile>
void TileGroupOf<Tile>::writeRecord(ARCBase& ar, int splitDepth, bool legacy)
{
    if (tiles && isChanged()) {
        for (int i = 0; i < kTiles; ++i)
            tiles[i].compact();
        bool same = true;
        // A packed tile's handle was cleared to fill 0 and looks uniform. Without the isPacked
        // test, 15 tiles of 0 and one packed tile would collapse to 0, and makeUniform would free
        // the record with its pixels.
        for (int i = 0; i < kTiles && same; ++i)
            same = tiles[i].isUniform() && !isPacked(i) && tiles[i].fill == tiles[0].fill;
        if (same)
            makeUniform(tiles[0].fill);
    }
    flags = static_cast<uint8_t>(flags & ~FlagChanged);

    writeU16(ar, value());
    writeU8(ar, legacy ? 0 : 2);
    // The depth code as a signed four-bit number: 8 is written 0xF8. The
    // legacy form holds 8-bit records whatever the group's depth.
    const uint32_t code = legacy ? 8 : depthCode();
    writeU8(ar, static_cast<uint8_t>(code & 8 ? code | 0xF0 : code));
    // The 4-byte 0 or 1 tells a reader whether tile data follows the value.
    if (isUniform() || !tiles) {
        writeU32(ar, 0);
        return;
    }
    writeU32(ar, 1);

    if (!legacy) {
        CodecBuffer buf(8192);
        for (int i = 0; i < kTiles; ++i) {
            // Each of the 16 entries is a 4-byte size and then the record, whether it was packed
            // already or is encoded now into the reused buffer.
            if (writePacked(ar, i))
                continue;
            buf.clear();
            encodeTile(buf, tiles[i], splitDepth);
            writeU32(ar, static_cast<uint32_t>(buf.size()));
            ar.write(buf.data(), static_cast<int32_t>(buf.size()));
        }
        return;
    }

    touch();
    // A tile row at a time: 16-bit tiles are reduced into scratch, packed
    // tiles decoded into temporaries, so saving leaves the open document as
    // it was. The group's records are gathered and written at once.
    CodecBuffer out(64 * 1100);
    uint8_t scratch[4][kBlockSamples];
    for (int row = 0; row < 4; ++row) {
        // pixels may point into these temporaries, so they must live until the row's quarters are
        // written.
        Tile decoded[4];
        const uint8_t* pixels[4];
        uint16_t fills[4];
        for (int k = 0; k < 4; ++k) {
            const int i = row * 4 + k;
            const Tile* t = &tiles[i];
            if (isPacked(i)) {
                MemArc in(packed[i].bytes, packed[i].size);
                readTile(in, decoded[k]);
                t = &decoded[k];
            }
            pixels[k] = eightBitOf(*t, scratch[k], fills[k]);
        }
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 8; ++c) {
                // Quarters run in rows across the whole group, not tile by tile: c = 5 with r = 1
                // is the lower right quarter of the row's tile 2. Four tile rows of 16 quarters
                // make 64 records.
                const int k = c / 2;
                writeQuarter8(out, pixels[k], fills[k], c % 2, r, splitDepth);
            }
        }
    }
    ar.write(out.data(), static_cast<int32_t>(out.size()));
}

// The member bodies live in this source, so another tile type needs its own line here and its own
// GroupTraits.
template class TileGroupOf<PixBlk16>;
template class TileGroupOf<PixBlk8>;

} // namespace QV
