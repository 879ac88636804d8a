/*
 * Connects the block codec, which works on memory buffers and a CodecSource, to archives and tile
 * handles. Writers encode a whole record into a CodecBuffer and send it with one archive write.
 * Readers wrap the archive in an ArcSource and decode into a fresh block or work buffer, which is
 * given back when the record is uniform or fails. The last functions build a full tile from four
 * 8-bit quarters.
 */
#include "engine/tiles/TileRecord.h"

#include <algorithm>
#include <cstring>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"

namespace QV {

namespace {

// Borrows the archive, which must outlive it; the codec's reads advance the archive itself.
class ArcSource : public CodecSource {
public:
    explicit ArcSource(ARCBase& ar) : ar_(ar) {}
    void read(void* dst, int32_t n) override { ar_.read(dst, n); }

private:
    ARCBase& ar_;
};

void put(ARCBase& ar, const CodecBuffer& buf) { ar.write(buf.data(), static_cast<int32_t>(buf.size())); }

// The sample pointer's type picks the depth, so the templates below can use one name for both.
bool readTileRecord(CodecSource& in, uint16_t* s, uint16_t* fill, uint8_t* changed)
{
    return readTileRecord16(in, s, fill, changed);
}
bool readTileRecord(CodecSource& in, uint8_t* s, uint16_t* fill, uint8_t* changed)
{
    return readTileRecord8(in, s, fill, changed);
}
bool readQuarter(CodecSource& in, uint16_t* s, uint16_t* fill) { return readQuarter16(in, s, fill); }
bool readQuarter(CodecSource& in, uint8_t* s, uint16_t* fill) { return readQuarter8(in, s, fill); }

template <class Tile, class Sample>
void readTileT(ARCBase& ar, Tile& tile)
{
    // The old block may be shared with other handles, so the tile lets go of it and decodes into
    // one of its own.
    tile.freeData();
    ArcSource in(ar);
    uint16_t fill = 0;
    uint8_t changed = 0;
    try {
        tile.allocData();
        const bool has = readTileRecord(in, static_cast<Sample*>(tile.ref.pixels), &fill, &changed);
        if (!has)
            tile.freeData();
    } catch (...) {
        tile.freeData();
        throw;
    }
    // Set after success alone: a failed read leaves the tile without a block but with its former
    // fill, which the group's unpack then resets to 0.
    tile.fill = fill;
    tile.changed = changed;
}

// Returns 1024 samples that the caller must release with memFree, or null for a uniform quarter
// whose value is in fill.
template <class Sample>
Sample* readQuarterT(ARCBase& ar, uint16_t* fill)
{
    ArcSource in(ar);
    Sample* samples = static_cast<Sample*>(workAlloc(32 * 32 * sizeof(Sample)));
    try {
        if (readQuarter(in, samples, fill))
            return samples;
    } catch (...) {
        memFree(samples);
        throw;
    }
    memFree(samples);
    return nullptr;
}

} // namespace

void writeTile(ARCBase& ar, const PixBlk16& tile, int splitDepth)
{
    CodecBuffer buf(kCodecMaxTile16);
    writeTileRecord16(buf, tile.hasBlock() ? tile.data() : nullptr, tile.fill, tile.changed, splitDepth);
    put(ar, buf);
}

void writeTile(ARCBase& ar, const PixBlk8& tile, int splitDepth)
{
    CodecBuffer buf(kCodecMaxTile8);
    writeTileRecord8(buf, tile.hasBlock() ? tile.data() : nullptr, tile.fill, tile.changed, splitDepth);
    put(ar, buf);
}

void readTile(ARCBase& ar, PixBlk16& tile) { readTileT<PixBlk16, uint16_t>(ar, tile); }
void readTile(ARCBase& ar, PixBlk8& tile) { readTileT<PixBlk8, uint8_t>(ar, tile); }

void writeQuarter8(ARCBase& ar, const uint8_t* pixels, uint16_t fill, int qx, int qy, int splitDepth)
{
    CodecBuffer buf(1100);
    // The CodecBuffer argument selects the codec's function of the same name, so this is no
    // recursion.
    writeQuarter8(buf, pixels, fill, qx, qy, splitDepth);
    put(ar, buf);
}

uint8_t* readQuarter8(ARCBase& ar, uint16_t* fill) { return readQuarterT<uint8_t>(ar, fill); }

bool readQuarter8Into(ARCBase& ar, uint8_t* samples, uint16_t* fill)
{
    ArcSource in(ar);
    return readQuarter(in, samples, fill);
}
uint16_t* readQuarter16(ARCBase& ar, uint16_t* fill) { return readQuarterT<uint16_t>(ar, fill); }

namespace {

// A fresh block of four 32 x 32 quarters of 8-bit samples, each brought to
// the tile's depth by `widen`; a null quarter takes its fill's high byte.
template <class Sample, class Tile, class Widen>
void fromQuartersInto(Tile& tile, BlockStore& store, const uint8_t* const quarters[4], const uint16_t fills[4],
                      Widen widen)
{
    BlockRef fresh;
    // The tile stays untouched until the new block is complete, so a failure to get one leaves it
    // as it was.
    store.take(fresh);
    Sample* out = static_cast<Sample*>(fresh.pixels);
    for (int q = 0; q < 4; ++q) {
        // Quarter 3 starts at 2048 + 32 = 2080, which is row 32, column 32 of the 64-wide block.
        // Rows then step by 64 in the block but by 32 in the source.
        Sample* dst = out + (q >> 1) * 32 * 64 + (q & 1) * 32;
        const uint8_t* src = quarters[q];
        const Sample value = widen(static_cast<uint8_t>(fills[q] >> 8));
        for (int y = 0; y < 32; ++y, dst += 64) {
            if (src) {
                for (int x = 0; x < 32; ++x)
                    dst[x] = widen(src[y * 32 + x]);
            } else {
                std::fill(dst, dst + 32, value);
            }
        }
    }
    tile.freeData();
    tile.ref = fresh;
    tile.fill = 0;
    tile.changed = 1;
}

} // namespace

void fromQuarters8(PixBlk8& tile, const uint8_t* const quarters[4], const uint16_t fills[4])
{
    fromQuartersInto<uint8_t>(tile, store8(), quarters, fills, [](uint8_t b) { return b; });
}

void fromQuarters16(PixBlk16& tile, const uint8_t* const quarters[4], const uint16_t fills[4])
{
    fromQuartersInto<uint16_t>(tile, store16(), quarters, fills, [](uint8_t b) { return widen8(b); });
    // Four quarters of one value can reduce to a plain fill here; the 8-bit version keeps its
    // block.
    tile.compact();
}

} // namespace QV
