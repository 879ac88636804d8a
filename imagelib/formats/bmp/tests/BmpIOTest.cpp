/*
 * Tests the BMP handler directly, mostly on files built byte by byte and kept in memory. For
 * loading, a BmpSpec is turned into bytes by makeBmp, stored and read through the handler, and the
 * pixels, header values or raised error are compared. For saving, a helper drives the handler from
 * begin through the rows to end, and the bytes that come out are checked and loaded again. The
 * handler comes from bmpFormat() and outlives a test, so the save helper resets the colour choice.
 * The last tests use an external reader, a second thread and real files on disk.
 */
#include "imagelib/formats/bmp/BmpIO.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

using namespace tvtest;

namespace {

// The defaults describe a valid 4 x 3 image of 24 bits that lacks only its pixel data. Fields are
// not checked against each other, so a test can change one of them to get a contradictory header.
struct BmpSpec {
    int32_t width = 4;
    int32_t height = 3;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    bool core = false;
    // Writes 0 as the data offset, which leaves the reader to work out where the pixels start from
    // the headers and the palette.
    bool zeroOffset = false;
    // 2835 pixels per metre times 0.0254 is 72.009, which is 72 dpi.
    int32_t ppm = 2835;
    std::vector<uint32_t> masks;
    std::vector<RGB32_t> palette;
    std::vector<uint8_t> data;   // pixel data as stored
    uint32_t hsize = 0;          // 0: 40 or 12
    int planes = 1;
};

// Writes the file header, info header, palette, masks and pixels in that order. The bytes laid
// down for the info header stay 40 or 12 whatever hsize claims, so a false size changes just the
// one field.
std::vector<uint8_t> makeBmp(const BmpSpec& s)
{
    Bytes b;
    // Palette entries after a core header have three bytes, without the fourth filler byte.
    size_t entryBytes = s.core ? 3 : 4;
    size_t palBytes = s.palette.size() * entryBytes;
    // Plain 24-bit files give 14 + 40 = 54; a core header with 256 colours gives 14 + 12 + 768 =
    // 794.
    size_t off = 14 + (s.core ? 12 : 40) + palBytes + s.masks.size() * 4;
    b.str("BM").u32(uint32_t(off + s.data.size())).u16(0).u16(0).u32(s.zeroOffset ? 0 : uint32_t(off));
    if (s.core) {
        b.u32(s.hsize ? s.hsize : 12).u16(uint16_t(s.width)).u16(uint16_t(s.height)).u16(s.planes).u16(s.bits);
    } else {
        b.u32(s.hsize ? s.hsize : 40).u32(uint32_t(s.width)).u32(uint32_t(s.height)).u16(s.planes).u16(s.bits);
        b.u32(s.compression).u32(uint32_t(s.data.size())).u32(uint32_t(s.ppm)).u32(uint32_t(s.ppm));
        // The colours-used field comes from clrUsed and not from the palette's real length, so the
        // two can disagree on purpose.
        b.u32(s.clrUsed).u32(0);
    }
    for (const RGB32_t& c : s.palette) {
        b.u8(c.b).u8(c.g).u8(c.r);
        if (!s.core)
            b.u8(0);
    }
    for (uint32_t m : s.masks)
        b.u32(m);
    b.raw(s.data);
    return b.v;
}

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4
// units, so 16 bytes. The 64-bit arguments keep w * bits from overflowing.
int64_t rowBytes(int64_t w, int bits) { return ((w * bits + 31) / 32) * 4; }

// A 24-bit image whose pixel (x, y) encodes its position.
RGB32_t pattern(int x, int y) { return rgb(x * 7 & 255, y * 13 & 255, (x + y) & 255); }

std::vector<uint8_t> pattern24(int w, int h, bool topDown)
{
    std::vector<uint8_t> d;
    int64_t rb = rowBytes(w, 24);
    for (int i = 0; i < h; ++i) {
        // A bottom-up file stores the last row first, so with h = 3 the stored rows are 2, 1, 0.
        int y = topDown ? i : h - 1 - i;
        size_t start = d.size();
        for (int x = 0; x < w; ++x) {
            RGB32_t c = pattern(x, y);
            d.push_back(c.b);
            d.push_back(c.g);
            d.push_back(c.r);
        }
        // Fills the row with zeros up to its padded length, counted from where this row began.
        d.resize(start + size_t(rb), 0);
    }
    return d;
}

class BmpTest : public FormatTest {
protected:
    BmpTest() : FormatTest(*tarv::bmpFormat(), "bmp", "a.bmp") {}
    iIMGIO& bmp = *tarv::bmpFormat();
    Loaded load(const std::vector<uint8_t>& file, iUI* ui = nullptr) { return loadBytes(file, ui); }
    // Reads the header only and returns the handler's 1 or 0. It uses its own file name, so the
    // file that load works on is left alone.
    int probe(const std::vector<uint8_t>& file, ImgFileInfo_t* out = nullptr)
    {
        files.put("p.bmp", file);
        ImgFileInfo_t info = infoFor("p.bmp");
        int r = bmp.readHeader("p.bmp", info, 0);
        if (out)
            *out = info;
        return r;
    }
};

TEST_F(BmpTest, BandedRowsLandInPlaceBothOrientations)
{
    // 3000-byte rows: 43 rows per 128 KB band, 100 rows cross two band ends.
    const int w = 1000, h = 100;
    for (bool topDown : {false, true}) {
        BmpSpec s;
        s.width = w;
        // A negative height marks a top-down file; the loaded picture must still report it as
        // positive.
        s.height = topDown ? -h : h;
        s.data = pattern24(w, h, topDown);
        Loaded l = load(makeBmp(s));
        ASSERT_EQ(l.pix.width, w);
        ASSERT_EQ(l.pix.height, h);
        EXPECT_EQ(l.pix.format, kPixTrue);
        ImgFileInfo_t info;
        ASSERT_EQ(probe(makeBmp(s), &info), 1);
        // 1000 pixels of 3 bytes need no padding, so 100 rows hold 300000 bytes, and they start at
        // 54, straight after the two headers.
        EXPECT_EQ(info.dataBytes, int64_t(3000) * h);
        EXPECT_EQ(info.fmtValue3, 54);
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x)
                same = l.at(x, y) == pattern(x, y);
        EXPECT_TRUE(same) << "topDown " << topDown;
    }
}

TEST_F(BmpTest, PaletteDepths)
{
    std::vector<RGB32_t> pal;
    for (int i = 0; i < 256; ++i)
        pal.push_back(rgb(i, 255 - i, i / 2, 0));
    struct Case {
        int bits;
        std::vector<uint8_t> row;   // one padded row of 4 pixels: 1, 0, 3, 2 (1-bit: 1, 0, 1, 0)
        std::vector<int> idx;
    };
    // The leftmost pixel sits in the highest bits: 0xA0 is 1010 in binary, and 0x10, 0x32 split
    // into 1, 0, 3, 2.
    const Case cases[] = {
        {1, {0xA0, 0, 0, 0}, {1, 0, 1, 0}},
        {4, {0x10, 0x32, 0, 0}, {1, 0, 3, 2}},
        {8, {1, 0, 3, 2}, {1, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.bits = c.bits;
        s.height = 2;
        s.palette.assign(pal.begin(), pal.begin() + (1 << c.bits));
        s.data = c.row;
        // Both rows are the same, so this test does not depend on the row order.
        s.data.insert(s.data.end(), c.row.begin(), c.row.end());
        Loaded l = load(makeBmp(s));
        EXPECT_EQ(l.pix.format, kPixIndexed);
        EXPECT_EQ(l.pix.palNum, 1 << c.bits);
        for (int x = 0; x < 4; ++x) {
            RGB32_t want = pal[size_t(c.idx[size_t(x)])];
            // The palette was built with alpha 0, but loaded pixels come out opaque.
            want.a = 255;
            EXPECT_EQ(l.at(x, 1), want) << "bits " << c.bits << " x " << x;
        }
    }
}

TEST_F(BmpTest, ColoursUsedLimitsPaletteAndSurplusIsCapped)
{
    BmpSpec s;
    s.bits = 8;
    s.height = 1;
    s.clrUsed = 12;
    for (int i = 0; i < 12; ++i)
        s.palette.push_back(rgb(200, i, 0));
    // Index 11 is the last of the 12 colours. Indexes 12 and 255 lie beyond them and must read as
    // black instead of stray memory.
    s.data = {11, 12, 255, 0};
    Loaded l = load(makeBmp(s));
    EXPECT_EQ(l.at(0, 0), rgb(200, 11, 0));
    EXPECT_EQ(l.at(1, 0), rgb(0, 0, 0));
    EXPECT_EQ(l.at(2, 0), rgb(0, 0, 0));

    // Colours-used far beyond 256: only 256 entries are read, and the data
    // offset of the file header still finds the pixels.
    BmpSpec big = s;
    big.clrUsed = 0x7FFFFFFF;
    // 300 entries put the pixels at 54 + 1200 = 1254, which is 176 bytes past the 256th entry. A
    // reader that went on from the end of the palette it kept would take colour bytes for pixels.
    big.palette.assign(300, rgb(1, 2, 3));
    Loaded l2 = load(makeBmp(big));
    EXPECT_EQ(l2.at(0, 0), rgb(1, 2, 3));
    EXPECT_EQ(l2.pix.palNum, 256);
}

TEST_F(BmpTest, SixteenAndThirtyTwoBitMasks)
{
    // 0x7FFF in 5-5-5 is white; 0xF800 in 5-6-5 is pure red.
    BmpSpec s;
    s.bits = 16;
    s.width = 2;
    s.height = 1;
    // Values are stored low byte first: 0x7FFF, then 0x001F, which is full blue.
    s.data = {0xFF, 0x7F, 0x1F, 0x00};
    Loaded plain = load(makeBmp(s));
    EXPECT_EQ(plain.at(0, 0), rgb(255, 255, 255));
    EXPECT_EQ(plain.at(1, 0), rgb(0, 0, 255));

    s.compression = 3;
    // These masks spell out the default 5-5-5 layout, so the result must equal the file without
    // masks.
    s.masks = {0x7C00, 0x3E0, 0x1F};
    Loaded standard = load(makeBmp(s));
    EXPECT_EQ(standard.px, plain.px);

    s.masks = {0xF800, 0x7E0, 0x1F};
    s.data = {0x00, 0xF8, 0xE0, 0x07};
    Loaded m565 = load(makeBmp(s));
    // With other masks the bits are moved to the top of the byte and not stretched: a full 5-bit
    // red gives 0xF8 and a full 6-bit green 0xFC, whereas 5-5-5 above gives 255.
    EXPECT_EQ(m565.at(0, 0), rgb(0xF8, 0, 0));
    EXPECT_EQ(m565.at(1, 0), rgb(0, 0xFC, 0));

    // 32 bits: alpha always 255; a 12-bit mask keeps its top 8 bits, a
    // zero mask gives 0.
    BmpSpec t;
    t.bits = 32;
    t.width = 1;
    t.height = 1;
    t.data = {0x10, 0x20, 0x30, 0x00};
    EXPECT_EQ(load(makeBmp(t)).at(0, 0), rgb(0x30, 0x20, 0x10));
    t.compression = 3;
    t.masks = {0xFFF00000, 0x000FF000, 0};
    // Red takes 0xAB3 from the 12-bit mask and keeps 0xAB; green takes 0x45 from bits 12 to 19.
    t.data = {0x00, 0x50, 0x34, 0xAB};   // 0xAB345000
    EXPECT_EQ(load(makeBmp(t)).at(0, 0), rgb(0xAB, 0x45, 0));
}

TEST_F(BmpTest, CoreHeaderAndZeroOffset)
{
    BmpSpec s;
    s.core = true;
    s.width = 2;
    s.height = 1;
    // Two pixels in blue, green, red order, then two pad bytes; the second pixel 4, 5, 6 therefore
    // reads as red 6, green 5, blue 4.
    s.data = {1, 2, 3, 4, 5, 6, 0, 0};
    Loaded l = load(makeBmp(s));
    EXPECT_EQ(l.pix.palNum, 0);
    EXPECT_EQ(l.at(1, 0), rgb(6, 5, 4));

    BmpSpec p;
    p.core = true;
    p.bits = 8;
    p.width = 1;
    p.height = 1;
    for (int i = 0; i < 256; ++i)
        p.palette.push_back(rgb(i, i, 255 - i));
    p.data = {7, 0, 0, 0};
    // The pixels must be found at 794, after 14 + 12 header bytes and 768 palette bytes. Index 7
    // then gives 7, 7, 248; a wrong start would hit some other byte.
    p.zeroOffset = true;
    Loaded lp = load(makeBmp(p));
    EXPECT_EQ(lp.pix.palNum, 256);
    EXPECT_EQ(lp.at(0, 0), rgb(7, 7, 248));
}

TEST_F(BmpTest, Resolution)
{
    BmpSpec s;
    s.data = pattern24(4, 3, false);
    ImgFileInfo_t info;
    ASSERT_EQ(probe(makeBmp(s), &info), 1);
    EXPECT_EQ(info.pix.xDpi, 72);
    // Zero means the file states no resolution, and the host's screen value takes its place.
    s.ppm = 0;
    ASSERT_EQ(probe(makeBmp(s), &info), 1);
    EXPECT_EQ(info.pix.xDpi, tarv::host().screenDpi());
    EXPECT_EQ(info.pix.yDpi, tarv::host().screenDpi());
}

// RLE8 stream of a 4 x 3 image: bottom row a run, middle an absolute run of
// 3 with pad, then a delta, then end of bitmap before the top row is done.
std::vector<uint8_t> rle8Sample()
{
    // Rows run from the bottom up. A pair with a non-zero first byte is a run; a zero first byte
    // starts an escape: 0 ends the line, 1 ends the bitmap, 2 is a delta, and 3 or more copies
    // that many literal pixels, padded to an even byte count.
    return {3, 5, 0, 0,              // row 2 (bottom): 5 5 5
            0, 3, 1, 2, 3, 0, 0, 0,  // row 1: 1 2 3, pad, end of line
            0, 2, 2, 0,              // row 0: delta right 2
            1, 9, 0, 1};             // one 9 at column 2, end of bitmap
}

TEST_F(BmpTest, Rle8Escapes)
{
    BmpSpec s;
    s.bits = 8;
    s.compression = 1;
    for (int i = 0; i < 256; ++i)
        s.palette.push_back(rgb(i, 0, 0));
    s.data = rle8Sample();
    Loaded l = load(makeBmp(s));
    ImgFileInfo_t info;
    ASSERT_EQ(probe(makeBmp(s), &info), 1);
    EXPECT_EQ(info.passes, 2);
    EXPECT_EQ(info.pix.reserved14, 1);
    // Pixels that the stream skips or never reaches read as index 0, such as the last column of
    // each row and the two before the 9.
    const int want[3][4] = {{0, 0, 9, 0}, {1, 2, 3, 0}, {5, 5, 5, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(l.at(x, y).r, want[y][x]) << x << "," << y;
}

TEST_F(BmpTest, Rle4AbsoluteRunsAndPads)
{
    BmpSpec s;
    s.bits = 4;
    s.compression = 2;
    s.width = 8;
    s.height = 2;
    for (int i = 0; i < 16; ++i)
        s.palette.push_back(rgb(i * 16, 0, 0));
    // Bottom row: absolute 3 (2 bytes, no pad), run of 4 alternating 7/8,
    // end of line. Top row: absolute 5 (3 bytes + pad), end of bitmap.
    s.data = {0, 3, 0x12, 0x30, 4, 0x78, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0, 0, 1};
    Loaded l = load(makeBmp(s));
    // Column 7 is not written before the end of line and stays 0. The run byte 0x78 alternates its
    // two halves, high one first.
    const int bottom[8] = {1, 2, 3, 7, 8, 7, 8, 0};
    const int top[8] = {10, 11, 12, 13, 14, 0, 0, 0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(l.at(x, 1).r, bottom[x] * 16) << x;
        EXPECT_EQ(l.at(x, 0).r, top[x] * 16) << x;
    }
}

TEST_F(BmpTest, RleWildRunsStayInside)
{
    BmpSpec s;
    s.bits = 8;
    s.compression = 1;
    s.width = 3;
    s.height = 2;
    s.palette.assign(256, rgb(0, 0, 0));
    s.palette[4] = rgb(4, 4, 4);
    // A run past the row end, an absolute run past it, a delta far right
    // and up, then a write there and end of bitmap.
    s.data = {200, 4, 0, 5, 4, 4, 4, 4, 4, 0, 0, 2, 250, 0, 2, 4, 0, 2, 0, 9, 1, 4, 0, 1};
    Loaded l = load(makeBmp(s));
    EXPECT_EQ(l.at(0, 1), rgb(4, 4, 4));
    EXPECT_EQ(l.at(2, 1), rgb(4, 4, 4));
    // The top row stays black, which shows that the overlong runs did not spill into the next row.
    EXPECT_EQ(l.at(0, 0), rgb(0, 0, 0));
}

TEST_F(BmpTest, RleTruncatedAndCancelled)
{
    BmpSpec s;
    s.bits = 8;
    s.compression = 1;
    s.palette.assign(256, rgb(0, 0, 0));
    // The stream breaks off inside an escape, after its 0 byte, with no second byte to say which
    // one it is.
    s.data = {3, 5, 0};
    EXPECT_EQ(errorOf([&] { load(makeBmp(s)); }), kErrDamaged);

    s.data = rle8Sample();
    // The data is valid here, so the error can only come from the user interface asking to stop.
    StopAfter stop(1);
    EXPECT_EQ(errorOf([&] { load(makeBmp(s), &stop); }), kErrStopped);
}

TEST_F(BmpTest, RefusedHeaders)
{
    BmpSpec base;
    base.data = pattern24(4, 3, false);
    // Each entry edits the valid spec and names the error expected. Width 65537 is one above the
    // limit of 65536. For 0x40000001 at 8 bits the row has 0x200000008 bits, which would wrap to 8
    // in 32-bit arithmetic and pass for a tiny row. The value -2^31 has no positive 32-bit
    // counterpart, so it must be refused before its sign is dropped.
    expectRefusals(bmp, files, "a.bmp", base, makeBmp, {
        {"header size 20", [](BmpSpec& s) { s.hsize = 20; }, kErrNoFormat},
        {"depth 7", [](BmpSpec& s) { s.bits = 7; }, kErrNoFormat},
        {"planes 2", [](BmpSpec& s) { s.planes = 2; }, kErrNoFormat},
        {"masks on 24 bits", [](BmpSpec& s) { s.compression = 3; s.masks = {1, 2, 4}; }, kErrUnsupported},
        {"compression 5", [](BmpSpec& s) { s.compression = 5; }, kErrUnsupported},
        {"RLE8 on 24 bits", [](BmpSpec& s) { s.compression = 1; }, kErrDamaged},
        {"RLE4 on 8 bits", [](BmpSpec& s) { s.compression = 2; s.bits = 8; }, kErrDamaged},
        {"RLE top-down", [](BmpSpec& s) { s.compression = 1; s.bits = 8; s.height = -3; }, kErrDamaged},
        {"width 0", [](BmpSpec& s) { s.width = 0; }, kErrDamaged},
        {"height 0", [](BmpSpec& s) { s.height = 0; }, kErrDamaged},
        {"width over the cap", [](BmpSpec& s) { s.width = 65537; }, kErrUnsupported},
        {"width 0x40000001", [](BmpSpec& s) { s.width = 0x40000001; s.bits = 8; }, kErrUnsupported},
        {"width -2^31", [](BmpSpec& s) { s.width = INT32_MIN; }, kErrUnsupported},
        {"height -2^31", [](BmpSpec& s) { s.height = INT32_MIN; }, kErrUnsupported},
        {"core width 0", [](BmpSpec& s) { s.core = true; s.width = 0; }, kErrDamaged},
    }, [&](const std::vector<uint8_t>&) { loadRGB(bmp, "a.bmp"); });
    // Not "BM" (an icon), and files too short for their headers.
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    // Long enough for any header here, so the refusal is due to the signature and not to the
    // length.
    ico.resize(200, 0);
    files.put("a.ico", ico);
    EXPECT_EQ(errorOf([&] { loadRGB(bmp, "a.ico"); }), kErrNoFormat);
    std::vector<uint8_t> good = makeBmp(base);
    // The cuts fall on an empty file, after the signature, one byte short of the file header,
    // inside the header size field, inside the info header, and one byte short of its end.
    for (size_t n : {0, 2, 13, 17, 30, 53}) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        EXPECT_EQ(probe(cut), 0) << n;
    }
    EXPECT_EQ(probe(good), 1);
    ImgFileInfo_t none = infoFor("missing.bmp");
    // For a missing file readHeader returns 0, where loadDIB raises an error.
    EXPECT_EQ(bmp.readHeader("missing.bmp", none, 0), 0);
}

TEST_F(BmpTest, TruncatedPixelsRaiseEndOfFile)
{
    BmpSpec s;
    s.data = pattern24(4, 3, false);
    // Three rows of 12 bytes need 36; with 20 the data ends inside the second row. Raw pixels that
    // run out give a milder error than a broken RLE stream.
    s.data.resize(20);
    EXPECT_EQ(errorOf([&] { load(makeBmp(s)); }), kErrMaybeDamaged);
}

TEST_F(BmpTest, NoMemoryForTheBand)
{
    struct Limit {
        // The initializer runs before the constructor body, so the old limit is saved before the
        // new one is set. The destructor restores it at the end of each block, and later tests see
        // the usual limit.
        int64_t old = tarv::maxBlock();
        explicit Limit(int64_t n) { tarv::setMaxBlock(n); }
        ~Limit() { tarv::setMaxBlock(old); }
    };
    BmpSpec s;
    s.width = 1000;
    s.height = 20;
    s.data = pattern24(1000, 20, false);
    std::vector<uint8_t> file = makeBmp(s);
    BmpSpec r;
    r.bits = 8;
    r.compression = 1;
    r.width = 3000;
    r.height = 3;
    r.palette.assign(256, rgb(0, 0, 0));
    // The stream is just an end of bitmap, so nothing but the memory for a 3000-byte row can fail.
    r.data = {0, 1};
    std::vector<uint8_t> rle = makeBmp(r);
    {
        // 2,000 bytes: not even one 3,000-byte row fits.
        Limit limit(2000);
        EXPECT_EQ(errorOf([&] { load(file); }), kErrMemory);
        EXPECT_EQ(errorOf([&] { load(rle); }), kErrMemory);
    }
    {
        // Room only for the smallest budget (5 rows): the load completes.
        Limit limit(20000);
        Loaded l = load(file);
        // The last pixel of the bottom row, which comes first in the file.
        EXPECT_EQ(l.at(999, 19), pattern(999, 19));
    }
}

TEST_F(BmpTest, RunsAreClippedToTheRow)
{
    BmpSpec s;
    s.data = pattern24(4, 3, false);
    files.put("a.bmp", makeBmp(s));
    ImgFileInfo_t info = infoFor("a.bmp");
    PixCaps_t caps;
    // The pixel reader is driven by hand in the order open, prepare, getFormat, begin, getPix,
    // end, release, close.
    bmp.open(info, caps, nullptr, 0, nullptr);
    iPIXIO* p = bmp.pixio();
    p->prepare();
    PixInfo_t pix;
    p->getFormat(0, 0, pix);
    p->begin(0);
    RGB32_t buf[8];
    int flags = 0;
    // Asks for columns -2 to 5 of a row that has 0 to 3. The full count of 8 is returned, with the
    // columns outside the image filled in: buf[2] is column 0, buf[5] is column 3 and buf[6] is
    // outside again.
    EXPECT_EQ(p->getPix(-2, 0, 8, buf, flags), 8);
    EXPECT_EQ(buf[0].word(), 0x00FFFFFFu);
    EXPECT_EQ(buf[2], pattern(0, 0));
    EXPECT_EQ(buf[5], pattern(3, 0));
    EXPECT_EQ(buf[6].word(), 0x00FFFFFFu);
    EXPECT_EQ(p->getPix(0, 0, 0, buf, flags), 0);
    p->end(0);
    p->release();
    bmp.close();
}

TEST_F(BmpTest, CapsAndDescriptors)
{
    PixCaps_t c;
    c.flags = 0x0F;
    bmp.pixio()->caps(c);
    EXPECT_EQ(c.maxWidth, 65536);
    EXPECT_EQ(c.maxPalette, 256);
    EXPECT_EQ(c.maxImages, 1);
    // The handler adds 0x8000 and must keep the 0x0F that the caller had set.
    EXPECT_EQ(c.flags, 0x800Fu);
    const iIMGIO::FMTDESC* d = bmp.loadDesc();
    EXPECT_STREQ(d[0].name, "BMP");
    // The extensions are separated by zero bytes, so the length of 16 is given; without it the
    // string would end after the first one.
    EXPECT_EQ(std::string(d[0].exts, 16), std::string("bmp\0dib\0rle\0ico\0", 16));
    // An entry with a null name closes the list.
    EXPECT_EQ(d[1].name, nullptr);
    EXPECT_STREQ(bmp.saveDesc()[0].exts, "bmp");
}

// ---- saving -------------------------------------------------------------------

// Saves w x h pixels from f through the handler with the given colour row.
// For palette rows the quantizer's part is played by pal.
std::vector<uint8_t> save(MemFiles& files, iIMGIO& h, int w, int h_, int colourRow,
                          const std::function<RGB32_t(int, int)>& f, const std::vector<RGB32_t>& pal = {},
                          int dpi = 72, bool finish = true)
{
    auto& io = static_cast<BMP_FILE::BmpIO&>(h);
    io.saveInfo().palette.colourChoice = colourRow;
    PixInfo_t proposed;
    proposed.width = w;
    proposed.height = h_;
    proposed.format = kPixTrue;
    proposed.pixBit = 32;
    proposed.xDpi = proposed.yDpi = dpi;
    // The handler may change the proposal here: for a palette row it turns the format to indexed
    // and supplies a palette, which is filled below before begin is called.
    iPIXIO* p = startSave(h, "out.bmp", proposed);
    bool indexed = proposed.format == kPixIndexed;
    if (indexed) {
        EXPECT_NE(proposed.palette, nullptr);
        proposed.palette->count = int32_t(pal.size());
        for (size_t i = 0; i < pal.size(); ++i)
            proposed.palette->entries[i] = pal[i];
    }
    p->begin(0);
    std::vector<RGB32_t> row(static_cast<size_t>(w));
    std::vector<uint8_t> idx(static_cast<size_t>(w));
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w; ++x) {
            row[size_t(x)] = f(x, y);
            idx[size_t(x)] = row[size_t(x)].r;   // index carried in red
        }
        // Indexed rows go through the overload that takes index bytes, true colour through the one
        // that takes RGB32_t pixels.
        if (indexed)
            EXPECT_EQ(p->putPix(0, y, 0, w, idx.data(), 0), w);
        else
            EXPECT_EQ(p->putPix(0, y, w, row.data(), 0), w);
    }
    // Leaving out end gives an unfinished save, which must not produce a file.
    if (finish)
        p->end(0);
    p->release();
    h.close();
    io.saveInfo().palette.colourChoice = 0;
    return files.get("out.bmp");
}

TEST_F(BmpTest, SaveTrueColourRoundTrip)
{
    const int w = 700, h = 300;   // 2100-byte rows: 249 rows per band
    std::vector<uint8_t> file = save(files, bmp, w, h, 0, pattern);
    ASSERT_EQ(file.size(), size_t(54 + 2100 * h));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(tarv::fmt::le32(&file[2]), uint32_t(file.size()));
    EXPECT_EQ(tarv::fmt::le32(&file[10]), 54u);
    EXPECT_EQ(tarv::fmt::le32(&file[14]), 40u);
    EXPECT_EQ(tarv::fmt::le16(&file[28]), 24u);
    EXPECT_EQ(tarv::fmt::le32(&file[34]), uint32_t(2100 * h));
    // 72 / 0.0254 is 2834.6, and the fraction is dropped. Offset 38 is the horizontal resolution,
    // 46 the number of colours used.
    EXPECT_EQ(tarv::fmt::le32(&file[38]), 2834u);
    EXPECT_EQ(tarv::fmt::le32(&file[46]), 0u);
    files.put("a.bmp", file);
    Loaded l = loadRGB(bmp, "a.bmp");
    bool same = true;
    for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x)
            same = l.at(x, y) == pattern(x, y);
    EXPECT_TRUE(same);
}

TEST_F(BmpTest, SavePaletteDepths)
{
    auto idx = [](int x, int y) { return rgb((x + y) % 10, 0, 0); };
    std::vector<RGB32_t> pal10;
    for (int i = 0; i < 10; ++i)
        pal10.push_back(rgb(i * 20, 5, 9));
    std::vector<uint8_t> f4 = save(files, bmp, 5, 3, 1, idx, pal10);
    // Five 4-bit pixels take 20 bits, padded to 4 bytes. The palette is written with all 16
    // entries although just 10 are filled.
    ASSERT_EQ(f4.size(), size_t(54 + 16 * 4 + 4 * 3));
    EXPECT_EQ(tarv::fmt::le16(&f4[28]), 4u);
    EXPECT_EQ(tarv::fmt::le32(&f4[46]), 16u);
    EXPECT_EQ(f4[54 + 4 * 10], 255);   // unused entries are white
    EXPECT_EQ(f4[54 + 4 * 10 + 3], 0);

    std::vector<RGB32_t> pal216;
    for (int i = 0; i < 216; ++i)
        pal216.push_back(rgb(i, i, i));
    std::vector<uint8_t> f8 = save(files, bmp, 5, 3, 6, idx, pal216);
    // At 8 bits, 5 pixels are padded to 8 bytes, and 216 colours are written as a table of 256.
    ASSERT_EQ(f8.size(), size_t(54 + 256 * 4 + 8 * 3));
    EXPECT_EQ(tarv::fmt::le16(&f8[28]), 8u);
    EXPECT_EQ(f8[54 + 4 * 216], 255);

    for (auto* f : {&f4, &f8}) {
        files.put("a.bmp", *f);
        Loaded l = loadRGB(bmp, "a.bmp");
        // Indexes run from 0 to 9, so both palettes cover them.
        const std::vector<RGB32_t>& pal = f == &f4 ? pal10 : pal216;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(l.at(x, y), pal[size_t((x + y) % 10)]) << x << "," << y;
    }
}

TEST_F(BmpTest, UnfinishedOrAbortedSaveLeavesNoFile)
{
    // The last argument skips end, so release and close come right after the rows.
    save(files, bmp, 4, 4, 0, pattern, {}, 72, false);
    EXPECT_FALSE(files.fs.exists("out.bmp"));

    iPIXIO* p = startSave(bmp, "out.bmp", 4, 4);
    p->begin(0);
    // The second way to give up: an explicit abort before any row is written.
    p->abort(0, iXERR(kErrStopped));
    p->release();
    bmp.close();
    EXPECT_FALSE(files.fs.exists("out.bmp"));
}

TEST_F(BmpTest, SaveBeyondFourGigabytesIsRefused)
{
    // Both sides are within the 65536 limit, but 65536 * 65536 * 3 is 12 GB, more than the 32-bit
    // size fields can hold. begin has to raise the error, before any row is sent.
    iPIXIO* p = startSave(bmp, "out.bmp", 65536, 65536);
    EXPECT_EQ(errorOf([&] { p->begin(0); }), kErrWrite);
    p->release();
    bmp.close();
    EXPECT_FALSE(files.fs.exists("out.bmp"));
}

TEST_F(BmpTest, PreviewFillsBitmap)
{
    BmpSpec s;
    s.bits = 16;
    s.width = 2;
    s.height = 2;
    s.compression = 3;
    s.masks = {0xF800, 0x7E0, 0x1F};
    s.data = {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF};
    files.put("a.bmp", makeBmp(s));
    DIBmp dib;
    ASSERT_EQ(bmp.loadDIB("a.bmp", 0, dib, 0), 1);
    ASSERT_EQ(dib.width(), 2);
    RGB32_t px[2];
    dib.getPix(0, 1, 2, px);   // bottom row: red, blue
    // The preview stretches a full 5-bit red to 255, where the full load of the same 5-6-5 value
    // gives 0xF8.
    EXPECT_EQ(px[0], rgb(255, 0, 0));
    EXPECT_EQ(px[1], rgb(0, 0, 255));
    dib.getPix(0, 0, 2, px);
    EXPECT_EQ(px[0], rgb(0, 255, 0));

    BmpSpec r;
    r.bits = 8;
    r.compression = 1;
    r.palette.assign(256, rgb(0, 0, 0));
    r.palette[5] = rgb(50, 60, 70);
    r.data = rle8Sample();
    files.put("r.bmp", makeBmp(r));
    // The same bitmap object is used again, now for a 4 x 3 image after a 2 x 2 one.
    ASSERT_EQ(bmp.loadDIB("r.bmp", 0, dib, 0), 1);
    dib.getPix(0, 2, 1, px);
    EXPECT_EQ(px[0], rgb(50, 60, 70));

    EXPECT_EQ(errorOf([&] { bmp.loadDIB("none.bmp", 0, dib, 0); }), kErrOpen);
    files.put("bad.bmp", {'B', 'M', 0});
    EXPECT_NE(errorOf([&] { bmp.loadDIB("bad.bmp", 0, dib, 0); }), 0);
}

// ---- an independent reader ----------------------------------------------------

TEST(BmpExternal, ImageMagickReadsOurFiles)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no ImageMagick under Windows";
#endif
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick not installed";
    MemFiles files;
    iIMGIO& bmp = *tarv::bmpFormat();
    // An odd width tests the padding: 111 bytes grow to 112 at 24 bits, and 37 four-bit pixels end
    // in half a byte, 18.5 grown to 20.
    const int w = 37, h = 11;
    std::vector<RGB32_t> pal10;
    for (int i = 0; i < 10; ++i)
        pal10.push_back(rgb(i * 20, 5, 9));
    struct Case {
        int row;
        std::function<RGB32_t(int, int)> f;
        std::function<RGB32_t(int, int)> want;
    };
    // As the save helper expects, the palette index travels in red.
    auto idx = [](int x, int y) { return rgb((x * 3 + y) % 10, 0, 0); };
    const Case cases[] = {
        {0, pattern, pattern},
        {1, idx, [&](int x, int y) { return pal10[size_t((x * 3 + y) % 10)]; }},
        {5, idx, [&](int x, int y) { return pal10[size_t((x * 3 + y) % 10)]; }},
    };
    std::string dir = ::testing::TempDir();
    for (const Case& c : cases) {
        std::vector<uint8_t> file = save(files, bmp, w, h, c.row, c.f, pal10);
        std::string path = dir + "tv_bmp_out.bmp";
        std::string raw = dir + "tv_bmp_out.rgb";
        {
            // The inner block closes the stream, so the file is complete on disk before the other
            // program opens it.
            std::ofstream o(path, std::ios::binary);
            o.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        }
        // Writes plain RGB bytes without a header, top row first: 37 * 11 * 3 = 1221 bytes.
        std::string cmd = "convert '" + path + "' -depth 8 rgb:'" + raw + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "colour row " << c.row;
        std::ifstream in(raw, std::ios::binary);
        std::vector<uint8_t> rgbBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(rgbBytes.size(), size_t(w * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgbBytes[size_t((y * w + x) * 3)];
                RGB32_t want = c.want(x, y);
                ASSERT_EQ(rgb(p[0], p[1], p[2]), rgb(want.r, want.g, want.b)) << x << "," << y;
            }
        std::remove(path.c_str());
        std::remove(raw.c_str());
    }
}

} // namespace

#include <thread>

namespace {

// The open dialog's preview thread probes while a load runs: the handler's
// lock keeps them apart.
TEST(BmpThreads, ProbeWhileLoading)
{
    MemFiles files;
    BmpSpec s;
    s.width = 300;
    s.height = 300;
    s.data = pattern24(300, 300, false);
    files.put("t.bmp", makeBmp(s));
    iIMGIO& bmp = *tarv::bmpFormat();
    // The loader and the loop below use the same handler object, and their calls overlap in time.
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i) {
            Loaded l = loadRGB(bmp, "t.bmp");
            ASSERT_EQ(l.at(299, 299), pattern(299, 299));
        }
    });
    for (int i = 0; i < 200; ++i) {
        ImgFileInfo_t info = infoFor("t.bmp");
        ASSERT_EQ(bmp.readHeader("t.bmp", info, 0), 1);
        ASSERT_EQ(info.pix.width, 300);
        DIBmp dib;
        // Every 20th round also decodes a whole preview, ten in all, so more than header reads
        // compete with the loader.
        if (i % 20 == 0) {
            ASSERT_EQ(bmp.loadDIB("t.bmp", 0, dib, 0), 1);
        }
    }
    loader.join();
}

// Real files: a finished save replaces the target, an aborted one leaves
// the old file as it was.
TEST(BmpFiles, AtomicSaveOnDisk)
{
    iIMGIO& bmp = *tarv::bmpFormat();
    const std::string path = ::testing::TempDir() + "tv_bmp_atomic.bmp";
    // A file left by an earlier run would spoil the size checks.
    std::remove(path.c_str());
    // Saves two rows of the given width; the unfinished variant aborts after the first row, when
    // some output has already been handed over.
    auto run = [&](int w, bool finish) {
        iPIXIO* p = startSave(bmp, path, w, 2);
        p->begin(0);
        std::vector<RGB32_t> row(static_cast<size_t>(w), rgb(1, 2, 3));
        p->putPix(0, 0, w, row.data(), 0);
        if (finish) {
            p->putPix(0, 1, w, row.data(), 0);
            p->end(0);
        } else {
            p->abort(0, iXERR(kErrStopped));
        }
        p->release();
        bmp.close();
    };
    auto sizeOf = [&] {
        FILE* f = std::fopen(path.c_str(), "rb");
        // A missing file gives -1, which no real size equals. The cast keeps both return types the
        // same, as the lambda's deduced type requires.
        if (!f)
            return long(-1);
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fclose(f);
        return n;
    };
    run(4, true);
    EXPECT_EQ(sizeOf(), 54 + 12 * 2);
    run(8, false);
    // Still 78 bytes, the size of the 4-pixel file; a finished 8-pixel save gives 54 + 48 = 102.
    EXPECT_EQ(sizeOf(), 54 + 12 * 2);
    run(8, true);
    EXPECT_EQ(sizeOf(), 54 + 24 * 2);
    ImgFileInfo_t info = infoFor(path);
    EXPECT_EQ(bmp.readHeader(path.c_str(), info, 0), 1);
    std::remove(path.c_str());
}

} // namespace
