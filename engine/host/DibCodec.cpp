/*
 * Converts device-independent bitmaps in memory to bitmap nodes and back. On the way in,
 * dibLayoutOf checks the block once and records where its table, rows and channel masks lie;
 * dibToBitmap then decodes 64x64 tiles on the strength of that check, widening 8-bit components to
 * 16 bits. On the way out, bitmapToDIB lays each tile over a background, packs a band of tiles as
 * bottom-up BGR and copies its rows into a 24-bit block. The header, palette and resolution
 * helpers can also be called by themselves, and readDibHeader accepts more kinds of header than
 * the decoder does.
 */
#include "engine/host/DibCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ColorSpec.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Rect.h"

namespace QV {

namespace {

uint16_t dibLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t dibLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void dibPut16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void dibPut32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One colour component of a bit-field pixel: its mask's run of bits,
// scaled to 8 bits.
struct DibChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;   // at most 8 after set()
    int drop = 0;    // low bits dropped from wider runs

    // Splits the mask into a shift and a run of at most 8 bits, and fails on an empty mask. For
    // 0x03E0 the shift is 5 and the width 5; for 0x3FF00000 the shift is 20, the width 8 and the
    // drop 2, so the two lowest bits of the ten are lost.
    bool set(uint32_t m)
    {
        mask = m;
        maskShiftAndWidth(m, shift, width);
        if (width == 0)
            return false;
        drop = width > 8 ? width - 8 : 0;
        width -= drop;
        return true;
    }
    uint8_t extract(uint32_t pixel) const
    {
        // A run of 32 bits needs its own case, since shifting a 32-bit value by 32 is undefined.
        // Limiting to the run also discards mask bits above a gap, which maskShiftAndWidth did not
        // count.
        const uint32_t run = width + drop >= 32 ? 0xFFFFFFFFu : (1u << (width + drop)) - 1u;
        const uint32_t v = (((pixel & mask) >> shift) & run) >> drop;
        // The value's top bits are repeated below it, so that a full 5-bit value reaches 255. With
        // width 5, back is 2: 31 gives 248 | 7 = 255, and 22 gives 176 | 5 = 181. At width 8 the
        // second term is 0 and the value passes unchanged.
        const int back = 2 * width - 8;
        const uint32_t e = (v << (8 - width)) | (back >= 0 ? v >> back : 0u);
        return static_cast<uint8_t>(e);
    }
};

// Where the parts of a checked DIB lie in its block.
struct DibLayout {
    DibHeader header;
    const uint8_t* table = nullptr;
    uint32_t tableCount = 0;
    const uint8_t* rows = nullptr;
    uint64_t stride = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    DibChannelMask red, green, blue;
    bool useMasks = false;
};

// Accepts uncompressed and bit-field images of 8, 16, 24 or 32 bits with a 40, 108 or 124 byte
// header. The pointers in out go into the caller's block, so that must outlive the layout. After a
// false return out may be partly filled and must not be used.
bool dibLayoutOf(const uint8_t* block, size_t size, DibLayout& out)
{
    if (!block || size < kDibHeaderBytes)
        return false;
    const uint32_t headerSize = dibLe32(block);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return false;
    if (size < headerSize || !readDibHeader(block, size, out.header))
        return false;
    const DibHeader& h = out.header;
    const int bits = h.bitCount;
    if (h.planes != 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (h.compression != kDibCompressionNone && h.compression != kDibCompressionBitFields)
        return false;
    if (h.compression == kDibCompressionBitFields && bits == 8)
        return false;
    if (h.width < 1 || h.width > kDibMaxSide || h.height == 0 || h.height < -kDibMaxSide ||
        h.height > kDibMaxSide)
        return false;
    // A negative height marks rows stored from the top down; the layout keeps the size and the
    // direction apart.
    out.width = h.width;
    out.height = h.height < 0 ? -h.height : h.height;
    out.topDown = h.height < 0;

    uint64_t at = headerSize;
    uint32_t masks[3] = {0, 0, 0};
    if (h.compression == kDibCompressionBitFields) {
        const uint8_t* m = block + 40;
        // After a 40-byte header the three masks are 12 extra bytes that push the colour table to
        // offset 52. The longer headers hold them inside, at the same offset 40, so the table
        // position stays put.
        if (headerSize == 40) {
            if (size < 52)
                return false;
            at += 12;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = dibLe32(m + 4 * i);
    }
    // A table beyond what the depth can index is cut; the rows follow the
    // table as the header declares it.
    uint64_t declared = h.colorsUsed;
    if (bits == 8 && declared == 0)
        declared = 256;
    const uint64_t limit = bits >= 24 ? (uint64_t{1} << 24) : (uint64_t{1} << bits);
    declared = std::min(declared, limit);
    out.table = block + at;
    out.tableCount = static_cast<uint32_t>(declared);
    at += declared * 4;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32
    // * 4 gives 16 bytes.
    out.stride = (static_cast<uint64_t>(bits) * static_cast<uint64_t>(out.width) + 31) / 32 * 4;
    // The end covers both the table and the rows, and dibDecodeTile relies on this test, as it
    // does no bounds check on the block itself.
    const uint64_t end = at + out.stride * static_cast<uint64_t>(out.height);
    if (end > size)
        return false;
    out.rows = block + at;

    if (bits == 16 || bits == 32) {
        if (h.compression == kDibCompressionBitFields) {
            if (!out.red.set(masks[0]) || !out.green.set(masks[1]) || !out.blue.set(masks[2]))
                return false;
            // Plain 16-bit pixels get the 5-5-5 masks below. Plain 32-bit pixels get none and are
            // read as bytes in the order blue, green, red, with the fourth ignored.
            out.useMasks = true;
        } else if (bits == 16) {
            out.red.set(0x7C00);
            out.green.set(0x03E0);
            out.blue.set(0x001F);
            out.useMasks = true;
        }
    }
    return true;
}

// Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 255 becomes
// exactly 65535.
uint16_t widenByte(uint8_t c) { return static_cast<uint16_t>(c * 257u); }

// True if each of 256 entries equals its own index in all three components, so that indexes can
// serve directly as grey levels. A shorter or reversed grey ramp fails and is decoded as colour.
bool dibIsGreyTable(const DibLayout& d)
{
    if (d.tableCount != 256)
        return false;
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t* e = d.table + 4 * i;
        if (e[0] != i || e[1] != i || e[2] != i)
            return false;
    }
    return true;
}

// Decodes the pixels of one 64x64 tile (those on the image) into three
// planes of 4,096 samples; grey images fill only the first.
void dibDecodeTile(const DibLayout& d, bool grey, int tileX, int tileY, uint16_t* red, uint16_t* green,
                   uint16_t* blue)
{
    const int x0 = tileX * 64, y0 = tileY * 64;
    const int x1 = std::min(x0 + 64, d.width), y1 = std::min(y0 + 64, d.height);
    const int bits = d.header.bitCount;
    for (int y = y0; y < y1; ++y) {
        // Bottom-up images store the last row first: with a height of 100, image row 0 is read
        // from stored row 99.
        const int sourceRow = d.topDown ? y : d.height - 1 - y;
        const uint8_t* row = d.rows + static_cast<uint64_t>(sourceRow) * d.stride;
        // The offset has x0 taken off so that the image column x can index the tile. In tile
        // column 1, the first row has o = -64, and x = 64 lands on sample 0.
        const int o = (y - y0) * 64 - x0;
        for (int x = x0; x < x1; ++x) {
            uint8_t r, g, b;
            if (bits == 8) {
                const uint8_t index = row[x];
                if (grey) {
                    // Green and blue are null for grey images, so this path must leave before the
                    // writes at the end of the loop.
                    red[o + x] = widenByte(index);
                    continue;
                }
                // An index past a short table has no entry to read and becomes a grey of its own
                // value: with 16 entries, index 200 gives 200 in all three components.
                if (index < d.tableCount) {
                    const uint8_t* e = d.table + 4 * index;
                    b = e[0];
                    g = e[1];
                    r = e[2];
                } else {
                    r = g = b = index;
                }
            } else if (bits == 16) {
                const uint32_t p = dibLe16(row + 2 * x);
                r = d.red.extract(p);
                g = d.green.extract(p);
                b = d.blue.extract(p);
            } else if (bits == 24) {
                const uint8_t* p = row + 3 * x;
                b = p[0];
                g = p[1];
                r = p[2];
            } else {
                const uint8_t* p = row + 4 * x;
                if (d.useMasks) {
                    const uint32_t v = dibLe32(p);
                    r = d.red.extract(v);
                    g = d.green.extract(v);
                    b = d.blue.extract(v);
                } else {
                    b = p[0];
                    g = p[1];
                    r = p[2];
                }
            }
            red[o + x] = widenByte(r);
            green[o + x] = widenByte(g);
            blue[o + x] = widenByte(b);
        }
    }
}

// Gives 4,096 readable samples for a tile with or without stored data. Without it, the high byte
// of the 16-bit fill is spread over local, which must therefore hold 4,096 bytes and live as long
// as the result is used.
const uint8_t* tileBytes(const PixBlk8& t, uint8_t* local)
{
    if (const uint8_t* d = t.data())
        return d;
    std::memset(local, t.fill >> 8, 4096);
    return local;
}

} // namespace

// Reads the short core header or the 40-byte layout, and leaves out untouched on failure. Any size
// value other than the core one is read by the 40-byte layout, so callers that need a particular
// header must test size themselves, as dibLayoutOf does.
bool readDibHeader(const uint8_t* block, size_t size, DibHeader& out)
{
    if (!block || size < 4)
        return false;
    const uint32_t headerSize = dibLe32(block);
    DibHeader h;
    if (headerSize == kDibCoreHeaderBytes) {
        if (size < kDibCoreHeaderBytes)
            return false;
        h.size = headerSize;
        // Core headers hold 16-bit unsigned sides, so no top-down height can occur here. This
        // branch returns before the image size and colour count are derived.
        h.width = dibLe16(block + 4);
        h.height = dibLe16(block + 6);
        h.planes = dibLe16(block + 8);
        h.bitCount = dibLe16(block + 10);
        out = h;
        return true;
    }
    if (size < kDibHeaderBytes)
        return false;
    h.size = headerSize;
    h.width = static_cast<int32_t>(dibLe32(block + 4));
    h.height = static_cast<int32_t>(dibLe32(block + 8));
    h.planes = dibLe16(block + 12);
    h.bitCount = dibLe16(block + 14);
    h.compression = dibLe32(block + 16);
    h.imageSize = dibLe32(block + 20);
    h.xPelsPerMeter = static_cast<int32_t>(dibLe32(block + 24));
    h.yPelsPerMeter = static_cast<int32_t>(dibLe32(block + 28));
    h.colorsUsed = dibLe32(block + 32);
    h.colorsImportant = dibLe32(block + 36);
    if (h.imageSize == 0 && h.width > 0) {
        // Whole 32-bit rows times the rows, whichever way they run; a size
        // the field cannot hold stays unstated.
        const uint64_t rowBytes = (uint64_t{h.bitCount} * static_cast<uint64_t>(h.width) + 31) / 32 * 4;
        // The height is widened before it is negated, because the lowest 32-bit value has no
        // positive counterpart. A 24-bit image of 10 by -5 has rows of 32 bytes and a size of 160.
        const uint64_t rows = h.height < 0 ? static_cast<uint64_t>(-int64_t{h.height}) : static_cast<uint64_t>(h.height);
        // Dividing the limit tests for overflow without multiplying first; the test for zero rows
        // keeps that division valid.
        if (rows == 0 || rowBytes <= std::numeric_limits<uint32_t>::max() / rows)
            h.imageSize = static_cast<uint32_t>(rowBytes * rows);
    }
    // An unstated count becomes the full table for the depth, such as 256 at 8 bits, and stays 0
    // above that.
    if (h.colorsUsed == 0)
        h.colorsUsed = dibColourCount(h);
    out = h;
    return true;
}

uint32_t dibColourCount(const DibHeader& header)
{
    // A core header has no colour count field, so its depth alone decides.
    if (header.size != kDibCoreHeaderBytes && header.colorsUsed != 0)
        return header.colorsUsed;
    switch (header.bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint64_t dibPaletteBytes(const DibHeader& header)
{
    // Core tables use 3 bytes an entry and the others 4, so 256 colours take 768 or 1,024 bytes.
    // The product is 64 bits wide because a stated count can be close to the 32-bit limit.
    return static_cast<uint64_t>(dibColourCount(header)) * (header.size == kDibCoreHeaderBytes ? 3 : 4);
}

// Returns 0 for a zero or negative value and caps the result at 32767. For 2834 the product is
// 71.98, which rounds to 72.
int dibDpiFromPelsPerMeter(int32_t pelsPerMeter)
{
    if (pelsPerMeter <= 0)
        return 0;
    const double nearest = std::floor(static_cast<double>(pelsPerMeter) * 0.0254 + 0.5);
    if (nearest > 32767.0)
        return 32767;
    // Our own factor is a little small, so above about 2200 dpi the nearest
    // value misses what we wrote: a value we write exactly reads as its dpi.
    const int mine = static_cast<int>(std::floor(pelsPerMeter / static_cast<double>(39.36111f) + 0.5));
    // The nearest value is kept if writing it would give the same number. Otherwise mine is taken,
    // provided it writes back exactly: 3000 dpi are written as 118083, whose nearest value is
    // 2999, while mine gives 3000 and matches.
    if (dibPelsPerMeterFromDpi(static_cast<int>(nearest)) != pelsPerMeter && mine >= 1 &&
        dibPelsPerMeterFromDpi(mine) == pelsPerMeter)
        return mine;
    return static_cast<int>(nearest);
}

int32_t dibPelsPerMeterFromDpi(int32_t dpi)
{
    // An unset resolution is written as 2834, which reads back as 72 dpi, so a node without one
    // does not come back without one.
    if (dpi < 1)
        return 2834;
    // The single-precision factor, multiplied in double: 72 dpi give 2833.
    const double ppm = static_cast<double>(dpi) * static_cast<double>(39.36111f);
    // Casting a double beyond the 32-bit range is undefined, hence the cap; otherwise the fraction
    // is cut off, not rounded.
    return ppm >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(ppm);
}

// Any result pointer may be null. The height is passed on as stored, negative for top-down images,
// and success says nothing about whether the rows fit in the block.
bool dibInfo(const uint8_t* block, size_t size, int* width, int* height, int* resolution, int* bitCount)
{
    DibHeader h;
    if (!readDibHeader(block, size, h))
        return false;
    if (width)
        *width = h.width;
    if (height)
        *height = h.height;
    if (bitCount)
        *bitCount = h.bitCount;
    if (resolution)
        *resolution = dibDpiFromPelsPerMeter(h.xPelsPerMeter);
    return true;
}

void maskShiftAndWidth(uint32_t mask, int& shift, int& width)
{
    shift = 0;
    width = 0;
    // A zero mask must leave here, since the loop below would look for a set bit forever. For
    // other masks the lowest run alone is measured: 0xF0F0 gives shift 4 and width 4.
    if (mask == 0)
        return;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++width;
    }
}

void packTileBgr(uint8_t* rows, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue, ptrdiff_t stride,
                 int bandHeight, int x, int rowOffset)
{
    Rect whole;
    // Box edges are inclusive, so 0 to 63 is the whole tile.
    whole.set(0, 0, 63, 63, false);
    packTileBgr(rows, red, green, blue, stride, bandHeight, x, rowOffset, whole);
}

void packTileBgr(uint8_t* rows, const PixBlk8& red, const PixBlk8& green, const PixBlk8& blue, ptrdiff_t stride,
                 int bandHeight, int x, int rowOffset, const Rect& box)
{
    alignas(16) uint8_t localR[4096], localG[4096], localB[4096];
    const uint8_t* r = tileBytes(red, localR);
    const uint8_t* g = tileBytes(green, localG);
    const uint8_t* b = tileBytes(blue, localB);
    // The box is cut to the tile, and one that is empty after that writes nothing.
    const int left = std::max(box.left, 0), right = std::min(box.right, 63);
    for (int row = std::max(box.top, 0); row <= std::min(box.bottom, 63); ++row) {
        // Tile rows are laid out upwards: with a band height of 64 and no row offset, tile row 0
        // goes to buffer row 63 and tile row 63 to buffer row 0. The caller must make sure the
        // buffer reaches that far.
        uint8_t* out = rows + static_cast<ptrdiff_t>(bandHeight - rowOffset - 1 - row) * stride + 3 * x;
        const int o = row * 64;
        for (int c = left; c <= right; ++c) {
            out[3 * c] = b[o + c];
            out[3 * c + 1] = g[o + c];
            out[3 * c + 2] = r[o + c];
        }
    }
}

namespace {

template <class Tile>
void layThreeOver(Tile& red, Tile& green, Tile& blue, const Tile& overRed, const Tile& overGreen,
                  const Tile& overBlue, const Tile& mask, void (Tile::*mix)(const Tile&, const Tile&))
{
    // Where the mask is full everywhere the upper tiles simply replace the lower ones, with no
    // per-sample mixing. The member pointer lets both tile depths share this choice.
    if (mask.isUniform() && mask.fill == 0xFFFF) {
        red = overRed;
        green = overGreen;
        blue = overBlue;
    } else {
        (red.*mix)(overRed, mask);
        (green.*mix)(overGreen, mask);
        (blue.*mix)(overBlue, mask);
    }
}

} // namespace

void layTilesOver(PixBlk8& red, PixBlk8& green, PixBlk8& blue, const PixBlk8& overRed, const PixBlk8& overGreen,
                  const PixBlk8& overBlue, const PixBlk8& mask)
{
    layThreeOver(red, green, blue, overRed, overGreen, overBlue, mask, &PixBlk8::blend);
}

void layTilesOver(PixBlk16& red, PixBlk16& green, PixBlk16& blue, const PixBlk16& overRed, const PixBlk16& overGreen,
                  const PixBlk16& overBlue, const PixBlk16& mask)
{
    void (PixBlk16::*mix)(const PixBlk16&, const PixBlk16&) = &PixBlk16::interpolateMasked;
    layThreeOver(red, green, blue, overRed, overGreen, overBlue, mask, mix);
}

// Returns null if the layout is refused or the colour node cannot be made. The caller owns the
// node returned.
FBitmap* dibToBitmap(const uint8_t* block, size_t size)
{
    DibLayout d;
    if (!dibLayoutOf(block, size, d))
        return nullptr;
    const bool grey = d.header.bitCount == 8 && dibIsGreyTable(d);
    std::unique_ptr<FBitmap> node;
    if (grey) {
        node.reset(new FBitmap8Bit(d.width, d.height, 1));
        node->setAttributes(ColorSpec(uint16_t{0xFFFF}));
    } else {
        node.reset(FBitmapRGB::create(d.width, d.height, false, false, 8));
        if (!node.get())
            return nullptr;
        // All three channels are checked once here, because the tile loop stores into them without
        // a test.
        for (int i = 0; i < 3; ++i)
            if (!node->channel(i))
                return nullptr;
    }
    // Partial tiles count as whole ones: a width of 130 gives 3 columns, the last with 2 pixels on
    // the image.
    const int columns = (d.width + 63) / 64, tileRows = (d.height + 63) / 64;
    for (int ty = 0; ty < tileRows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            PixBlk16 red, green, blue;
            uint16_t* r = red.writableDataExpanded();
            uint16_t* g = grey ? nullptr : green.writableDataExpanded();
            uint16_t* b = grey ? nullptr : blue.writableDataExpanded();
            // Samples off the image stay 0.
            if (d.width - tx * 64 < 64 || d.height - ty * 64 < 64) {
                // The decoder writes just the samples on the image, so edge tiles are cleared
                // first: 4,096 samples of 2 bytes are 8,192 bytes.
                std::memset(r, 0, 8192);
                if (!grey) {
                    std::memset(g, 0, 8192);
                    std::memset(b, 0, 8192);
                }
            }
            dibDecodeTile(d, grey, tx, ty, r, g, b);
            const Point origin(tx * 64, ty * 64);
            if (grey) {
                node->storeBlock(red, origin, false);
            } else {
                node->channel(0)->storeBlock(red, origin, false);
                node->channel(1)->storeBlock(green, origin, false);
                node->channel(2)->storeBlock(blue, origin, false);
            }
        }
    }
    // The node keeps its resolution in dpi here, and bitmapToDIB turns it back into pixels per
    // metre.
    node->storedValue = dibDpiFromPelsPerMeter(d.header.xPelsPerMeter);
    FBitmap::visitCompact(node.get());
    return node.release();
}

uint64_t dibBytesFor(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    // Three bytes a pixel, padded to a multiple of 4: a width of 5 gives 16. bitmapToDIB repeats
    // this formula for its stride, and the two must agree or rows would run past the block.
    const uint64_t stride = (3 * static_cast<uint64_t>(width) + 3) / 4 * 4;
    return kDibHeaderBytes + stride * static_cast<uint64_t>(height);
}

// The block comes from the caller's allocator and is not freed here. False means that nothing was
// written: every failing return comes before the first header byte.
bool bitmapToDIB(FBitmap* node, const PixBlkRGB& background, const DibAllocator& allocate)
{
    if (!node || node->width < 1 || node->height < 1)
        return false;
    const int W = node->width, H = node->height;
    const int columns = (W + 63) / 64, tileRows = (H + 63) / 64;
    const uint64_t bytes = dibBytesFor(W, H);
    // Where size_t has 32 bits, a large image could exceed it, and the casts below would cut the
    // size short.
    if (bytes > std::numeric_limits<size_t>::max())
        return false;
    // One band of tiles at a time, bottom-up like the DIB.
    const ptrdiff_t bandStride = static_cast<ptrdiff_t>(columns) * 192;
    // Owning the band in a local object frees it on each way out, including a refused allocation.
    struct BandBuffer {
        uint8_t* p;
        ~BandBuffer() { memFree(p); }
    } band{static_cast<uint8_t*>(workAlloc(static_cast<size_t>(bandStride) * 64))};

    uint8_t* out = allocate(static_cast<size_t>(bytes));
    if (!out)
        return false;
    const uint32_t stride = static_cast<uint32_t>((3 * static_cast<uint64_t>(W) + 3) / 4 * 4);
    const int32_t ppm = dibPelsPerMeterFromDpi(node->storedValue);
    dibPut32(out, 40);
    dibPut32(out + 4, static_cast<uint32_t>(W));
    // A positive height declares the rows bottom-up, which the copy at the end of each band
    // follows.
    dibPut32(out + 8, static_cast<uint32_t>(H));
    dibPut16(out + 12, 1);
    dibPut16(out + 14, 24);
    dibPut32(out + 16, kDibCompressionNone);
    dibPut32(out + 20, static_cast<uint32_t>(static_cast<uint64_t>(stride) * H));
    dibPut32(out + 24, static_cast<uint32_t>(ppm));
    dibPut32(out + 28, static_cast<uint32_t>(ppm));
    dibPut32(out + 32, 0);
    dibPut32(out + 36, 0);
    uint8_t* dibRows = out + kDibHeaderBytes;

    // The one background tile is converted once and reused for every tile, so its pattern repeats
    // every 64 pixels from the image's top left corner.
    PixBlk8 backR, backG, backB;
    backR.fromPixBlk16(background.red);
    backG.fromPixBlk16(background.green);
    backB.fromPixBlk16(background.blue);
    const size_t rowBytes = static_cast<size_t>(3) * W;
    for (int ty = 0; ty < tileRows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            PixBlk16 red, green, blue, coverage;
            node->getRGBBlocks(red, green, blue, coverage, Point(tx * 64, ty * 64));
            PixBlk8 mask;
            mask.fromPixBlk16(coverage);
            PixBlk8 r(backR), g(backG), b(backB);
            // Where coverage is zero throughout, the background copies already are the result, so
            // the colour conversion and mixing are skipped.
            if (!(mask.isUniform() && mask.fill == 0)) {
                PixBlk8 cr, cg, cb;
                cr.fromPixBlk16(red);
                cg.fromPixBlk16(green);
                cb.fromPixBlk16(blue);
                layTilesOver(r, g, b, cr, cg, cb, mask);
            }
            packTileBgr(band.p, r, g, b, bandStride, 64, tx * 64, 0);
        }
        const int rowsHere = std::min(64, H - ty * 64);
        for (int k = 0; k < rowsHere; ++k) {
            const int y = ty * 64 + k;
            // Band and block both run upwards, but the band holds 64 rows even when fewer are on
            // the image. With a height of 100, the first row of the second band is y = 64: it
            // comes from band row 63 and goes to block row 35. Copying rowBytes leaves out the
            // columns beyond the image's right edge.
            std::memcpy(dibRows + static_cast<size_t>(H - 1 - y) * stride, band.p + (63 - k) * bandStride, rowBytes);
        }
    }
    return true;
}

} // namespace QV
