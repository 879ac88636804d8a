/*
 * Checks the GIF handler from both ends: hand-built byte streams go through the reader, and files
 * the handler writes are inspected byte by byte or loaded again. Bytes assembles a stream block by
 * block and doubles as the sink of the real LZW encoder, so the compressed data in most reader
 * tests comes from the encoder that the writer tests also rely on. To break that circle, some
 * tests compare against ImageMagick when it is installed. Pixels are compared as 32-bit words with
 * alpha on top.
 */
#include "imagelib/formats/gif/GifIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "imagelib/formats/Formats.h"
#include "imagelib/formats/testing/CodecTestKit.h"

using namespace codectest;
using GIF_FILE::GifIO;
using GIF_FILE::LzwEncoder;
using GIF_FILE::LzwSink;

namespace gif_io_test {

struct Rgb {
    uint8_t r, g, b;
};

// Each helper returns the object itself, so a file reads as one chain of calls in stream order.
// Being an LzwSink, it lets the encoder append its sub-blocks directly to the same vector.
struct Bytes : LzwSink {
    std::vector<uint8_t> v;
    void write(const uint8_t* d, int n) override { v.insert(v.end(), d, d + n); }
    Bytes& u8(int x)
    {
        v.push_back(uint8_t(x));
        return *this;
    }
    // GIF stores 16-bit values low byte first.
    Bytes& u16(int x) { return u8(x & 0xFF).u8(x >> 8); }
    Bytes& str(const char* s)
    {
        v.insert(v.end(), s, s + std::strlen(s));
        return *this;
    }
    Bytes& table(const std::vector<Rgb>& t)
    {
        for (const Rgb& c : t)
            u8(c.r).u8(c.g).u8(c.b);
        return *this;
    }
    // Screen descriptor; a global table when t is not empty.
    Bytes& head(const char* version, int w, int h, int sizeBits, const std::vector<Rgb>& t)
    {
        str("GIF").str(version).u16(w).u16(h);
        // The low three bits hold the table size as a power of two less one, so t must have
        // exactly 2^sizeBits entries when present: 16 entries need sizeBits 4 and give 0x83. An
        // empty t leaves the 0x80 flag off but keeps the size bits.
        u8((t.empty() ? 0 : 0x80) | (sizeBits - 1)).u8(0).u8(0);
        return table(t);
    }
    // Bit 0 of packed switches the transparent index on; the two-byte delay stays 0.
    Bytes& gce(int packed, int index) { return u8(0x21).u8(0xF9).u8(4).u8(packed).u16(0).u8(index).u8(0); }
    Bytes& image(int w, int h, int packed, const std::vector<Rgb>& local, int m, const std::vector<uint8_t>& idx)
    {
        // The image always sits at 0,0. packed must agree with the other arguments: 0x80 plus size
        // bits when local is given, 0x40 when idx is already in interlaced row order.
        u8(0x2C).u16(0).u16(0).u16(w).u16(h).u8(packed);
        table(local);
        u8(m);
        // The encoder carries about 61 KB of hash tables, which the heap spares the stack.
        auto enc = std::make_unique<LzwEncoder>();
        enc->start(m, *this);
        enc->pixels(idx.data(), int(idx.size()));
        enc->finish();
        return *this;
    }
};

// Despite the name the entries are not grey: for n = 4, entry 1 is (85, 1, 254). Green equals the
// index, so no two entries match up to 256. n must be at least 2, or the division by n - 1 fails.
std::vector<Rgb> greyTable(int n)
{
    std::vector<Rgb> t;
    for (int i = 0; i < n; ++i)
        t.push_back(Rgb{uint8_t(i * 255 / (n - 1)), uint8_t(i), uint8_t(255 - i)});
    return t;
}

std::vector<uint8_t> ramp(int w, int h, int colours)
{
    std::vector<uint8_t> v(size_t(w) * h);
    // The row number shifts each row against the one above, so swapped or displaced rows show up.
    // With width 5 and 8 colours, pixel 5 gets (35 + 1) % 8 = 4. The modulo keeps every index
    // inside the palette.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t((i * 7 + i / size_t(w)) % size_t(colours));
    return v;
}

// Blue lies in the low byte and alpha 255 in the high one, the layout that word() is compared with
// throughout.
uint32_t opaque(const Rgb& c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

class GifTest : public HandlerTest<GifIO, tarv::gifFormat> {
protected:
    iIMGIO* gif = &io();

    std::string put(const std::string& name, const std::vector<uint8_t>& b)
    {
        std::string p = tmp.path(name);
        writeBytes(p, b);
        return p;
    }
    // Writes indices with a given palette through the handler's own slots.
    std::vector<uint8_t> writeDirect(int w, int h, const std::vector<uint8_t>& idx, const std::vector<Rgb>& pal,
                                     int trans, bool interlace)
    {
        auto* io = static_cast<GifIO*>(gif);
        // The option lives in the handler rather than in the call, so it is set here and cleared
        // after the write; otherwise a later save through the same handler would stay interlaced.
        io->saveInfo().interlace = interlace ? 1 : 0;
        PixInfo_t prop;
        prop.width = w;
        prop.height = h;
        std::vector<RGB32_t> entries;
        // RGB32_t is filled blue first, the reverse of Rgb.
        for (const Rgb& c : pal)
            entries.push_back(RGB32_t{c.b, c.g, c.r, 255});
        std::vector<uint8_t> f = writeIndices(gif, tmp.path("direct.gif"), prop, idx, entries, trans);
        io->saveInfo().interlace = 0;
        return f;
    }
};

TEST_F(GifTest, ReadsGlobalTableImage)
{
    auto pal = greyTable(16);
    auto idx = ramp(23, 11, 16);
    Bytes b;
    // The 50 x 50 screen is larger than the image on purpose: the picture must come out at 23 x
    // 11, the size in the image descriptor.
    b.head("87a", 50, 50, 4, pal).image(23, 11, 0, {}, 4, idx).u8(0x3B);
    PictureSink sink;
    auto want = [&](int x, int y) { return opaque(pal[idx[size_t(y) * 23 + x]]); };
    ASSERT_NO_FATAL_FAILURE(expectWords(put("a.gif", b.v), sink, 23, 11, want));
    EXPECT_EQ(0, sink.got.hasAlpha);
}

TEST_F(GifTest, HeaderRecordDescribesTheFirstImage)
{
    Bytes b;
    // A comment block comes before the first image and a second, larger image after it, so the
    // scan has to skip the one and ignore the other. The 99 x 98 screen must not show up in the
    // record either.
    b.head("89a", 99, 98, 3, greyTable(8))
        .u8(0x21).u8(0xFE).u8(3).str("abc").u8(0)
        .image(5, 4, 0, {}, 3, ramp(5, 4, 8))
        .image(7, 7, 0, {}, 3, ramp(7, 7, 8))
        .u8(0x3B);
    std::string p = put("h.gif", b.v);
    ImgFileInfo_t info = tvtest::infoFor(p);
    ASSERT_EQ(1, gif->readHeader(p.c_str(), info, 0));
    EXPECT_EQ(5, info.pix.width);
    EXPECT_EQ(4, info.pix.height);
    EXPECT_EQ(kPixIndexed, info.pix.format);
    EXPECT_EQ(3, info.pix.pixBit);
    EXPECT_EQ(8, info.pix.palNum);
    EXPECT_EQ(1, info.fileImages);
    EXPECT_EQ(2, info.passes);
    // One byte per pixel of the first image: 5 * 4.
    EXPECT_EQ(20, info.dataBytes);
    // The offset just past the first image's 0x2C byte: 13 bytes of signature and screen
    // descriptor, 8 * 3 of palette, 7 of comment block (three lead bytes, "abc", terminator) and
    // the separator itself.
    EXPECT_EQ(13 + 24 + 7 + 1, info.fmtValue3);
    EXPECT_GT(info.pix.xDpi, 0);
}

TEST_F(GifTest, RefusesMalformedHeaders)
{
    auto pal = greyTable(4);
    auto idx = ramp(4, 4, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Leaves the trailer off, so that each case can append its own ending.
    auto good = [&](const char* ver) {
        Bytes b;
        b.head(ver, 4, 4, 2, pal).image(4, 4, 0, {}, 2, idx);
        return b;
    };
    std::vector<Case> cases;
    cases.push_back({"version 88a", good("88a").u8(0x3B).v});
    // The image itself is complete here, so a refusal shows that the header scan goes on past the
    // first image to look for the 0x3B trailer.
    cases.push_back({"no trailer", good("89a").v});
    cases.push_back({"stray block byte", good("89a").u8(0x99).u8(0x3B).v});
    {
        Bytes b;
        b.head("89a", 4, 4, 2, pal).u8(0x3B);
        cases.push_back({"no image", b.v});
    }
    {
        Bytes b;
        // With no indices the encoder emits just a clear and an end code, so the zero width is the
        // sole defect.
        b.head("89a", 4, 4, 2, pal).image(0, 4, 0, {}, 2, {}).u8(0x3B);
        cases.push_back({"zero width", b.v});
    }
    cases.push_back({"not a gif", std::vector<uint8_t>{'G', 'I', 'X', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0x3B}});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string p = put("bad.gif", c.bytes);
        ImgFileInfo_t info;
        // The same file must fail on both paths: the header read answers 0, and a full load
        // reports the format as unsupported.
        EXPECT_EQ(0, gif->readHeader(p.c_str(), info, 0));
        PictureSink sink;
        EXPECT_EQ(kErrUnsupported, load(p, sink));
    }
}

TEST_F(GifTest, RefusesBadImageData)
{
    auto pal = greyTable(4);
    struct Case {
        const char* what;
        int codeSize;
        std::vector<uint8_t> data;
    };
    // The block structure is intact in each case, so the header scan passes and the error must be
    // the one for damaged data. In 0x3C the low three bits are 4, the clear code, and the next
    // three are 7; after a clear only codes up to 5 get past the table check, so the decoder
    // answers kBadCode.
    const Case cases[] = {
        {"code size 12", 12, {1, 0, 0}},
        {"code size 0", 0, {1, 0, 0}},
        {"code beyond the table", 2, {1, 0x3C, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b;
        b.head("87a", 4, 4, 2, pal).u8(0x2C).u16(0).u16(0).u16(4).u16(4).u8(0).u8(c.codeSize);
        b.v.insert(b.v.end(), c.data.begin(), c.data.end());
        b.u8(0x3B);
        PictureSink sink;
        EXPECT_EQ(kErrDamaged, load(put("bad.gif", b.v), sink));
    }
}

TEST_F(GifTest, WithoutTablesUsesTheFixedPalette)
{
    std::vector<uint8_t> idx = {0, 1, 8, 64, 255, 200};
    Bytes b;
    b.head("87a", 6, 1, 8, {}).image(6, 1, 0, {}, 8, idx).u8(0x3B);
    PictureSink sink;
    ASSERT_EQ(0, load(put("f.gif", b.v), sink));
    // With no table in the file, the low three bits of an index select red, the next three green
    // and the top two blue. Index 200 is 11 001 000 in binary: blue 0xC0, green 0x20, red 0. Index
    // 255 must be full white.
    const uint32_t want[] = {0xFF000000u, 0xFF200000u, 0xFF002000u, 0xFF000040u, 0xFFFFFFFFu, 0xFF0020C0u};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(want[x], sink.pic.at(x, 0).word()) << x;
}

TEST_F(GifTest, LocalTableIsTheImagesPaletteInFull)
{
    // A 2-entry global table must not cut a 256-entry local one.
    auto local = greyTable(256);
    auto idx = ramp(16, 16, 256);
    for (bool transparent : {false, true}) {
        Bytes b;
        b.head("89a", 16, 16, 1, greyTable(2));
        if (transparent)
            b.gce(1, 3);
        // 0x87 announces a local table of 2^(7 + 1) = 256 entries.
        b.image(16, 16, 0x87, local, 8, idx).u8(0x3B);
        PictureSink sink;
        ASSERT_EQ(0, load(put("l.gif", b.v), sink));
        for (int i = 0; i < 256; ++i) {
            // A transparent pixel is expected as white with alpha 0, not as its palette colour
            // with alpha 0.
            uint32_t want = transparent && idx[i] == 3 ? 0x00FFFFFFu : opaque(local[idx[i]]);
            ASSERT_EQ(want, sink.pic.at(i % 16, i / 16).word()) << i << " " << transparent;
        }
    }
}

TEST_F(GifTest, TransparencyOnlyFromAControlBlockBeforeTheImage)
{
    auto pal = greyTable(4);
    auto idx = ramp(6, 3, 4);
    // The same control block is placed once before and once after the image. In the second
    // position it must change nothing, neither the alpha flag nor the pixels that hold index 2.
    for (bool before : {true, false}) {
        Bytes b;
        b.head("89a", 6, 3, 2, pal);
        if (before)
            b.gce(1, 2);
        b.image(6, 3, 0, {}, 2, idx);
        if (!before)
            b.gce(1, 2);
        b.u8(0x3B);
        PictureSink sink;
        ASSERT_EQ(0, load(put("t.gif", b.v), sink));
        EXPECT_EQ(before ? 1 : 0, sink.got.hasAlpha);
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t want = before && idx[i] == 2 ? 0x00FFFFFFu : opaque(pal[idx[i]]);
            ASSERT_EQ(want, sink.pic.at(int(i % 6), int(i / 6)).word());
        }
    }
}

TEST_F(GifTest, InterlacedHeightsDecode)
{
    auto pal = greyTable(16);
    // Up to height 4 the second pass has no rows, and at height 1 only the first pass has any; 9
    // is the smallest height that gives the first pass a second row.
    for (int h : {1, 2, 3, 4, 9}) {
        const int w = 3;
        auto idx = ramp(w, h, 16);
        std::vector<uint8_t> order;
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        // Puts the rows in file order, independently of the decoder's own stepping. For height 9
        // that is 0, 8, 4, 2, 6, 1, 3, 5, 7.
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < h; y += step[p])
                order.insert(order.end(), idx.begin() + y * w, idx.begin() + (y + 1) * w);
        Bytes b;
        b.head("87a", w, h, 4, pal).image(w, h, 0x40, {}, 4, order).u8(0x3B);
        PictureSink sink;
        ASSERT_EQ(0, load(put("i.gif", b.v), sink)) << h;
        for (size_t i = 0; i < idx.size(); ++i)
            ASSERT_EQ(opaque(pal[idx[i]]), sink.pic.at(int(i % w), int(i / w)).word()) << h;
    }
}

TEST_F(GifTest, CancelStopsTheDecode)
{
    Bytes b;
    b.head("87a", 64, 64, 4, greyTable(16)).image(64, 64, 0, {}, 4, ramp(64, 64, 16)).u8(0x3B);
    PictureSink sink;
    // The sink gives up long before the 64 rows are through, and that must surface as a stop, not
    // as damaged data.
    sink.stopAfter = 5;
    EXPECT_EQ(kErrStopped, load(put("c.gif", b.v), sink));
}

TEST_F(GifTest, WriterHeadFollowsThePaletteSize)
{
    struct Case {
        int colours;
        int trans;
        int codeSize;
        int tableEntries;
    };
    // Tables grow to the next power of two: 3 colours take 4 entries, 200 take 256. The code size
    // expected is one more than the table's bits but at most 8, hence 2, 5, 8 and 3.
    const Case cases[] = {{2, -1, 2, 2}, {16, -1, 5, 16}, {200, 5, 8, 256}, {3, 1, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        auto pal = greyTable(c.colours);
        auto idx = ramp(9, 5, c.colours);
        auto f = writeDirect(9, 5, idx, pal, c.trans, false);
        ASSERT_GT(f.size(), 40u);
        // The 89a signature is expected only when there is a transparent index, since the control
        // block depends on that version.
        EXPECT_EQ(0, std::memcmp(f.data(), c.trans >= 0 ? "GIF89a" : "GIF87a", 6));
        EXPECT_EQ(9, f[6] | f[7] << 8);
        EXPECT_EQ(5, f[8] | f[9] << 8);
        int b = 0;
        while ((1 << b) < c.tableEntries)
            ++b;
        // The size bits appear twice, as colour resolution and as table size; 16 entries give 0x80
        // | 0x30 | 3 = 0xB3.
        EXPECT_EQ(0x80 | (b - 1) << 4 | (b - 1), f[10]);
        size_t at = 13 + 3 * size_t(c.tableEntries);
        if (c.colours < c.tableEntries) {
            // The last byte before the image blocks belongs to a padding entry, which must be
            // filled with 255 rather than 0.
            EXPECT_EQ(255, f[at - 1]);
        }
        if (c.trans >= 0) {
            const uint8_t gce[8] = {0x21, 0xF9, 4, 1, 0, 0, uint8_t(c.trans), 0};
            EXPECT_EQ(0, std::memcmp(f.data() + at, gce, 8));
            at += 8;
        }
        EXPECT_EQ(0x2C, f[at]);
        // Offset 9 from the separator is the image's flag byte: 0 means no local table and no
        // interlacing. The code size follows directly.
        EXPECT_EQ(0, f[at + 9]);
        EXPECT_EQ(c.codeSize, f[at + 10]);
        EXPECT_EQ(0x3B, f.back());
        // The zero-length sub-block that ends the image data must stand right before the trailer.
        EXPECT_EQ(0, f[f.size() - 2]);

        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("direct.gif"), sink));
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t want = int(idx[i]) == c.trans ? 0x00FFFFFFu : opaque(pal[idx[i]]);
            ASSERT_EQ(want, sink.pic.at(int(i % 9), int(i / 9)).word()) << i;
        }
    }
}

TEST_F(GifTest, StripsAndInterlaceGiveTheSameImage)
{
    // 400 x 300 exceeds one strip; noise fills the code table repeatedly.
    const int w = 400, h = 300;
    auto pal = greyTable(256);
    std::vector<uint8_t> idx(size_t(w) * h);
    // The fixed seed makes the noise, and with it every table reset, the same on each run.
    std::mt19937 rng(3);
    for (auto& v : idx)
        v = uint8_t(rng());
    for (bool interlace : {false, true}) {
        writeDirect(w, h, idx, pal, -1, interlace);
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("direct.gif"), sink));
        for (size_t i = 0; i < idx.size(); ++i)
            ASSERT_EQ(opaque(pal[idx[i]]), sink.pic.at(int(i % w), int(i / w)).word()) << i << " " << interlace;
        if (haveMagick()) {
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(magickRead(tmp.path("direct.gif"), w, h, rgba));
            // Red alone is enough here: with 256 entries greyTable sets red to i * 255 / 255 = i,
            // so it identifies the index.
            for (size_t i = 0; i < idx.size(); ++i)
                ASSERT_EQ(pal[idx[i]].r, rgba[4 * i]) << i;
        }
    }
}

TEST_F(GifTest, SavesAndLoadsThroughTheDispatcher)
{
    // Few colours: the adaptive palette holds them exactly.
    Picture pic(61, 37);
    // At most 6 blues, 5 greens and 2 reds occur, so no more than 60 colours compete for the
    // palette and an exact match can be demanded.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.at(x, y) = RGB32_t{uint8_t(40 * ((x / 8) % 6)), uint8_t(50 * (y % 5)), uint8_t(x < 30 ? 10 : 200), 255};
    std::string p = tmp.path("s.gif");
    ASSERT_EQ(0, errorOf([&] { saveWith(gif, p, pic); }));
    PictureSink sink;
    auto want = [&](int x, int y) { return pic.at(x, y).word(); };
    ASSERT_NO_FATAL_FAILURE(expectWords(p, sink, pic.width, pic.height, want));
    if (haveMagick()) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(magickRead(p, pic.width, pic.height, rgba));
        for (int i = 0; i < pic.width * pic.height; ++i) {
            const RGB32_t& c = pic.px[size_t(i)];
            ASSERT_EQ(c.r, rgba[4 * size_t(i)]);
            ASSERT_EQ(c.g, rgba[4 * size_t(i) + 1]);
            ASSERT_EQ(c.b, rgba[4 * size_t(i) + 2]);
        }
    }
}

TEST_F(GifTest, DefaultSaveKeepsOpaqueColoursBesideTransparency)
{
    expectSaveKeepsBlocks(gif, tmp.path("t.gif"));
}

// Saturated bands on a background of more colours than the palette holds,
// crossed by thin black lines, saved with the defaults (256 colours, error
// diffusion): the error that no entry can take back must not run along a
// band and paint the next line or row in its colour.
TEST_F(GifTest, DiffusionKeepsSaturatedBandsAndBlackLines)
{
    const int w = 320, h = 96;
    const RGB32_t yellow{0, 255, 255, 255}, red{0, 0, 255, 255}, black{0, 0, 0, 255};
    Picture pic(w, h);
    // Rows 32 and 60 lie directly below the yellow and the red band, where error carried down from
    // a band would land first; columns 50 and 120 cut through both bands, where error running
    // along a row would show.
    auto isLine = [](int x, int y) { return y == 32 || y == 33 || y == 60 || x == 50 || x == 120; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGB32_t c{uint8_t((x * 7 + y * 13) % 256), uint8_t(255 - y * 255 / (h - 1)), uint8_t(x * 255 / (w - 1)), 255};
            if (y >= 16 && y < 32)
                c = yellow;
            else if (y >= 44 && y < 60)
                c = red;
            // Lines are applied last so that they also cut through the bands.
            if (isLine(x, y))
                c = black;
            pic.at(x, y) = c;
        }
    const std::string p = tmp.path("bands.gif");
    ASSERT_EQ(0, errorOf([&] { saveWith(gif, p, pic); }));
    PictureSink sink;
    ASSERT_EQ(0, load(p, sink));
    ASSERT_EQ(w, sink.pic.width);
    ASSERT_EQ(h, sink.pic.height);
    // A plain diffusion of this picture strays by less than 100 anywhere.
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const RGB32_t a = pic.at(x, y), b = sink.pic.at(x, y);
            // The distance is the largest difference in a single channel, not a sum. Line pixels
            // get the tighter bound of 48, because a tint on black is what the test is after.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            if (isLine(x, y)) {
                ASSERT_LE(d, 48) << "line pixel " << x << "," << y << ": " << int(b.r) << "," << int(b.g) << ","
                                 << int(b.b);
            }
        }
    EXPECT_LE(worst, 100);
}

TEST_F(GifTest, ReadsFilesMadeByImageMagick)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick absent";
    const int w = 45, h = 29;
    // A PPM of 12 colours becomes a GIF without loss.
    std::vector<uint8_t> ppm;
    // The pixel bytes follow this text directly, so head.size() later serves as the offset of the
    // first pixel in ppm.
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // k stays below 12 and red is 20 * k, at most 220, so the colours are distinct and a
            // wrong palette entry cannot pass unnoticed.
            int k = (x / 4 + y / 3) % 12;
            ppm.push_back(uint8_t(20 * k));
            ppm.push_back(uint8_t(255 - 20 * k));
            ppm.push_back(uint8_t((k * 77) & 0xFF));
        }
    std::string src = put("m.ppm", ppm);
    // The same picture is converted plain and interlaced, which checks the decoder's row order
    // against a foreign writer.
    for (const char* opt : {"", "-interlace GIF"}) {
        SCOPED_TRACE(opt);
        std::string p = tmp.path("m.gif");
        ASSERT_EQ(0, magickConvert(src, opt, p));
        PictureSink sink;
        ASSERT_EQ(0, load(p, sink));
        ASSERT_EQ(w, sink.pic.width);
        ASSERT_EQ(h, sink.pic.height);
        for (int i = 0; i < w * h; ++i) {
            const RGB32_t& c = sink.pic.px[size_t(i)];
            ASSERT_EQ(ppm[head.size() + 3 * size_t(i)], c.r) << i;
            ASSERT_EQ(ppm[head.size() + 3 * size_t(i) + 1], c.g) << i;
            ASSERT_EQ(ppm[head.size() + 3 * size_t(i) + 2], c.b) << i;
        }
    }
}

TEST_F(GifTest, DiskFullKeepsTheOldFile)
{
    expectDiskFullKeepsTheOldFile(gif, "gif", makePicture(120, 90, false, false, 3));
}

TEST_F(GifTest, HugeDescriptorIsRefusedForMemory)
{
    // 65,535 x 65,535 indices: 4 GB, beyond any block.
    Bytes b;
    // Both sides are still below kMaxSide, so the size limit does not turn the file away and the
    // failure has to come from the memory request.
    b.head("87a", 65535, 65535, 1, greyTable(2)).u8(0x2C).u16(0).u16(0).u16(65535).u16(65535).u8(0).u8(2);
    // One data byte and the closing blocks complete the structure, which gets this tiny file
    // through the header scan.
    b.u8(1).u8(0x44).u8(0).u8(0x3B);
    PictureSink sink;
    EXPECT_EQ(kErrMemory, load(put("huge.gif", b.v), sink));
}

} // namespace gif_io_test
