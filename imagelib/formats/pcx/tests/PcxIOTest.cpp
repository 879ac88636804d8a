/*
 * Checks the PCX reader by building small files in memory, loading them and comparing pixels or
 * error codes with values worked out by hand. PcxSpec describes a file, makePcx turns it into
 * bytes, and the PcxTest fixture loads those bytes so that a test can read pixels back with at(x,
 * y). The layout cases start from sized and alter fields in lambdas, and the refusal cases start
 * from a sound base and spoil it. The last test goes through ImageLIB::load instead of calling the
 * handler directly.
 */
#include "imagelib/formats/pcx/PcxIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/host.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

using namespace tvtest;

namespace {

// The defaults give a raw 4 x 2 image of 8 bits in one plane. It still needs eight data bytes and
// a 768-byte pal256 to load. The maximum coordinates are inclusive, so xmax 3 means four columns.
struct PcxSpec {
    int manufacturer = 10;
    int version = 5;
    int encoding = 0;
    int bpp = 8;
    int planes = 1;
    int xmin = 0, ymin = 0, xmax = 3, ymax = 1;
    int dpi = 0;
    int bytesPerLine = 4;
    std::vector<RGB32_t> pal16{};
    std::vector<uint8_t> data{};
    std::vector<uint8_t> pal256{};   // appended when not empty
};

// The fields go out in the order of the file header, so the order of these calls is the format.
// Pixel data follows the header as given: encoding is just a header field here, and a test that
// sets it to 1 must supply run-length bytes itself.
std::vector<uint8_t> makePcx(const PcxSpec& s)
{
    Bytes b;
    b.u8(s.manufacturer).u8(s.version).u8(s.encoding).u8(s.bpp);
    b.u16(uint16_t(s.xmin)).u16(uint16_t(s.ymin)).u16(uint16_t(s.xmax)).u16(uint16_t(s.ymax));
    b.u16(uint16_t(s.dpi)).u16(uint16_t(s.dpi));
    for (int i = 0; i < 16; ++i) {
        // Entries the spec leaves out get (i * 16, i, 0), which is not grey beyond entry 0. A test
        // that needs a wholly grey palette has to give all 16 entries.
        RGB32_t c = i < int(s.pal16.size()) ? s.pal16[size_t(i)] : rgb(i * 16, i, 0);
        b.u8(c.r).u8(c.g).u8(c.b);
    }
    b.u8(0).u8(s.planes).u16(s.bytesPerLine);
    // The fields so far take 68 bytes (16, then 48 of palette, then 4), so 60 more bring the
    // header to its fixed 128.
    b.fill(128 - b.size());
    b.raw(s.data);
    if (!s.pal256.empty())
        b.raw(s.pal256);
    return b.v;
}

// Entry i is (i, i + offset modulo 256, 255 - i). The three channels differ, so a swapped channel
// or a wrong index shows up in the comparison; with offset 1, entry 3 is (3, 4, 252).
std::vector<uint8_t> greyRamp768(int offset)
{
    std::vector<uint8_t> p;
    for (int i = 0; i < 256; ++i) {
        p.push_back(uint8_t(i));
        p.push_back(uint8_t((i + offset) & 255));
        p.push_back(uint8_t(255 - i));
    }
    return p;
}

// A picture of the given size and layout, placed at the origin.
PcxSpec sized(int bpp, int planes, int width, int height, int bytesPerLine)
{
    // Designated initialisers have to keep the declaration order of PcxSpec. Fields not named here
    // stay at their defaults, such as version 5 and raw encoding.
    return PcxSpec{.bpp = bpp, .planes = planes, .xmax = width - 1, .ymax = height - 1, .bytesPerLine = bytesPerLine};
}

class PcxTest : public FormatTest {
protected:
    PcxTest() : FormatTest(*tarv::pcxFormat(), "pcx", "a.pcx") {}
    iIMGIO& pcx = *tarv::pcxFormat();
    Loaded load(const PcxSpec& s) { return loadBytes(makePcx(s)); }
};

TEST_F(PcxTest, EightBitPaletteFromTheEndRawAndRle)
{
    PcxSpec s;
    // The rows are 0 1 2 3 and 4 5 6 7, so (3, 0) has index 3 and (0, 1) has index 4.
    s.data = {0, 1, 2, 3, 4, 5, 6, 7};
    s.pal256 = greyRamp768(1);
    Loaded l = load(s);
    EXPECT_EQ(l.pix.format, kPixIndexed);
    EXPECT_EQ(l.at(3, 0), rgb(3, 4, 252));
    EXPECT_EQ(l.at(0, 1), rgb(4, 5, 251));

    // Run-length: a run crossing the scan-line end, a 0xC0 byte that
    // yields nothing, literals.
    s.encoding = 1;
    // 0xC6 is a run of six 9s: four fill row 0 and two start row 1. 0xC0 is a run of length zero
    // that still uses up its value byte 77. The literals 1 and 2 then end row 1, which reads 9 9 1
    // 2.
    s.data = {0xC6, 9, 0xC0, 77, 1, 2};
    Loaded r = load(s);
    EXPECT_EQ(r.at(3, 0), rgb(9, 10, 246));
    EXPECT_EQ(r.at(1, 1), rgb(9, 10, 246));
    EXPECT_EQ(r.at(2, 1), rgb(1, 2, 254));
    EXPECT_EQ(r.at(3, 1), rgb(2, 3, 253));
}

// The layouts by bits and planes: the image kind, the resolution and
// pixels read back.
TEST_F(PcxTest, LayoutsByBitsAndPlanes)
{
    struct Pixel {
        int x, y;
        RGB32_t colour;
    };
    struct Case {
        const char* what;
        PcxSpec spec;
        int format;   // 0: not checked
        std::vector<Pixel> pixels;
    };
    // Takes the spec by value, so the lambda edits a copy and the table entry can be built in one
    // expression.
    auto with = [](PcxSpec s, auto f) {
        f(s);
        return s;
    };
    const RGB32_t white = rgb(255, 255, 255), black = rgb(0, 0, 0);
    const Case cases[] = {
        {"1 bit: black and white whatever the palette",
         with(sized(1, 1, 10, 1, 2),
              [](PcxSpec& s) {
                  s.pal16 = {rgb(10, 20, 30), rgb(40, 50, 60)};
                  // The set bits are x = 0 in the first byte and x = 9 in the second, and these
                  // read back white despite the coloured palette above.
                  s.data = {0x80, 0x40};
              }),
         kPixBilevel,
         {{0, 0, white}, {1, 0, black}, {9, 0, white}}},
        // Width 9 (not a multiple of 8): index bit p from plane p.
        {"1 bit x 4 planes",
         with(sized(1, 4, 9, 1, 2),
              [](PcxSpec& s) {
                  for (int i = 0; i < 16; ++i)
                      s.pal16.push_back(rgb(i * 10, i, 5));
                  s.data = {0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0x80, 0x80};   // x=0: 1 + 2 + 8 = 11; x=8: 1 + 8 = 9
              }),
         kPixIndexed,
         {{0, 0, rgb(110, 11, 5)}, {8, 0, rgb(90, 9, 5)}, {1, 0, rgb(0, 0, 5)}}},
        {"1 bit x 2 planes with an all-grey palette: grey",
         with(sized(1, 2, 4, 1, 1),
              [](PcxSpec& s) {
                  s.pal16 = {rgb(0, 0, 0), rgb(85, 85, 85), rgb(170, 170, 170), rgb(255, 255, 255)};
                  // Without these entries makePcx would fill 4 to 15 with its coloured defaults.
                  for (int i = 4; i < 16; ++i)
                      s.pal16.push_back(rgb(1, 1, 1));
                  s.data = {0xA0, 0xC0};   // x=0: 3, x=1: 2, x=2: 1
              }),
         kPixGrey,
         {{0, 0, white}, {1, 0, rgb(170, 170, 170)}, {2, 0, rgb(85, 85, 85)}}},
        {"version 3: the built-in palette",
         with(sized(4, 1, 2, 1, 1),
              [](PcxSpec& s) {
                  s.version = 3;
                  // Two 4-bit pixels, high half first: index 9 is expected as blue and index 12 as
                  // red.
                  s.data = {0x9C};
              }),
         0,
         {{0, 0, rgb(0, 0, 255)}, {1, 0, rgb(255, 0, 0)}}},
        {"24 bits",
         with(sized(8, 3, 2, 1, 2),
              [](PcxSpec& s) {
                  s.dpi = 150;
                  // A row is stored plane after plane: red 1 2, green 3 4, blue 5 6. Pixel 0 is
                  // therefore (1, 3, 5).
                  s.data = {1, 2, 3, 4, 5, 6};
              }),
         kPixTrue,
         {{0, 0, rgb(1, 3, 5)}, {1, 0, rgb(2, 4, 6)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l = load(c.spec);
        if (c.format != 0) {
            EXPECT_EQ(l.pix.format, c.format);
        }
        if (c.spec.dpi != 0) {
            EXPECT_EQ(l.pix.xDpi, c.spec.dpi);
        }
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(l.at(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(PcxTest, RefusedFiles)
{
    // The base is a sound 4 x 2 file, so the field changed in a case is what brings about its
    // error code.
    PcxSpec base;
    base.data.assign(8, 0);
    base.pal256 = greyRamp768(0);
    expectRefusals(pcx, files, "a.pcx", base, makePcx, {
        {"manufacturer", [](PcxSpec& s) { s.manufacturer = 11; }, kErrUnsupported},
        {"version 1", [](PcxSpec& s) { s.version = 1; }, kErrUnsupported},
        {"1 bit x 3 planes", [](PcxSpec& s) { s.bpp = 1; s.planes = 3; }, kErrUnsupported},
        {"4 bits x 4 planes", [](PcxSpec& s) { s.bpp = 4; s.planes = 4; }, kErrUnsupported},
        {"8 bits x 2 planes", [](PcxSpec& s) { s.planes = 2; }, kErrUnsupported},
        {"5 planes", [](PcxSpec& s) { s.planes = 5; }, kErrUnsupported},
        {"Xmax below Xmin", [](PcxSpec& s) { s.xmin = 5; s.xmax = 3; }, kErrDamaged},
        {"width 30001", [](PcxSpec& s) { s.xmax = 30000; s.bytesPerLine = 30001; }, kErrUnsupported},
        {"bytes per line short", [](PcxSpec& s) { s.bytesPerLine = 3; }, kErrDamaged},
        {"bytes per line huge", [](PcxSpec& s) { s.bytesPerLine = 60000; }, kErrDamaged},
        {"too short for its palette", [](PcxSpec& s) { s.pal256.clear(); }, kErrMaybeDamaged},
    }, [&](const std::vector<uint8_t>&) { loadRGB(pcx, "a.pcx"); });
    // Two rows of three 2-byte planes need 12 bytes, but the run yields three, so the data ends in
    // the first row.
    PcxSpec t = sized(8, 3, 2, 2, 2);
    t.encoding = 1;
    t.data = {0xC3, 1};
    files.put("a.pcx", makePcx(t));
    EXPECT_EQ(errorOf([&] { loadRGB(pcx, "a.pcx"); }), kErrMaybeDamaged);
}

TEST_F(PcxTest, BandsCrossBoundaries)
{
    // 3000-byte rows at 24 bits: 21 rows per 64 KB band.
    PcxSpec s = sized(8, 3, 1000, 50, 1000);
    // The loops follow the file order: row, then plane, then column. Red carries y, so a row
    // misplaced at a band boundary (rows 21 and 42) shows in the comparison.
    for (int y = 0; y < 50; ++y)
        for (int p = 0; p < 3; ++p)
            for (int x = 0; x < 1000; ++x)
                s.data.push_back(uint8_t(p == 0 ? y : p == 1 ? x : x + y));
    Loaded l = load(s);
    bool ok = true;
    for (int y = 0; y < 50 && ok; ++y)
        for (int x = 0; x < 1000 && ok; x += 37)
            ok = l.at(x, y) == rgb(y, x & 255, (x + y) & 255);
    EXPECT_TRUE(ok);
}

} // namespace

#include "imagelib/core/tests/TestParties.h"

namespace {

// Loads by file name through the library, which has to reach the PCX handler for the pixel at (1,
// 0) to come out as (2, 4, 6).
TEST(PcxDispatch, LoadFlow)
{
    MemFiles files;
    MemFilesHost host{files.fs};
    ImageLIB lib;
    ImageLIB::FileIO none;
    PcxSpec s = sized(8, 3, 2, 1, 2);
    s.data = {1, 2, 3, 4, 5, 6};
    files.put("d.pcx", makePcx(s));
    MemSink sink;
    ASSERT_EQ(lib.load("d.pcx", sink, none, 1), 1);
    EXPECT_EQ(sink.at(1, 0), rgb(2, 4, 6));
}

} // namespace
