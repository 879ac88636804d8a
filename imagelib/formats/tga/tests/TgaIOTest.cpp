/*
 * Tests the Targa reader on files built in memory, so that a case states just the header fields
 * and bytes it is about. A TgaSpec describes a file, makeTga turns it into bytes, and the
 * fixture's load passes those through the handler. The last test goes through ImageLIB instead, to
 * check that rows which the handler leaves in stored order come out upright.
 */
#include "imagelib/formats/tga/TgaIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/common/tests/FormatTestUtil.h"

using namespace tvtest;

namespace {

// By default a 24-bit picture of 3 by 2 pixels, stored top row first, with no map and no pixel
// bytes; a test changes only what it is about.
struct TgaSpec {
    int idLength = 0;
    int mapType = 0;
    int type = 2;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 0;
    int width = 3;
    int height = 2;
    int depth = 24;
    int descriptor = 0x20;
    std::vector<uint8_t> map{};
    std::vector<uint8_t> data{};
    bool footer = false;
    uint32_t extOffset = 0;
};

// Writes header, id, map, pixels and footer in file order. Nothing compares the pixel bytes with
// the stated size, so a test can build a file that ends too soon.
std::vector<uint8_t> makeTga(const TgaSpec& s)
{
    Bytes b;
    b.u8(s.idLength).u8(s.mapType).u8(s.type).u16(s.mapFirst).u16(s.mapLength).u8(s.mapBits);
    b.u16(0).u16(0).u16(s.width).u16(s.height).u8(s.depth).u8(s.descriptor);
    b.fill(size_t(s.idLength), 'i').raw(s.map).raw(s.data);
    if (s.footer) {
        if (s.extOffset) {
            // Pads until the attribute byte exists: offset 40 brings the buffer to 535 bytes
            // before the footer goes on.
            while (b.size() < s.extOffset + 495)
                b.u8(0);
            b.v[s.extOffset + 494] = 3;
        }
        b.u32(s.extOffset).u32(0).str("TRUEVISION-XFILE.").u8(0);
    }
    return b.v;
}

// 24-bit pixels of value (x, y) with a stored-row index.
std::vector<uint8_t> rows24(int w, int h)
{
    std::vector<uint8_t> d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blue comes first in the file: pixel (2, 1) is stored as 2, 1, 103 and reads as
            // rgb(103, 1, 2).
            d.push_back(uint8_t(x));
            d.push_back(uint8_t(y));
            d.push_back(uint8_t(100 + x + y));
        }
    return d;
}

TgaSpec sized(int type, int depth, int width, int height)
{
    return TgaSpec{.type = type, .width = width, .height = height, .depth = depth};
}

// One 8-bit row through a colour map of entries first to first + length - 1.
TgaSpec mappedRow(int type, int width, int first, int length, int bits, const std::vector<uint8_t>& map)
{
    return TgaSpec{.mapType = 1, .type = type, .mapFirst = first, .mapLength = length, .mapBits = bits,
                   .width = width, .height = 1, .depth = 8, .map = map};
}

class TgaTest : public FormatTest {
protected:
    TgaTest() : FormatTest(*tarv::tgaFormat(), "tga", "a.tga") {}
    iIMGIO& tga = *tarv::tgaFormat();
    Loaded load(const TgaSpec& s, iUI* ui = nullptr) { return loadBytes(makeTga(s), ui); }
};

// The same pixels are expected for all four descriptors, because the handler reports the
// orientation and leaves the rows alone. The five id bytes check that the data is looked for
// behind them.
TEST_F(TgaTest, OrientationIsReportedAndRowsComeInFileOrder)
{
    const struct {
        int descriptor;
        int code;
    } cases[] = {{0x00, 2}, {0x10, 3}, {0x20, 0}, {0x30, 1}};
    for (const auto& c : cases) {
        TgaSpec s;
        s.descriptor = c.descriptor;
        s.data = rows24(3, 2);
        s.idLength = 5;
        Loaded l = load(s);
        EXPECT_EQ(l.pix.orientation, c.code);
        EXPECT_EQ(l.at(2, 1), rgb(103, 1, 2));
        EXPECT_EQ(l.at(0, 0), rgb(100, 0, 0));
    }
}

TEST_F(TgaTest, TrueColourDepths)
{
    TgaSpec s = sized(2, 16, 2, 1);
    // 0x7FFF and 0xFFFF differ only in the top bit, which is no part of the colour, so both are
    // white.
    s.data = {0xFF, 0x7F, 0xFF, 0xFF};
    Loaded l = load(s);
    EXPECT_EQ(l.at(0, 0), rgb(255, 255, 255));
    EXPECT_EQ(l.at(1, 0), rgb(255, 255, 255));
    s.depth = 32;
    s.width = 1;
    // A fourth byte of 0 must still give an opaque pixel.
    s.data = {1, 2, 3, 0};
    EXPECT_EQ(load(s).at(0, 0), rgb(3, 2, 1, 255));
}

TEST_F(TgaTest, ColourMapsAndGrey)
{
    // Of the two-byte entries, 0x801F is blue 31 with the unused top bit set and 0x03E0 is green
    // 31.
    const struct {
        int bits;
        std::vector<uint8_t> entry;   // one entry
        RGB32_t want;
    } cases[] = {
        {24, {1, 2, 3}, rgb(3, 2, 1)},
        {32, {1, 2, 3, 0}, rgb(3, 2, 1)},
        {16, {0x1F, 0x80}, rgb(0, 0, 255)},
        {15, {0xE0, 0x03}, rgb(0, 255, 0)},
    };
    for (const auto& c : cases) {
        // The single entry is numbered 2, so of the pixels 2, 0 and 200 just the first finds a
        // colour.
        TgaSpec s = mappedRow(1, 3, 2, 1, c.bits, c.entry);
        s.data = {2, 0, 200};
        Loaded l = load(s);
        EXPECT_EQ(l.at(0, 0), c.want) << c.bits;
        EXPECT_EQ(l.at(1, 0), rgb(0, 0, 0)) << c.bits;   // outside the map
        EXPECT_EQ(l.at(2, 0), rgb(0, 0, 0)) << c.bits;
    }
    TgaSpec g = sized(3, 8, 2, 1);
    g.data = {7, 250};
    Loaded l = load(g);
    EXPECT_EQ(l.pix.format, kPixGrey);
    EXPECT_EQ(l.at(1, 0), rgb(250, 250, 250));
}

TEST_F(TgaTest, RunLengthPacketsCrossRows)
{
    // Width 30: 20 raw pixels, then a run of 100 fills 10 of row 0 and
    // 90 more (rows 1 to 3).
    TgaSpec s = sized(11, 8, 30, 4);
    s.data.push_back(19);
    for (int i = 0; i < 20; ++i)
        s.data.push_back(uint8_t(i));
    // 99 stands for 100 copies, and 20 + 100 makes the 120 pixels of 30 by 4.
    s.data.push_back(0x80 | 99);
    s.data.push_back(77);
    Loaded l = load(s);
    EXPECT_EQ(l.at(19, 0), rgb(19, 19, 19));
    EXPECT_EQ(l.at(20, 0), rgb(77, 77, 77));
    EXPECT_EQ(l.at(29, 3), rgb(77, 77, 77));

    // Colour-mapped run-length (type 9).
    TgaSpec m = mappedRow(9, 4, 0, 2, 24, {0, 0, 255, 255, 0, 0});
    // Three pixels of entry 1, which is blue, then one raw pixel of entry 0, which is red.
    m.data = {0x82, 1, 0x00, 0};
    Loaded lm = load(m);
    EXPECT_EQ(lm.at(2, 0), rgb(0, 0, 255));
    EXPECT_EQ(lm.at(3, 0), rgb(255, 0, 0));

    TgaSpec c = sized(10, 24, 2, 2);
    c.data = {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    Loaded lc = load(c);
    EXPECT_EQ(lc.at(1, 0), rgb(3, 2, 1));
    EXPECT_EQ(lc.at(1, 1), rgb(9, 8, 7));

    // Six bytes leave the run whole but give the raw packet one byte of its six.
    c.data.resize(6);
    files.put("a.tga", makeTga(c));
    EXPECT_EQ(errorOf([&] { loadRGB(tga, "a.tga"); }), kErrRead);
    TgaSpec raw;
    raw.data = rows24(3, 2);
    // The first row's nine bytes are there and the second has only one, which raw data reports
    // with another code.
    raw.data.resize(10);
    files.put("a.tga", makeTga(raw));
    EXPECT_EQ(errorOf([&] { loadRGB(tga, "a.tga"); }), kErrMaybeDamaged);
}

TEST_F(TgaTest, FooterOrNone)
{
    TgaSpec s;
    s.data = rows24(3, 2);
    s.footer = true;
    s.extOffset = 40;
    Loaded l = load(s);
    EXPECT_EQ(static_cast<TGA_FILE::TgaIO&>(tga).header().version, 0 + 2);
    EXPECT_EQ(static_cast<TGA_FILE::TgaIO&>(tga).header().attributes, 3);
    // An extension offset past the end means no attributes.
    std::vector<uint8_t> f = makeTga(s);
    // Turns offset 40 into 240, and 240 + 494 lies past the end of the 561 bytes.
    f[f.size() - 26] = 0xF0;
    files.put("b.tga", f);
    ImgFileInfo_t info = infoFor("b.tga");
    EXPECT_EQ(tga.readHeader("b.tga", info, 0), 1);
    // A file shorter than a footer reads all the same.
    TgaSpec tiny = sized(2, 24, 1, 1);
    tiny.data = {1, 2, 3};
    EXPECT_EQ(load(tiny).at(0, 0), rgb(3, 2, 1));
}

TEST_F(TgaTest, RefusedHeaders)
{
    TgaSpec base;
    base.data = rows24(3, 2);
    // Two cases miss their limit by one: 200 + 57 makes 257 map entries, and 30001 is one over the
    // widest picture.
    expectRefusals(tga, files, "a.tga", base, makeTga, {
        {"map type 2", [](TgaSpec& s) { s.mapType = 2; }, kErrUnsupported},
        {"type 4", [](TgaSpec& s) { s.type = 4; }, kErrUnsupported},
        {"interleaved", [](TgaSpec& s) { s.descriptor = 0x40; }, kErrUnsupported},
        {"true colour with a map", [](TgaSpec& s) { s.mapType = 1; s.mapBits = 24; }, kErrUnsupported},
        {"mapped 16 bits", [](TgaSpec& s) { s.type = 1; s.mapType = 1; s.mapBits = 24; s.depth = 16; }, kErrUnsupported},
        {"map past 256", [](TgaSpec& s) { s.type = 1; s.mapType = 1; s.mapBits = 24; s.depth = 8; s.mapFirst = 200; s.mapLength = 57; }, kErrUnsupported},
        {"map entry 8 bits", [](TgaSpec& s) { s.type = 1; s.mapType = 1; s.mapBits = 8; s.depth = 8; }, kErrUnsupported},
        {"grey 16 bits", [](TgaSpec& s) { s.type = 3; s.depth = 16; }, kErrUnsupported},
        {"width 0", [](TgaSpec& s) { s.width = 0; }, kErrDamaged},
        {"height 0", [](TgaSpec& s) { s.height = 0; }, kErrDamaged},
        {"width 30001", [](TgaSpec& s) { s.width = 30001; }, kErrUnsupported},
    }, [&](const std::vector<uint8_t>&) { loadRGB(tga, "a.tga"); });
    // Three bytes can't fill the header, and readHeader answers 0 instead of throwing.
    files.put("s.tga", {0, 0, 2});
    ImgFileInfo_t info = infoFor("s.tga");
    EXPECT_EQ(tga.readHeader("s.tga", info, 0), 0);
}

TEST_F(TgaTest, CancelStopsTheLoad)
{
    TgaSpec s;
    s.data = rows24(3, 2);
    StopAfter stop(1);
    EXPECT_EQ(errorOf([&] { load(s, &stop); }), kErrStopped);
}

TEST_F(TgaTest, Descriptors)
{
    const iIMGIO::FMTDESC* d = tga.loadDesc();
    EXPECT_STREQ(d[0].name, "TGA");
    // Compared by length since the list holds zeros: 27 characters and the closing one.
    EXPECT_EQ(std::string(d[0].exts, 28), std::string("tga\0targa\0trga\0vda\0icb\0vst\0", 28));
    EXPECT_EQ(tga.saveDesc(), nullptr);
    PixCaps_t c;
    tga.pixio()->caps(c);
    EXPECT_EQ(c.maxWidth, 30000);
}

} // namespace

#include "imagelib/core/tests/TestParties.h"

namespace {

TEST(TgaDispatch, StoredOrderComesOutUpright)
{
    MemFiles files;
    MemFilesHost host{files.fs};
    ImageLIB lib;
    ImageLIB::FileIO none;
    for (int descriptor : {0x00, 0x10, 0x20, 0x30}) {
        TgaSpec s;
        s.descriptor = descriptor;
        s.data = rows24(3, 2);   // stored row 0 then stored row 1
        files.put("o.tga", makeTga(s));
        MemSink sink;
        ASSERT_EQ(lib.load("o.tga", sink, none, 1), 1);
        const bool bottomUp = descriptor == 0x00 || descriptor == 0x10;
        const bool mirrored = descriptor == 0x10 || descriptor == 0x30;
        // Stored (x, y) holds rgb(100 + x + y, y, x).
        const int storedY = bottomUp ? 1 : 0;
        // Descriptor 0x00 puts stored (0, 1) at the top left, rgb(101, 1, 0); 0x30 puts stored (2,
        // 0) there, rgb(102, 0, 2).
        const int storedX = mirrored ? 2 : 0;
        EXPECT_EQ(sink.at(0, 0), rgb(100 + storedX + storedY, storedY, storedX)) << descriptor;
    }
}

} // namespace
