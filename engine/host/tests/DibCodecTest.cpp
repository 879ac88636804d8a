/*
 * Checks the conversion between device-independent bitmaps in memory and bitmap nodes, in both
 * directions. Reading tests describe a block in a DibSpec, let makeDib() lay out its bytes,
 * sometimes damage them, and pass them to decode(), which gives an owned node or null. Writing
 * tests build a node with rgbNode(), flatten it through encode() and look at the bytes by offset.
 * Sample values are compared at 16 bits, where an 8-bit value v stands as v * 257. Where
 * ImageMagick is installed on a system other than Windows, its reading and writing of the same
 * files serves as an independent comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/host/DibCodec.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Rect.h"

namespace QV {
namespace {

// Stores the low byte first, as the DIB format wants, whatever the byte order of the machine. The
// bytes must already exist; put16() and put32() do not grow the vector.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to unsigned before the shift: as a plain int, a value of 128 or more
    // would be moved into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A DIB made field by field; rows are given top row first and stored as
// the height's sign says.
struct DibSpec {
    // The defaults make a valid block: one black 24-bit pixel behind a 40-byte header. A test
    // changes just the fields it is about.
    uint32_t headerSize = 40;
    int32_t width = 1;
    // Negative means that the rows are stored top row first.
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // Pixels per metre, written for both axes.
    int32_t ppm = 0;
    uint32_t colorsUsed = 0;
    // Written when compression is 3, the bit-field layout.
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint32_t> table;   // 0x00RRGGBB
    // Gives the raw pixel value, whose low bits / 8 bytes are stored lowest first. For 24 bits
    // 0x00RRGGBB therefore becomes blue, green, red.
    std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

// Lays out header, masks, colour table and rows in that order. The image size at offset 20 stays
// 0, which the format allows for uncompressed rows. Pixels are written as whole bytes, so the
// depth has to be a multiple of 8; other depths are tested by overwriting the field in a finished
// block.
std::vector<uint8_t> makeDib(const DibSpec& s)
{
    std::vector<uint8_t> b(s.headerSize, 0);
    put32(b, 0, s.headerSize);
    put32(b, 4, static_cast<uint32_t>(s.width));
    put32(b, 8, static_cast<uint32_t>(s.height));
    put16(b, 12, s.planes);
    put16(b, 14, s.bits);
    put32(b, 16, s.compression);
    put32(b, 24, static_cast<uint32_t>(s.ppm));
    put32(b, 28, static_cast<uint32_t>(s.ppm));
    put32(b, 32, s.colorsUsed);
    if (s.compression == 3) {
        // Behind a 40-byte header the three masks follow as 12 extra bytes. The larger headers
        // have room for them at the same offset 40, so nothing is appended.
        if (s.headerSize == 40)
            b.resize(52);
        for (int i = 0; i < 3; ++i)
            put32(b, 40 + 4 * i, s.masks[i]);
    }
    for (uint32_t c : s.table) {
        const size_t at = b.size();
        b.resize(at + 4);
        put32(b, at, c);
    }
    const int h = s.height < 0 ? -s.height : s.height;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // 16 bytes.
    const size_t stride = (static_cast<size_t>(s.bits) * s.width + 31) / 32 * 4;
    const size_t rows = b.size();
    b.resize(rows + stride * h, 0);
    for (int y = 0; y < h; ++y) {
        // With a positive height the bottom row comes first: of three rows, y = 0 is stored as row
        // 2.
        const int stored = s.height < 0 ? y : h - 1 - y;
        uint8_t* row = b.data() + rows + stride * stored;
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixel(x, y);
            for (int k = 0; k < s.bits / 8; ++k)
                row[x * (s.bits / 8) + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    return b;
}

using NodeHolder = std::unique_ptr<FBitmap>;

// The caller owns what dibToBitmap() returns; the holder frees it also when a test leaves early.
NodeHolder decode(const std::vector<uint8_t>& b) { return NodeHolder(dibToBitmap(b.data(), b.size())); }

struct Rgb16 {
    uint16_t r, g, b;
    bool operator==(const Rgb16&) const = default;
};

// Lets a failed comparison print the three values instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Rgb16& c) { return o << c.r << "," << c.g << "," << c.b; }

// Gives a one-channel node as equal red, green and blue, so that grey and colour results can be
// compared with the same expected value.
Rgb16 pixelOf(FBitmap* n, int x, int y)
{
    if (n->channelCount() == 3)
        return {n->channel(0)->valueAt(Point(x, y)), n->channel(1)->valueAt(Point(x, y)),
                n->channel(2)->valueAt(Point(x, y))};
    const uint16_t v = n->valueAt(Point(x, y));
    return {v, v, v};
}

// Times 257 repeats the byte in both halves: 0x12 becomes 0x1212 and 255 becomes 65535, the full
// 16-bit range.
Rgb16 widen(uint8_t r, uint8_t g, uint8_t b)
{
    return {static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257), static_cast<uint16_t>(b * 257)};
}

// ---------------------------------------------------------------- reading

TEST(DibToBitmap, IdentityGreyTableGivesOneChannelNode)
{
    DibSpec s;
    s.width = 5;
    s.height = 3;
    s.bits = 8;
    s.colorsUsed = 256;
    for (uint32_t i = 0; i < 256; ++i)
        s.table.push_back(i * 0x010101u);
    s.pixel = [](int x, int y) { return static_cast<uint32_t>(x * 40 + y); };
    NodeHolder n = decode(makeDib(s));
    ASSERT_TRUE(n);
    EXPECT_EQ(FBitmap::Type8Bit, n->type());
    EXPECT_EQ(0xFFFF, n->attributes.colour.red());
    EXPECT_EQ(ColorSpec::KindGrey, n->attributes.kind);
    EXPECT_EQ(5, n->width);
    EXPECT_EQ(3, n->height);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ((x * 40 + y) * 257, n->valueAt(Point(x, y)));
}

TEST(DibToBitmap, TablesThatAreNotTheIdentityGiveRgbNodes)
{
    // Two near misses: a table of pure greys that is one entry short, and a full one with a single
    // coloured entry. Either is enough to give three channels.
    struct Case {
        const char* name;
        int entries;
        int changed;   // entry made non-grey, or -1
    } cases[] = {{"255 entries", 255, -1}, {"one colour entry", 256, 77}};
    for (const Case& c : cases) {
        DibSpec s;
        s.width = 3;
        s.bits = 8;
        s.colorsUsed = static_cast<uint32_t>(c.entries);
        for (int i = 0; i < c.entries; ++i)
            s.table.push_back(static_cast<uint32_t>(i) * 0x010101u);
        if (c.changed >= 0)
            s.table[c.changed] = 0x00FF0000;
        // Index 77 hits the changed entry, 254 is the last one of the short table and 255 lies
        // just past it.
        s.pixel = [](int x, int) { return static_cast<uint32_t>(x == 0 ? 77 : x == 1 ? 254 : 255); };
        NodeHolder n = decode(makeDib(s));
        ASSERT_TRUE(n) << c.name;
        EXPECT_EQ(FBitmap::TypeRGB, n->type()) << c.name;
        ASSERT_EQ(3, n->channelCount());
        // Each channel node carries its own colour; channel 1 is full green without red.
        EXPECT_EQ(ColorSpec::KindRGB, n->channel(1)->attributes.kind);
        EXPECT_EQ(0xFFFF, n->channel(1)->attributes.colour.green());
        EXPECT_EQ(0, n->channel(1)->attributes.colour.red());
        EXPECT_EQ(c.changed >= 0 ? widen(255, 0, 0) : widen(77, 77, 77), pixelOf(n.get(), 0, 0)) << c.name;
        EXPECT_EQ(widen(254, 254, 254), pixelOf(n.get(), 1, 0)) << c.name;
        // 255 is past a table of 255 entries: grey.
        EXPECT_EQ(widen(255, 255, 255), pixelOf(n.get(), 2, 0)) << c.name;
    }
}

TEST(DibToBitmap, IndexesPastTheColoursUsedAreGrey)
{
    // The table ends at index 15, whose entry is 0x102030 + 15 = 0x10203F. Index 200 must not read
    // on into the pixel rows; it is taken as the grey 200.
    DibSpec s;
    s.width = 2;
    s.bits = 8;
    s.colorsUsed = 16;
    for (int i = 0; i < 16; ++i)
        s.table.push_back(0x00102030u + static_cast<uint32_t>(i));
    s.pixel = [](int x, int) { return x == 0 ? 15u : 200u; };
    NodeHolder n = decode(makeDib(s));
    ASSERT_TRUE(n);
    EXPECT_EQ(widen(0x10, 0x20, 0x3F), pixelOf(n.get(), 0, 0));
    EXPECT_EQ(widen(200, 200, 200), pixelOf(n.get(), 1, 0));
}

// A field's bits move to the top of the byte: 1 in a 5-bit run gives 8 and 1 in a 3-bit run gives
// 32. A full run of 5 or 6 bits must still reach 255 and not stop at 248 or 252. With compression
// 0 the fields are 5-5-5 and the masks are not written at all.
TEST(DibToBitmap, SixteenBitFieldsScaleEachRunToEightBits)
{
    struct Case {
        const char* name;
        uint32_t compression;
        uint32_t masks[3];
        uint32_t pixel;
        Rgb16 want;
    } cases[] = {
        {"5-5-5 white", 0, {0, 0, 0}, 0x7FFF, widen(255, 255, 255)},
        {"5-5-5 ones", 0, {0, 0, 0}, 0x0421, widen(8, 8, 8)},
        {"5-6-5 green 63", 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, widen(0, 255, 0)},
        {"5-6-5 red 1", 3, {0xF800, 0x07E0, 0x001F}, 0x0800, widen(8, 0, 0)},
        {"3-bit run", 3, {0xE000, 0x1C00, 0x0007}, 0x2001, widen(32, 0, 32)},
        // A 10-bit run keeps its top 8 bits.
        {"over-wide run", 3, {0xFFC0, 0x0038, 0x0007}, 0xFFC0, widen(255, 0, 0)},
        {"over-wide mid", 3, {0xFFC0, 0x0038, 0x0007}, 0x8040 & 0xFFC0, widen(0x80, 0, 0)},
    };
    for (const Case& c : cases) {
        DibSpec s;
        s.bits = 16;
        s.compression = c.compression;
        std::memcpy(s.masks, c.masks, sizeof s.masks);
        s.pixel = [&](int, int) { return c.pixel; };
        NodeHolder n = decode(makeDib(s));
        ASSERT_TRUE(n) << c.name;
        EXPECT_EQ(c.want, pixelOf(n.get(), 0, 0)) << c.name;
    }
}

TEST(DibToBitmap, ThirtyTwoBitsIgnoreTheFourthByteAndHonourMasks)
{
    DibSpec s;
    s.width = 2;
    s.bits = 32;
    // Both pixels have the same colour and differ in the top byte alone, which must not matter.
    s.pixel = [](int x, int) { return x == 0 ? 0x00112233u : 0xAB112233u; };
    NodeHolder n = decode(makeDib(s));
    ASSERT_TRUE(n);
    EXPECT_EQ(widen(0x11, 0x22, 0x33), pixelOf(n.get(), 0, 0));
    EXPECT_EQ(widen(0x11, 0x22, 0x33), pixelOf(n.get(), 1, 0));

    // The masks now swap red and blue, so the same bytes must come out in the opposite order.
    s.compression = 3;
    s.masks[0] = 0x000000FF;   // red in the low byte
    s.masks[1] = 0x0000FF00;
    s.masks[2] = 0x00FF0000;
    NodeHolder m = decode(makeDib(s));
    ASSERT_TRUE(m);
    EXPECT_EQ(widen(0x33, 0x22, 0x11), pixelOf(m.get(), 0, 0));
}

// Row, column and a constant go into separate colour bytes, so a wrong pixel shows where it came
// from. 70 x 130 spans two tile columns and three tile rows, and the samples lie on both sides of
// the tile edges as well as in the corners. The node's height is positive for either sign.
TEST(DibToBitmap, RowsRunBottomUpUnlessTheHeightIsNegative)
{
    for (int sign : {1, -1}) {
        DibSpec s;
        s.width = 70;   // two tile columns
        s.height = sign * 130;
        s.pixel = [](int x, int y) { return static_cast<uint32_t>(x | (y << 8) | (0x5A << 16)); };
        NodeHolder n = decode(makeDib(s));
        ASSERT_TRUE(n) << sign;
        EXPECT_EQ(130, n->height);
        for (int y : {0, 63, 64, 129})
            for (int x : {0, 63, 64, 69})
                EXPECT_EQ(widen(0x5A, static_cast<uint8_t>(y), static_cast<uint8_t>(x)), pixelOf(n.get(), x, y))
                    << sign << " " << x << "," << y;
    }
}

TEST(DibToBitmap, LargerHeadersKeepTheirMasksInside)
{
    for (uint32_t headerSize : {108u, 124u}) {
        DibSpec s;
        s.headerSize = headerSize;
        s.bits = 16;
        s.compression = 3;
        s.masks[0] = 0xF800;
        s.masks[1] = 0x07E0;
        s.masks[2] = 0x001F;
        s.pixel = [](int, int) { return 0xF81Fu; };
        const std::vector<uint8_t> b = makeDib(s);
        // One 16-bit pixel takes a padded row of four bytes; the total shows that no masks follow
        // the header.
        ASSERT_EQ(headerSize + 4, b.size());
        NodeHolder n = decode(b);
        ASSERT_TRUE(n) << headerSize;
        EXPECT_EQ(widen(255, 0, 255), pixelOf(n.get(), 0, 0));
    }
}

// Zero and negative resolutions read as 0, meaning none stated, and huge ones stop at 32767. By
// the factor 0.0254, 94488 gives 2399.995 but 94466 gives 2399.44, so plain rounding would turn
// the latter into 2399; both have to read as 2400.
TEST(DibResolution, ReadsTheNearestWholeDpi)
{
    struct Case {
        int32_t ppm;
        int dpi;
    } cases[] = {{2833, 72}, {2834, 72}, {2835, 72}, {11808, 300}, {0, 0}, {-5, 0}, {39, 1}, {INT32_MAX, 32767},
                 // Another program's 2400 dpi, and ours.
                 {94488, 2400}, {94466, 2400}};
    for (const Case& c : cases) {
        DibSpec s;
        s.ppm = c.ppm;
        const std::vector<uint8_t> b = makeDib(s);
        NodeHolder n = decode(b);
        ASSERT_TRUE(n);
        // The node keeps the resolution in storedValue, and dibInfo() has to report the same
        // number from the header alone.
        EXPECT_EQ(c.dpi, n->storedValue) << c.ppm;
        int dpi = -1, w = 0, h = 0, bits = 0;
        EXPECT_TRUE(dibInfo(b.data(), b.size(), &w, &h, &dpi, &bits));
        EXPECT_EQ(c.dpi, dpi);
        EXPECT_EQ(1, w);
        EXPECT_EQ(24, bits);
        // A caller may pass null for the results it does not want.
        EXPECT_TRUE(dibInfo(b.data(), b.size(), nullptr, nullptr, nullptr, nullptr));
    }
}

// readDibHeader() completes what a header may leave open, namely image size and colour count, and
// accepts more kinds of header than dibToBitmap() can turn into a node.
TEST(DibHeaderFunctions, FillInImageSizeAndColours)
{
    DibSpec s;
    s.width = 5;
    s.height = 3;
    s.bits = 8;
    s.table.assign(256, 0);
    std::vector<uint8_t> b = makeDib(s);
    DibHeader h;
    ASSERT_TRUE(readDibHeader(b.data(), b.size(), h));
    // The block states neither number. Five 8-bit pixels pad to 8 bytes, times 3 rows is 24, and 8
    // bits without a stated count mean 256 colours of 4 bytes.
    EXPECT_EQ(24u, h.imageSize);   // 8-byte rows
    EXPECT_EQ(256u, h.colorsUsed);
    EXPECT_EQ(1024u, dibPaletteBytes(h));
    put32(b, 32, 16);
    ASSERT_TRUE(readDibHeader(b.data(), b.size(), h));
    EXPECT_EQ(16u, dibColourCount(h));

    // A core header: 16-bit sizes, 3-byte table entries.
    std::vector<uint8_t> core(12, 0);
    put32(core, 0, 12);
    put16(core, 4, 7);
    put16(core, 6, 9);
    put16(core, 8, 1);
    put16(core, 10, 4);
    // The header alone is enough here: no table or rows need to follow. Four bits give 16 colours,
    // 48 bytes at three bytes each.
    ASSERT_TRUE(readDibHeader(core.data(), core.size(), h));
    EXPECT_EQ(7, h.width);
    EXPECT_EQ(9, h.height);
    EXPECT_EQ(16u, dibColourCount(h));
    EXPECT_EQ(48u, dibPaletteBytes(h));
    EXPECT_EQ(nullptr, dibToBitmap(core.data(), core.size()));

    // Rows that run downwards count as many; a size beyond the 32-bit
    // field stays unstated.
    put32(b, 8, static_cast<uint32_t>(-3));
    ASSERT_TRUE(readDibHeader(b.data(), b.size(), h));
    EXPECT_EQ(24u, h.imageSize);
    // Width times depth gives rows of about 481 thousand million bytes, and with some two thousand
    // million of them the product passes even 64 bits. It must end up as 0, not as a wrapped
    // number that looks plausible.
    put32(b, 4, 0x07000080u);
    put32(b, 8, 0x7C000000u);
    put16(b, 14, 0x8000);
    ASSERT_TRUE(readDibHeader(b.data(), b.size(), h));
    EXPECT_EQ(0u, h.imageSize);
    EXPECT_EQ(nullptr, dibToBitmap(b.data(), b.size()));

    EXPECT_FALSE(readDibHeader(nullptr, 40, h));
    // One byte short of the 40 that the header itself claims.
    EXPECT_FALSE(readDibHeader(b.data(), 39, h));
    EXPECT_FALSE(dibInfo(nullptr, 0, nullptr, nullptr, nullptr, nullptr));
}

// The shift is the position of the lowest set bit and the width the length of the run that starts
// there: 0x07E0 has six ones from bit 5. In 0x0F0F the upper run is ignored, and an empty mask
// gives 0 for both.
TEST(DibHeaderFunctions, MaskShiftAndWidth)
{
    struct Case {
        uint32_t mask;
        int shift, width;
    } cases[] = {{0x7C00, 10, 5}, {0x07E0, 5, 6}, {0x1F, 0, 5}, {0xFF000000, 24, 8}, {0x80000000, 31, 1},
                 {0xFFFFFFFF, 0, 32}, {0, 0, 0}, {0x0F0F, 0, 4}};
    for (const Case& c : cases) {
        // Both start at -1 to prove that the function writes them even for an empty mask.
        int shift = -1, width = -1;
        maskShiftAndWidth(c.mask, shift, width);
        EXPECT_EQ(c.shift, shift) << std::hex << c.mask;
        EXPECT_EQ(c.width, width) << std::hex << c.mask;
    }
}

// ---------------------------------------------------------------- malformed

TEST(DibToBitmap, MalformedBlocksGiveNull)
{
    // Two rows of 12 bytes behind a 40-byte header, 64 bytes in all. The unedited block must
    // decode; otherwise the nulls below would prove nothing.
    DibSpec good;
    good.width = 3;
    good.height = 2;
    const std::vector<uint8_t> base = makeDib(good);
    ASSERT_TRUE(decode(base));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
    } cases[] = {
        {"header size 12", [](auto& b) { put32(b, 0, 12); }},
        {"header size 56", [](auto& b) { put32(b, 0, 56); }},
        {"header size huge", [](auto& b) { put32(b, 0, 0xFFFFFFF0u); }},
        {"planes 2", [](auto& b) { put16(b, 12, 2); }},
        {"bits 1", [](auto& b) { put16(b, 14, 1); }},
        {"bits 4", [](auto& b) { put16(b, 14, 4); }},
        {"bits 0", [](auto& b) { put16(b, 14, 0); }},
        {"bits 48", [](auto& b) { put16(b, 14, 48); }},
        {"rle8", [](auto& b) { put32(b, 16, 1); }},
        {"rle4", [](auto& b) { put32(b, 16, 2); }},
        {"jpeg", [](auto& b) { put32(b, 16, 4); }},
        {"width 0", [](auto& b) { put32(b, 4, 0); }},
        {"width negative", [](auto& b) { put32(b, 4, 0xFFFFFFFFu); }},
        {"width 65536", [](auto& b) { put32(b, 4, 65536); }},
        {"height 0", [](auto& b) { put32(b, 8, 0); }},
        {"height min int", [](auto& b) { put32(b, 8, 0x80000000u); }},
        {"height -65536", [](auto& b) { put32(b, 8, static_cast<uint32_t>(-65536)); }},
        {"height huge", [](auto& b) { put32(b, 8, 0x7FFFFFFF); }},
        {"height past block", [](auto& b) { put32(b, 8, 3); }},
        {"colours past block", [](auto& b) { put32(b, 32, 1); }},
        {"colours huge", [](auto& b) { put32(b, 32, 0xFFFFFFFFu); }},
    };
    for (const Case& c : cases) {
        // Edits go into a copy, so they do not add up.
        std::vector<uint8_t> b = base;
        c.edit(b);
        EXPECT_EQ(nullptr, decode(b)) << c.name;
    }
}

// A field with an empty mask has no bits to take a colour from, so one such mask rejects the whole
// block. Bit fields are also refused at 8 bits, although the three masks there are well formed.
TEST(DibToBitmap, BitFieldMasksThatCannotBeReadGiveNull)
{
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t masks[3];
    } cases[] = {
        {"16 zero red", 16, {0, 0x07E0, 0x1F}},
        {"16 zero blue", 16, {0xF800, 0x07E0, 0}},
        {"32 zero green", 32, {0xFF0000, 0, 0xFF}},
        {"8 with fields", 8, {0xE0, 0x1C, 0x03}},
    };
    for (const Case& c : cases) {
        DibSpec s;
        s.bits = c.bits;
        s.compression = 3;
        std::memcpy(s.masks, c.masks, sizeof s.masks);
        EXPECT_EQ(nullptr, decode(makeDib(s))) << c.name;
    }
}

// Cuts off a good block after every possible number of bytes, so the end falls in turn into the
// header, the masks or table, and the rows. The padding of the last row counts too: the 16-bit
// case needs its full 60 bytes, although its last pixel ends at 58.
TEST(DibToBitmap, EveryCutOfABlockGivesNull)
{
    std::vector<DibSpec> specs(4);
    specs[0].bits = 8;
    specs[0].width = 5;
    specs[0].height = 2;
    specs[0].table.assign(256, 0x123456);
    specs[1].bits = 16;
    specs[1].compression = 3;
    specs[1].masks[0] = 0xF800;
    specs[1].masks[1] = 0x7E0;
    specs[1].masks[2] = 0x1F;
    specs[1].width = 3;
    specs[2].headerSize = 124;
    specs[2].bits = 32;
    specs[2].width = 2;
    specs[2].height = -2;
    specs[3].bits = 24;
    specs[3].width = 7;
    specs[3].height = 3;
    for (const DibSpec& s : specs) {
        const std::vector<uint8_t> b = makeDib(s);
        ASSERT_TRUE(decode(b)) << s.bits;
        for (size_t cut = 0; cut < b.size(); ++cut) {
            // A copy of exactly that size, so a sanitizer sees any overread.
            std::unique_ptr<uint8_t[]> part(new uint8_t[cut ? cut : 1]);
            std::memcpy(part.get(), b.data(), cut);
            EXPECT_EQ(nullptr, NodeHolder(dibToBitmap(part.get(), cut))) << s.bits << " cut " << cut;
        }
    }
    EXPECT_EQ(nullptr, dibToBitmap(nullptr, 100));
}

// ---------------------------------------------------------------- writing

std::vector<uint8_t> encode(FBitmap* n, uint16_t background = 0xFFFF)
{
    PixBlkRGB bg;
    bg.setFill(background);
    std::vector<uint8_t> out;
    const bool ok = bitmapToDIB(n, bg, [&](size_t bytes) {
        out.assign(bytes, 0);
        return out.data();
    });
    EXPECT_TRUE(ok);
    return out;
}

// Gives every pixel a colour that depends on its position; the caller owns the node. Red reaches
// 85 * 771 = 65535 at column 85 and the cast then wraps it, so column 86 starts again at 770.
// Tests that work out the expected bytes have to truncate in the same way.
FBitmap* rgbNode(int w, int h, bool withMask)
{
    FBitmapRGB* n = FBitmapRGB::create(w, h, withMask, false, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            n->channel(0)->setValueAt(Point(x, y), static_cast<uint16_t>(x * 0x0101 * 3), false);
            n->channel(1)->setValueAt(Point(x, y), static_cast<uint16_t>(y * 0x0101 * 5), false);
            n->channel(2)->setValueAt(Point(x, y), static_cast<uint16_t>(0x8000 + x * 7 + y), false);
        }
    return n;
}

// A resolution of 0 or less is written as 2834, while a stated 72 becomes 2833, so the two remain
// distinguishable in the file. Rows are padded to four bytes: 5 pixels take 15 bytes and become
// 16.
TEST(BitmapToDib, HeaderFieldsByteForByte)
{
    struct Case {
        int w, h, dpi;
        uint32_t stride;
        int32_t ppm;
    } cases[] = {{3, 2, 0, 12, 2834}, {4, 1, 72, 12, 2833}, {5, 3, 300, 16, 11808}, {1, 1, -4, 4, 2834}};
    for (const Case& c : cases) {
        NodeHolder n(rgbNode(c.w, c.h, false));
        n->storedValue = c.dpi;
        const std::vector<uint8_t> b = encode(n.get());
        ASSERT_EQ(40 + c.stride * c.h, b.size());
        // The first 20 bytes: header size, width, height, one plane, 24 bits and no compression.
        // The height is positive, so the rows run bottom-up.
        const uint8_t want[40] = {40, 0, 0, 0, static_cast<uint8_t>(c.w), 0, 0, 0, static_cast<uint8_t>(c.h), 0, 0, 0,
                                  1, 0, 24, 0, 0, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(want, b.data(), 20)) << c.w;
        EXPECT_EQ(c.stride * c.h, get32(b, 20));
        EXPECT_EQ(static_cast<uint32_t>(c.ppm), get32(b, 24));
        EXPECT_EQ(static_cast<uint32_t>(c.ppm), get32(b, 28));
        EXPECT_EQ(0u, get32(b, 32));
        EXPECT_EQ(0u, get32(b, 36));
    }
}

// The factor used for writing loses a little: 72 goes out as 2833, which is 71.96 dpi. Reading has
// to round to the nearest number, as cutting off the fraction would lose one dpi on each save.
TEST(BitmapToDib, WrittenResolutionReadsBackUnchanged)
{
    for (int dpi : {72, 96, 150, 300, 600, 1200, 2400}) {
        NodeHolder n(rgbNode(2, 2, false));
        n->storedValue = dpi;
        NodeHolder back = decode(encode(n.get()));
        ASSERT_TRUE(back);
        EXPECT_EQ(dpi, back->storedValue);
    }
}

TEST(BitmapToDib, FlattensOverTheBackgroundThroughTheMask)
{
    // 130 x 70: tiles fully transparent, fully opaque and half covered.
    const int w = 130, h = 70;
    NodeHolder n(rgbNode(w, h, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n->mask->setValueAt(Point(x, y), x < 64 ? 0 : x < 128 ? 0xFFFF : 0x8080, false);
    const std::vector<uint8_t> b = encode(n.get(), 0xFFFF);
    // 130 pixels are 390 bytes, padded to 392; the two spare bytes are checked at the end.
    const uint32_t stride = (3 * w + 3) / 4 * 4;
    ASSERT_EQ(40 + stride * h, b.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row y lies h - 1 - y rows from the start and its bytes run blue, green, red, so p[2]
            // is the red one.
            const uint8_t* p = b.data() + 40 + (h - 1 - y) * stride + 3 * x;
            const uint8_t r = static_cast<uint8_t>((x * 0x0101 * 3) >> 8), g = static_cast<uint8_t>((y * 0x0101 * 5) >> 8),
                          bl = static_cast<uint8_t>((0x8000 + x * 7 + y) >> 8);
            if (x < 64) {
                EXPECT_EQ(0xFF, p[0]);
                EXPECT_EQ(0xFF, p[1]);
                EXPECT_EQ(0xFF, p[2]);
            } else if (x < 128) {
                EXPECT_EQ(bl, p[0]) << x << "," << y;
                EXPECT_EQ(g, p[1]);
                EXPECT_EQ(r, p[2]);
            } else {
                // Mask 0x8080 counts as 128 of 255. At column 128 red is 129 after the wrap: 255 +
                // (129 - 255) * 128 / 255 = 255 - 63 = 192, with the division truncating towards
                // zero.
                EXPECT_EQ(static_cast<uint8_t>(255 + (r - 255) * 128 / 255), p[2]) << x << "," << y;
            }
        }
    // The row padding stays zero.
    for (int y = 0; y < h; ++y)
        for (uint32_t k = 3 * w; k < stride; ++k)
            EXPECT_EQ(0, b[40 + y * stride + k]);
}

// If the callback has no memory to give, the result is false and not a write through null; a null
// node is refused in the same way.
TEST(BitmapToDib, NoMemoryForTheBlockWritesNothing)
{
    NodeHolder n(rgbNode(3, 3, false));
    PixBlkRGB bg;
    bg.setFill(0xFFFF);
    EXPECT_FALSE(bitmapToDIB(n.get(), bg, [](size_t) { return static_cast<uint8_t*>(nullptr); }));
    EXPECT_FALSE(bitmapToDIB(nullptr, bg, [](size_t) { return static_cast<uint8_t*>(nullptr); }));
}

TEST(PackTileBgr, TopRowLandsInTheBandsLastRow)
{
    // Red and green are uniform tiles whose 16-bit fill gives its high byte, 0x11 and 0x22; blue
    // holds real pixels. That way one call covers both kinds of tile.
    PixBlk8 r(0x1100), g(0x2200), b(0);
    uint8_t* bd = b.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        bd[i] = static_cast<uint8_t>(i / 64);   // the row number
    // The band has 64 rows of 200 bytes, prefilled with 0xEE so that a stray write shows. The tile
    // starts at pixel 2, byte 6, and ends before byte 6 + 64 * 3 = 198; the bytes at 5 and 198
    // must stay as they were.
    std::vector<uint8_t> band(64 * 200, 0xEE);
    packTileBgr(band.data(), r, g, b, 200, 64, 2, 0);
    for (int row = 0; row < 64; ++row) {
        const uint8_t* p = band.data() + (63 - row) * 200;
        EXPECT_EQ(0xEE, p[5]);
        EXPECT_EQ(row, p[6]);
        EXPECT_EQ(0x22, p[7]);
        EXPECT_EQ(0x11, p[8]);
        EXPECT_EQ(0x11, p[6 + 63 * 3 + 2]);
        EXPECT_EQ(0xEE, p[6 + 64 * 3]);
    }
}

// A box packs its own pixels and leaves the band's others as they were.
TEST(PackTileBgr, ABoxPacksItsPixelsOnly)
{
    PixBlk8 r(0x1100), g(0x2200), b(0);
    uint8_t* bd = b.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        bd[i] = static_cast<uint8_t>(i);
    Rect box;
    // Corners are inclusive: columns 5 to 9 of rows 60 to 63, 20 pixels. Blue holds the low byte
    // of the tile index, which in these rows runs from 5 to 201 and so does not meet the filler
    // 0xEE.
    box.set(5, 60, 9, 63, false);
    std::vector<uint8_t> band(64 * 200, 0xEE);
    packTileBgr(band.data(), r, g, b, 200, 64, 2, 0, box);
    for (int row = 0; row < 64; ++row)
        for (int c = 0; c < 64; ++c) {
            const uint8_t* p = band.data() + (63 - row) * 200 + 3 * (2 + c);
            const bool inside = c >= 5 && c <= 9 && row >= 60;
            ASSERT_EQ(inside ? static_cast<uint8_t>(row * 64 + c) : 0xEE, p[0]) << c << "," << row;
            ASSERT_EQ(inside ? 0x22 : 0xEE, p[1]) << c << "," << row;
            ASSERT_EQ(inside ? 0x11 : 0xEE, p[2]) << c << "," << row;
        }
}

// ---------------------------------------------------------------- ImageMagick

#if !defined(_WIN32)
bool haveConvert()
{
    // Remembers the answer, so the command is started once per test run and not once per test.
    static int have = -1;
    if (have < 0)
        have = std::system("convert -version >/dev/null 2>&1") == 0 ? 1 : 0;
    return have == 1;
}

// A directory with a random number in its name, so that runs at the same time do not share files.
// It is removed with its contents when the test ends, also after a failed assertion.
struct ScratchDir {
    std::filesystem::path dir;
    ScratchDir()
    {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("tvdib_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    ~ScratchDir()
    {
        // With an error code remove_all() reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// True when the command ends with status 0; its output is thrown away.
bool shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// The file's pixels as ImageMagick reads them: 8-bit RGB rows, top first.
std::vector<uint8_t> magickPixels(const std::string& file)
{
    // Writes the raw pixels beside the source file. If the conversion fails the result is empty,
    // which the callers notice through their size check.
    const std::string out = file + ".rgb";
    if (!shell("convert '" + file + "' -depth 8 rgb:'" + out + "'"))
        return {};
    return fileBytes(out);
}

TEST(DibMagick, FilesMadeByImageMagickDecodeToItsPixels)
{
    if (!haveConvert())
        GTEST_SKIP() << "ImageMagick absent";
    ScratchDir tmp;
    // Covers the depths 8, 16, 24 and 32. BMP3 gives the 40-byte header and BMP the one of 124
    // bytes, whose masks lie inside. The gradient has 256 steps, so its table is the identity and
    // one channel is expected. A density that is not set must read as 0, and the half transparent
    // picture must keep its colours, as the fourth byte is ignored.
    struct Case {
        const char* name;
        const char* args;
        uint32_t headerSize;
        uint16_t bits;
        bool grey;
        int dpi;
    } cases[] = {
        {"grey8", "-size 4x256 gradient:white-black -rotate 90 -depth 8 -type Palette -compress none BMP3:", 40, 8,
         true, 0},
        {"colour8", "-size 70x65 plasma:fractal -seed 3 +dither -colors 200 -type Palette -compress none "
                    "-units PixelsPerInch -density 72 BMP3:",
         40, 8, false, 72},
        {"rgb24", "-size 67x66 plasma:fractal -seed 4 -type TrueColor -units PixelsPerInch -density 300 BMP3:", 40, 24,
         false, 300},
        {"rgb565", "-size 33x17 plasma:fractal -seed 5 -define bmp:subtype=RGB565 BMP:", 124, 16, false, 0},
        {"rgb555", "-size 33x17 plasma:fractal -seed 6 -define bmp:subtype=RGB555 BMP:", 124, 16, false, 0},
        {"argb32", "-size 65x3 plasma:fractal -seed 7 -alpha set -channel A -evaluate set 50% +channel "
                   "-units PixelsPerInch -density 96 BMP:",
         124, 32, false, 96},
    };
    for (const Case& c : cases) {
        const std::string file = tmp.path(std::string(c.name) + ".bmp");
        ASSERT_TRUE(shell(std::string("convert ") + c.args + "'" + file + "'")) << c.name;
        const std::vector<uint8_t> bytes = fileBytes(file);
        // 54 is the 14-byte file header plus the smallest info header used here.
        ASSERT_GT(bytes.size(), 54u);
        // A DIB in memory starts at the info header, so the file header in front is dropped.
        const std::vector<uint8_t> dib(bytes.begin() + 14, bytes.end());
        DibHeader h;
        ASSERT_TRUE(readDibHeader(dib.data(), dib.size(), h));
        EXPECT_EQ(c.headerSize, h.size) << c.name;
        EXPECT_EQ(c.bits, h.bitCount) << c.name;
        NodeHolder n = decode(dib);
        ASSERT_TRUE(n) << c.name;
        EXPECT_EQ(c.grey ? FBitmap::Type8Bit : FBitmap::TypeRGB, n->type()) << c.name;
        EXPECT_EQ(c.dpi, n->storedValue) << c.name;
        const std::vector<uint8_t> rgb = magickPixels(file);
        ASSERT_EQ(static_cast<size_t>(n->width) * n->height * 3, rgb.size()) << c.name;
        int bad = 0;
        for (int y = 0; y < n->height; ++y)
            for (int x = 0; x < n->width; ++x) {
                const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * n->width + x) * 3;
                // bad is raised only when the colours differ, and just the first three differences
                // are printed; the total is checked after the loops.
                if (!(pixelOf(n.get(), x, y) == widen(p[0], p[1], p[2])) && bad++ < 3)
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << pixelOf(n.get(), x, y) << " vs "
                                  << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
            }
        EXPECT_EQ(0, bad) << c.name;
    }
}

TEST(DibMagick, WrittenDibsReadBackInImageMagick)
{
    if (!haveConvert())
        GTEST_SKIP() << "ImageMagick absent";
    ScratchDir tmp;
    const int w = 131, h = 67;
    NodeHolder n(rgbNode(w, h, true));
    // A diagonal mask ramp gives many different coverages. The largest value is 196 * 291 = 57036,
    // so it does not wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n->mask->setValueAt(Point(x, y), static_cast<uint16_t>((x + y) * 0x0123), false);
    n->storedValue = 72;
    const std::vector<uint8_t> dib = encode(n.get(), 0xFFFF);
    // The file is the DIB behind a 14-byte file header.
    std::vector<uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    // The file header holds the total length at 2 and the start of the pixels at 10, which is 14 +
    // 40 = 54 as there is no colour table.
    put32(file, 2, static_cast<uint32_t>(14 + dib.size()));
    put32(file, 10, 54);
    file.insert(file.end(), dib.begin(), dib.end());
    const std::string path = tmp.path("out.bmp");
    // The stream is a temporary, closed at the end of this statement, so the data is on file
    // before the converter opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    const std::vector<uint8_t> rgb = magickPixels(path);
    ASSERT_EQ(static_cast<size_t>(w) * h * 3, rgb.size());
    const uint32_t stride = (3 * w + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The DIB runs bottom-up in blue, green, red and ImageMagick's output top-down in red,
            // green, blue, so both the row and the byte order are turned round for the comparison.
            const uint8_t* want = dib.data() + 40 + (h - 1 - y) * stride + 3 * x;
            const uint8_t* got = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
            ASSERT_EQ(want[2], got[0]) << x << "," << y;
            ASSERT_EQ(want[1], got[1]) << x << "," << y;
            ASSERT_EQ(want[0], got[2]) << x << "," << y;
        }
    // Spot check of the flattening itself.
    const uint8_t* p = dib.data() + 40 + (h - 1) * stride;   // (0, 0): mask 0, white
    // The loops above would also accept wrongly flattened colours, as they compare against the DIB
    // itself. Here the expected value is known: full transparency over white is 0xFF.
    EXPECT_EQ(0xFF, p[0]);
    EXPECT_EQ(0xFF, p[2]);
}
#endif

} // namespace
} // namespace QV
