/*
 * Gives the shared tile template its one-bit storage rules and instantiates it for PixBlk1. A tile
 * has two forms: plain, with no bits and one value for the whole tile, or 512 bytes of bits, eight
 * per row, with the leftmost sample in the highest bit of its byte. Reads accept both forms, while
 * sample and row writes go through a Writer, which expands a plain tile first. Row fills end in
 * bitRun, which also backs the exported run functions.
 */
#include "engine/bitmap/FBitmap1Bit.h"

#include <algorithm>

#include "engine/bitmap/FBitmapNBitImpl.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

// Sets or clears bits x0 to x1 (either order) of an 8-byte row.
void setBitRun(uint8_t* row, int x0, int x1);
void clearBitRun(uint8_t* row, int x0, int x1);
bool testBit(const uint8_t* row, int x);

namespace {

uint16_t toBit(uint16_t v) { return (v & 0x8000) ? 0xFFFF : 0; }

// Both ends are inclusive and nothing is clipped, so the row must reach byte x1 / 8. For 3 to 12,
// start is 0x1F and end is 0xF8: samples 3 to 7 change in byte 0 and samples 8 to 12 in byte 1.
void bitRun(uint8_t* row, int x0, int x1, bool on)
{
    if (x1 < x0)
        std::swap(x0, x1);
    const int first = x0 / 8, last = x1 / 8;
    const auto start = static_cast<uint8_t>(0xFF >> (x0 % 8));
    const auto end = static_cast<uint8_t>(0xFF << (7 - x1 % 8));
    auto apply = [on](uint8_t& b, uint8_t m) { b = static_cast<uint8_t>(on ? (b | m) : (b & ~m)); };
    // A run inside one byte needs the overlap of both masks: 2 to 4 gives 0x3F & 0xF8 = 0x38,
    // where either mask alone would reach past the run.
    if (first == last) {
        apply(row[first], start & end);
        return;
    }
    apply(row[first], start);
    for (int i = first + 1; i < last; ++i)
        row[i] = on ? 0xFF : 0x00;
    apply(row[last], end);
}

} // namespace

void setBitRun(uint8_t* row, int x0, int x1) { bitRun(row, x0, x1, true); }
void clearBitRun(uint8_t* row, int x0, int x1) { bitRun(row, x0, x1, false); }
bool testBit(const uint8_t* row, int x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; }

// One-bit tiles own their 512 bytes of bits and pack into the one-bit tile
// record; a written value sets the bit when it is 0x8000 or above.
template <>
struct TileDepth<PixBlk1> {
    static constexpr int kTileBytes = 8;
    static constexpr int kBlockBytes = 512;

    static uint16_t norm(uint16_t v) { return toBit(v); }
    static bool plain(const PixBlk1& t) { return !t.data; }
    static uint16_t plainValue(const PixBlk1& t) { return t.value; }
    static void makePlain(PixBlk1& t, uint16_t v) { t = PixBlk1(v); }
    static uint16_t at(const PixBlk1& t, int x, int y)
    {
        if (!t.data)
            return t.value;
        return (t.data[y * 8 + x / 8] & (0x80 >> (x % 8))) ? 0xFFFF : 0;
    }

    // The tile's bits, set from its value when it had none.
    struct Writer {
        uint8_t* bits;
        void set(int x, int y, uint16_t v)
        {
            uint8_t& b = bits[y * 8 + x / 8];
            const auto m = static_cast<uint8_t>(0x80 >> (x % 8));
            b = static_cast<uint8_t>(v >= 0x8000 ? (b | m) : (b & ~m));
        }
        void fillRow(int y, int x0, int x1, uint16_t v)
        {
            if (v & 0x8000)
                setBitRun(bits + y * 8, x0, x1);
            else
                clearBitRun(bits + y * 8, x0, x1);
        }
    };
    // The Writer keeps a raw pointer into the tile, so it is good only while the tile keeps those
    // bits.
    static Writer writer(PixBlk1& t)
    {
        t.expand();
        return Writer{t.data};
    }

    static void invert(PixBlk1& t)
    {
        if (t.data) {
            for (int b = 0; b < PixBlk1::kBytes; ++b)
                t.data[b] = static_cast<uint8_t>(~t.data[b]);
        } else {
            t.value = static_cast<uint16_t>(0xFFFF - t.value);
        }
    }
    static void swap(PixBlk1& a, PixBlk1& b) { PixBlk1::swap(a, b); }

    static void toBlock(const PixBlk1& t, PixBlk16& out) { out.fromPixBlk1(t); }
    static void fromBlock(const PixBlk16& b, PixBlk1& t) { t.threshold(b, 0x8000); }

    static void readRecord(ARCBase& in, PixBlk1& t) { t.read(in); }
    static bool recordSizeFits(uint32_t size) { return size == 8 || size == 520; }
    static void dropPacked(TileGroup1& g, int i) { g.dropPacked(i); }
    static void copyPacked(TileGroup1& g, int i, const PackedTile& p) { g.setPacked(i, p.bytes, p.size); }
    static bool codeFits(int code, int32_t) { return code == 1; }

    static uint8_t* readQuarter(ARCBase& ar, uint16_t& value, uint8_t* room)
    {
        return PixBlk1::readQuarterInto(ar, value, room) ? room : nullptr;
    }
    static uint16_t quarterValue(uint16_t value) { return toBit(value); }
    static void fromQuarters(PixBlk1& t, const uint8_t* const* q, const uint16_t* values)
    {
        const uint8_t* const quarters[4] = {q[0], q[1], q[2], q[3]};
        t.fromQuarters(quarters, values);
        t.compact();
    }
};

// The specialization above has to come first, because instantiating the template uses TileDepth
// for PixBlk1.
template class FBitmapNBit<PixBlk1, 1>;

// Virtual calls made during the clean-up still reach this class here; in a base destructor they no
// longer would.
FBitmap1Bit::~FBitmap1Bit() { destroyChildren(); }

} // namespace QV
