/*
 * Supplies the tile operations that FBitmapNBit needs for 8-bit and 16-bit samples, and
 * instantiates it for both. SampleTileDepth holds the shared part and calls back into the
 * TileDepth specialisation derived from it for storing, reading and decoding, all through static
 * calls. Values cross this interface as 16 bits at either depth. Two functions at the end skip
 * extension data in an archive.
 */
#include "engine/bitmap/FBitmapNBit.h"

#include <array>
#include <cstring>

#include "engine/bitmap/FBitmapNBitImpl.h"
#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/TileRecord.h"

namespace QV {

// The 8-bit and 16-bit tiles: shared blocks of samples of their width,
// packed in the block codec's record.
template <class Tile, class Sample, int MaxRecord>
struct SampleTileDepth {
    static constexpr int kTileBytes = 20;

    static bool plain(const Tile& t) { return t.isUniform(); }
    static uint16_t plainValue(const Tile& t) { return t.fill; }
    static void makePlain(Tile& t, uint16_t v) { nbit::becomeUniform(t, v); }
    // Samples lie row by row, 64 to a row, so x 3, y 2 is entry 131. A tile without a block has
    // its fill value everywhere.
    static uint16_t at(const Tile& t, int x, int y)
    {
        return t.hasBlock() ? TileDepth<Tile>::read(t.data()[y * 64 + x]) : t.fill;
    }

    // The tile's own block, filled with its value when it had none.
    struct Writer {
        Sample* d;
        void set(int x, int y, uint16_t v) { d[y * 64 + x] = TileDepth<Tile>::store(v); }
        // Both ends are included: x0 2 and x1 5 write four samples.
        void fillRow(int y, int x0, int x1, uint16_t v)
        {
            for (int x = x0; x <= x1; ++x)
                set(x, y, v);
        }
    };
    static Writer writer(Tile& t) { return Writer{t.writableDataExpanded()}; }

    static void invert(Tile& t)
    {
        // The fill value is inverted even when a block exists, so the two stay in step.
        t.fill = static_cast<uint16_t>(0xFFFF - t.fill);
        if (t.hasBlock()) {
            Sample* d = t.writableData();
            // The operator works on int, so the cast drops the upper bits: an 8-bit 0x12 becomes
            // 0xED.
            for (int s = 0; s < kBlockSamples; ++s)
                d[s] = static_cast<Sample>(~d[s]);
        }
    }
    static void swap(Tile& a, Tile& b) { Tile::swap(a, b); }

    static void readRecord(ARCBase& in, Tile& t) { readTile(in, t); }
    // Decodes a whole record into scratch memory to refuse a bad one; true
    // when it holds samples, otherwise fill and changed make the plain tile.
    static bool checkRecord(const uint8_t* data, int32_t size, uint16_t& fill, uint8_t& changed)
    {
        CodecMemorySource in(data, static_cast<size_t>(size));
        std::array<Sample, kBlockSamples> scratch;
        const bool has = TileDepth<Tile>::decode(in, scratch.data(), fill, changed);
        // The record must use up its bytes exactly; leftover bytes make it as bad as an
        // undecodable one.
        if (in.position() != static_cast<size_t>(size))
            throwError(ErrStream);
        return has;
    }
    static bool recordSizeFits(uint32_t size) { return size != 0 && size <= static_cast<uint32_t>(MaxRecord); }

    static void dropPacked(TileGroup& g, int i)
    {
        if (!g.packed)
            return;
        memFree(g.packed[i].bytes);
        // Cleared after the free, so the entry never keeps a pointer to released bytes.
        g.packed[i].bytes = nullptr;
        g.packed[i].size = 0;
    }
    // Fills an empty entry with a copy of p.
    static void copyPacked(TileGroup& g, int i, const PackedTile& p)
    {
        // Asks for at least one byte, so an empty record never leads to a zero-sized request.
        // Bytes already in the entry are not freed here; dropPacked does that.
        auto* bytes = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(p.size > 0 ? p.size : 1)));
        if (p.size > 0)
            std::memcpy(bytes, p.bytes, static_cast<size_t>(p.size));
        g.packed[i].bytes = bytes;
        g.packed[i].size = p.size;
    }

    // Legacy quarters hold 8-bit samples at both depths.
    static uint8_t* readQuarter(ARCBase& ar, uint16_t& fill, uint8_t* room)
    {
        // Null means the quarter has no samples and its fill value applies.
        return readQuarter8Into(ar, room, &fill) ? room : nullptr;
    }
    // Keeps the high byte and repeats it in the low one: 0x80FF becomes 0x8080.
    static uint16_t quarterValue(uint16_t fill) { return static_cast<uint16_t>((fill >> 8) * 257u); }
    static void fromQuarters(Tile& t, const uint8_t* const* q, const uint16_t* fills)
    {
        // The quarters are joined as an 8-bit tile first, then converted to the tile's own depth.
        PixBlk8 eight;
        fromQuarters8(eight, q, fills);
        eight.compact();
        TileDepth<Tile>::fromEight(eight, t);
        t.changed = 1;
        t.compact();
    }
};

template <>
struct TileDepth<PixBlk16> : SampleTileDepth<PixBlk16, uint16_t, kCodecMaxTile16> {
    static constexpr int kBlockBytes = 8192;
    static uint16_t norm(uint16_t v) { return v; }
    static uint16_t store(uint16_t v) { return v; }
    static uint16_t read(uint16_t s) { return s; }
    static void toBlock(const PixBlk16& t, PixBlk16& out) { out = t; }
    static void fromBlock(const PixBlk16& b, PixBlk16& t) { t = b; }
    static bool decode(CodecSource& in, uint16_t* s, uint16_t& fill, uint8_t& changed)
    {
        return readTileRecord16(in, s, &fill, &changed);
    }
    static void fromEight(const PixBlk8& e, PixBlk16& t) { t.fromPixBlk8(e); }
    static void fromQuarters(PixBlk16& t, const uint8_t* const* q, const uint16_t* fills)
    {
        // Hides the shared version, so 16-bit tiles are joined directly.
        fromQuarters16(t, q, fills);
    }
    // A legacy stream holds 8-bit records for either depth.
    static bool codeFits(int code, int32_t mode) { return code == 0 || (mode <= 0 && code == 8); }
};

template <>
struct TileDepth<PixBlk8> : SampleTileDepth<PixBlk8, uint8_t, kCodecMaxTile8> {
    static constexpr int kBlockBytes = 4096;
    // Gives what a value becomes after store and read: 0x1234 is kept as 0x12 and comes back as
    // 0x1212.
    static uint16_t norm(uint16_t v) { return static_cast<uint16_t>((v >> 8) * 257u); }
    static uint8_t store(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
    static uint16_t read(uint8_t s) { return static_cast<uint16_t>(s * 257u); }
    static void toBlock(const PixBlk8& t, PixBlk16& out) { out.fromPixBlk8(t); }
    static void fromBlock(const PixBlk16& b, PixBlk8& t) { t.fromPixBlk16(b); }
    static bool decode(CodecSource& in, uint8_t* s, uint16_t& fill, uint8_t& changed)
    {
        return readTileRecord8(in, s, &fill, &changed);
    }
    static void fromEight(const PixBlk8& e, PixBlk8& t) { t = e; }
    static bool codeFits(int code, int32_t) { return code == 8; }
};

// These must come after the specialisations above, which the instantiated members use.
template class FBitmapNBit<PixBlk8, 8>;
template class FBitmapNBit<PixBlk16, 16>;

FBitmap8Bit::~FBitmap8Bit() { destroyChildren(); }
FBitmap16Bit::~FBitmap16Bit() { destroyChildren(); }

// Consumes either a lone end marker or an extension marker with its counted block; any other
// marker throws.
void skipNodeExtension(ARCBase& ar)
{
    const uint32_t marker = readU32(ar);
    if (marker == nbit::kEndMarker)
        return;
    if (marker != nbit::kExtensionMarker)
        throwError(ErrStream);
    skipCountedBlock(ar);
}

void skipCountedBlock(ARCBase& ar)
{
    const uint32_t length = readU32(ar);
    // Larger lengths would turn negative in the cast to int32_t below.
    if (length > 0x7FFFFFFFu)
        throwError(ErrStream);
    // A memory archive knows how much is left, so a longer claim is refused before moving: at
    // position 90 of 100, a length of 10 passes and 11 throws.
    if (auto* mem = dynamic_cast<MemArc*>(&ar); mem && length > static_cast<uint32_t>(mem->length - mem->position))
        throwError(ErrStream);
    ar.skip(static_cast<int32_t>(length));
}

} // namespace QV
