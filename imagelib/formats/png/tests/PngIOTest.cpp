/*
 * Checks the PNG handler from both sides: files made by libpng, by ImageMagick or by hand are
 * loaded and compared pixel by pixel, and saved files are read back by the handler, by libpng or
 * chunk by chunk. A PngSpec holds a crafted file's samples; writePngFile turns it into a file and
 * expected works out the pixel the reader must give, so both must index the samples alike. Save
 * tests set their options in the record behind saveInfo, which TearDown resets. Tests that patch
 * bytes rely on the signature and IHDR filling the first 33 bytes.
 */
#include "imagelib/formats/png/PngIO.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its runtime exports them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*));
#endif

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imagelib/formats/Formats.h"
#include "imagelib/core/host.h"
#include "imagelib/core/tests/ForwardingHost.h"
#include "imagelib/formats/testing/CodecTestKit.h"

using namespace codectest;
using PNG_FILE::PngIO;

namespace png_io_test {

// A PNG made by libpng directly: samples are given per pixel and channel
// as 16-bit numbers (reduced to the depth by the caller).
struct PngSpec {
    // Depth and type must be a pair that PNG allows, since both go to png_set_IHDR as they are and
    // libpng raises an error on a bad pair.
    int w = 8, h = 5, depth = 8, type = PNG_COLOR_TYPE_RGB;
    bool interlace = false;
    // Rows run top to bottom with channels interleaved: channel c of pixel (x, y) sits at (y * w +
    // x) * channels() + c.
    std::vector<uint16_t> samples;   // w * h * channels
    std::vector<png_color> plte;
    // One alpha per palette entry, counted from entry 0. It may be shorter than plte, and the
    // entries past its end are opaque.
    std::vector<png_byte> trnsAlpha;
    // For grey and RGB images: pixels equal to key are transparent. The key is given at the file's
    // own depth, like the samples.
    bool trnsKey = false;
    png_color_16 key{};
    // A negative value leaves the pHYs chunk out of the file.
    int ppm = -1;   // pHYs in pixels per metre
    // The default covers both grey and palette images, which store one sample per pixel.
    int channels() const
    {
        switch (type) {
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        default: return 1;
        }
    }
};

// Packs the samples into PNG rows first and calls libpng afterwards, so the vectors are all built
// before setjmp and a libpng error jumps over no constructor. Returns false when the file can't be
// opened or libpng reports an error.
bool writePngFile(const std::string& path, const PngSpec& s)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int ch = s.channels();
    std::vector<std::vector<uint8_t>> rows(size_t(s.h));
    for (int y = 0; y < s.h; ++y) {
        auto& r = rows[size_t(y)];
        // Two bytes per sample is enough for the deepest format. The zero fill matters for depths
        // under 8, whose samples are ORed into the row.
        r.assign(size_t(s.w) * ch * 2 + 8, 0);
        for (int x = 0; x < s.w; ++x)
            for (int c = 0; c < ch; ++c) {
                uint16_t v = s.samples[(size_t(y) * s.w + x) * ch + c];
                size_t i = size_t(x) * ch + c;
                if (s.depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    r[2 * i] = uint8_t(v >> 8);
                    r[2 * i + 1] = uint8_t(v);
                } else if (s.depth == 8) {
                    r[i] = uint8_t(v);
                } else {
                    // Packed samples fill each byte from its high bits down. At depth 2, sample 5
                    // starts at bit 10, so it goes into byte 1 shifted left by 8 - 2 - 2 = 4.
                    size_t bit = i * s.depth;
                    r[bit / 8] |= uint8_t(v << (8 - s.depth - bit % 8));
                }
            }
    }
    std::vector<png_bytep> ptrs;
    for (auto& r : rows)
        ptrs.push_back(r.data());
    // A libpng error comes back through setjmp, and volatile keeps this value defined after that
    // jump. It turns true after png_write_end, so an error at an earlier step returns false.
    volatile bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, s.w, s.h, s.depth, s.type, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!s.plte.empty())
            png_set_PLTE(png, info, s.plte.data(), int(s.plte.size()));
        if (!s.trnsAlpha.empty())
            png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
        // For grey and RGB images tRNS holds one colour rather than a list of alphas, so the alpha
        // pointer is null and the colour goes in the last argument.
        if (s.trnsKey)
            png_set_tRNS(png, info, nullptr, 1, const_cast<png_color_16p>(&s.key));
        if (s.ppm >= 0)
            png_set_pHYs(png, info, s.ppm, s.ppm, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        png_write_image(png, ptrs.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Splits a PNG into its chunks, starting after the 8-byte signature. Neither the signature nor the
// CRCs are checked, and the walk stops at the first chunk whose length runs past the end of the
// file, returning those before it.
std::vector<Chunk> chunks(const std::vector<uint8_t>& f)
{
    std::vector<Chunk> out;
    size_t at = 8;
    // Length, type and CRC take 4 bytes each, so even an empty chunk needs 12. The data starts 8
    // bytes in, and the next chunk follows 12 + len bytes on.
    while (at + 12 <= f.size()) {
        uint32_t len = uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&f[at + 4]), 4);
        if (at + 12 + len > f.size())
            break;
        c.data.assign(f.begin() + long(at + 8), f.begin() + long(at + 8 + len));
        out.push_back(c);
        at += 12 + len;
    }
    return out;
}

// Reads a big-endian number, the byte order of PNG's integers. The caller must have checked that
// four bytes are there.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::vector<uint8_t> pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

void putBe32(std::vector<uint8_t>& f, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        f.push_back(uint8_t(v >> (8 * i)));
}

// One chunk with its length and CRC.
void appendChunk(std::vector<uint8_t>& f, const char* type, const std::vector<uint8_t>& data)
{
    putBe32(f, uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first and
    // the length is written apart from them.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    f.insert(f.end(), body.begin(), body.end());
    putBe32(f, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// The largest single allocation while it is watching (address-sanitizer
// builds only: elsewhere it sees nothing and answers 0).
struct LargestAllocation {
    // Static because the hooks are plain functions with no object to reach, so two watchers alive
    // at once would disturb each other. Atomic because allocations may come from several threads.
    static inline std::atomic<size_t> largest{0};
    static inline std::atomic<bool> watching{false};
#if defined(__SANITIZE_ADDRESS__)
    static void onAlloc(const volatile void*, size_t n)
    {
        if (!watching)
            return;
        size_t cur = largest;
        // When another thread changes the maximum first, the failed exchange reloads cur, so the
        // loop ends once n is stored or is no longer the larger.
        while (n > cur && !largest.compare_exchange_weak(cur, n)) {
        }
    }
    // Does nothing; it is there because the hooks are installed as a pair.
    static void onFree(const volatile void*) {}
#endif
    LargestAllocation()
    {
#if defined(__SANITIZE_ADDRESS__)
        // A local static runs its initialiser once, so the hooks go in a single time however many
        // watchers are made. The watching flag then decides whether they count.
        static const int installed = __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
        (void)installed;
#endif
        // Cleared before watching is turned on, so a size left from an earlier watcher can't count
        // here.
        largest = 0;
        watching = true;
    }
    ~LargestAllocation() { watching = false; }
    size_t bytes() const { return largest; }
};

// Records the boxes a load would show: on Windows the library's own host
// would open a modal box and the test would wait for a click.
struct BoxRecordingHost : tvtest::ForwardingHost {
    // Holds the texts in the order shown. It grows until a test clears it, so a test that counts
    // boxes per case must clear it before each load.
    std::vector<std::string> boxes;
    void messageBox(const char* text, const char*, int) override { boxes.emplace_back(text); }
};

class PngTest : public HandlerTest<PngIO, tarv::pngFormat> {
protected:
    BoxRecordingHost host;
    // The same handler as io(), seen through its interface for the helpers that take an iIMGIO.
    iIMGIO* png = &io();

    // Tests change the save record in place, so it goes back to its defaults after each one, and
    // the palette part then stores that default choice as well.
    void TearDown() override
    {
        io().saveInfo() = PNG_FILE::PNGDLG::SAVEINFO();
        io().saveInfo().palette.storeChoice();
    }
    // Writes palette indices straight through the handler's slots.
    std::vector<uint8_t> writeIndexed(int w, int h, const std::vector<uint8_t>& idx, const std::vector<uint32_t>& pal,
                                      int trans, int colourRow)
    {
        // The choice has to be in the record before the save starts. The trans argument is the
        // index of the transparent entry, or -1 for none.
        io().saveInfo().palette.colourChoice = colourRow;
        PixInfo_t prop;
        prop.width = w;
        prop.height = h;
        prop.xDpi = prop.yDpi = 96;
        std::vector<RGB32_t> entries;
        for (uint32_t c : pal)
            entries.push_back(RGB32_t::fromWord(c));
        return writeIndices(png, tmp.path("direct.png"), prop, idx, entries, trans);
    }
};

// The expected 32-bit pixel of a crafted file.
uint32_t expected(const PngSpec& s, int x, int y)
{
    const int ch = s.channels();
    const uint16_t* v = &s.samples[(size_t(y) * s.w + x) * ch];
    // 16-bit samples are cut to their high byte, not rounded: 0x12FF becomes 0x12.
    auto to8 = [&](uint16_t a) { return s.depth == 16 ? uint32_t(a >> 8) : uint32_t(a); };
    switch (s.type) {
    case PNG_COLOR_TYPE_GRAY: {
        // Shallow grey is stretched to the full range: at depth 2 the levels 0 to 3 become 0, 85,
        // 170 and 255. A 16-bit sample keeps its high byte.
        uint32_t g = s.depth == 16 ? v[0] >> 8 : v[0] * 255u / ((1u << s.depth) - 1);
        // The key is compared with the raw sample, before any reduction, so two 16-bit greys that
        // share a high byte stay distinct. A match reads as clear white, whatever the key colour
        // was.
        if (s.trnsKey && v[0] == s.key.gray)
            return 0x00FFFFFFu;
        return 0xFF000000u | g << 16 | g << 8 | g;
    }
    case PNG_COLOR_TYPE_RGB:
        if (s.trnsKey && v[0] == s.key.red && v[1] == s.key.green && v[2] == s.key.blue)
            return 0x00FFFFFFu;
        return 0xFF000000u | to8(v[0]) << 16 | to8(v[1]) << 8 | to8(v[2]);
    case PNG_COLOR_TYPE_PALETTE: {
        const png_color& c = s.plte[v[0]];
        // Indices beyond the tRNS list are opaque. An entry with alpha 0 loses its palette colour
        // and reads as clear white, while partial alphas keep theirs.
        uint32_t a = v[0] < s.trnsAlpha.size() ? s.trnsAlpha[v[0]] : 255;
        if (a == 0)
            return 0x00FFFFFFu;
        return a << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    }
    // Images with an alpha channel keep the stored colour even where alpha is 0, unlike keyed and
    // palette images.
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return to8(v[1]) << 24 | to8(v[0]) << 16 | to8(v[0]) << 8 | to8(v[0]);
    default:
        return to8(v[3]) << 24 | to8(v[0]) << 16 | to8(v[1]) << 8 | to8(v[2]);
    }
}

// Every pixel of the loaded picture as the crafted file's spec says.
void expectAsSpec(const PngSpec& s, const Picture& got)
{
    // ASSERT_EQ leaves this function at the first wrong pixel, so a bad picture gives one message
    // rather than one per pixel. The calling test itself goes on.
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            ASSERT_EQ(expected(s, x, y), got.at(x, y).word()) << x << "," << y;
}

// Builds a spec with pseudo-random samples. The same seed gives the same samples, so a failure can
// be repeated.
PngSpec spec(int type, int depth, int w, int h, unsigned seed)
{
    PngSpec s;
    s.type = type;
    s.depth = depth;
    s.w = w;
    s.h = h;
    std::mt19937 rng(seed);
    int max = (1 << depth) - 1;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // The palette gets 1 << depth entries, one for each index the samples can take. The
        // products wrap in 8 bits (entry 7 has red 259 - 256 = 3), but green falls by one each
        // time, so no two entries are equal.
        for (int i = 0; i <= max; ++i)
            s.plte.push_back(png_color{uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 91)});
    }
    s.samples.resize(size_t(w) * h * s.channels());
    // max has all its low bits set, so masking keeps each sample within the depth: at depth 4 it
    // lies in 0 to 15.
    for (auto& v : s.samples)
        v = uint16_t(rng() & uint32_t(max));
    return s;
}

TEST_F(PngTest, ReadsEveryColourTypeAndDepth)
{
    struct Case {
        int type, depth;
    };
    // These are all the pairs of colour type and depth that PNG allows.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2},
                          {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    for (const Case& c : cases)
        for (bool interlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " depth " << c.depth << " il " << interlace);
            // A width of 13 leaves the last byte of a row partly filled at depths under 8: one-bit
            // rows take two bytes and use 5 bits of the second.
            PngSpec s = spec(c.type, c.depth, 13, 11, unsigned(c.type * 100 + c.depth));
            s.interlace = interlace;
            std::string p = tmp.path("t.png");
            ASSERT_TRUE(writePngFile(p, s));
            PictureSink sink;
            // The 16-bit checks below read at64, so the 64-bit pixels are asked for here.
            sink.want64 = true;
            ASSERT_EQ(0, load(p, sink));
            ASSERT_EQ(13, sink.pic.width);
            EXPECT_EQ(c.depth, sink.got.sampleBits);
            // Bit 4 of the colour type marks an alpha channel, which types 4 and 6 have. No tRNS
            // is written here, so the other types must report none.
            EXPECT_EQ((c.type & 4) ? 1 : 0, sink.got.hasAlpha);
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    ASSERT_EQ(expected(s, x, y), sink.pic.at(x, y).word()) << x << "," << y;
                    if (c.depth == 16) {
                        const uint16_t* v = &s.samples[(size_t(y) * s.w + x) * s.channels()];
                        const RGB64_t& q = sink.pic.at64(x, y);
                        // A 16-bit file must keep its full samples. Colour types are checked by
                        // red, their first channel; grey types have one level for all three
                        // colours, checked by green.
                        if (c.type == 2 || c.type == 6)
                            ASSERT_EQ(v[0], q.r);
                        else
                            ASSERT_EQ(v[0], q.g);
                        // Alpha is the last channel where the type has one; otherwise the pixel
                        // must be fully opaque at 16 bits.
                        ASSERT_EQ(c.type & 4 ? v[s.channels() - 1] : 0xFFFF, q.a);
                    }
                }
        }
}

// The reader driven by hand: runs that reach past either side of the image
// hold its pixels inside and clear pixels outside.
TEST_F(PngTest, RunsPastTheEdgesAreClearOutside)
{
    for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        SCOPED_TRACE(type);
        PngSpec s = spec(type, 8, 21, 6, 77);
        const std::string p = tmp.path("runs.png");
        ASSERT_TRUE(writePngFile(p, s));
        ReaderByHand reader(png, io(), p);
        ASSERT_TRUE(reader.begun);
        // Each run is x, y, count, with y rising because the rows are read in order. The first
        // covers x -5 to 24 of a 21-pixel row: 5 clear pixels, the whole row, then 4 clear. The
        // runs at 21 and -9 lie wholly outside.
        expectRuns(io(), {{-5, 0, 30}, {0, 1, 21}, {17, 2, 9}, {21, 3, 4}, {-9, 4, 9}, {3, 5, 2}}, s.w,
                   [&](int x, int y) { return expected(s, x, y); });
    }
}

TEST_F(PngTest, TransparencyChunks)
{
    {
        SCOPED_TRACE("palette with a short tRNS");
        PngSpec s = spec(3, 4, 9, 7, 1);
        // Four alphas for 16 entries: entry 0 is clear, 1 and 3 are partial, 2 is opaque, and
        // entries 4 to 15 have no alpha listed and must read as opaque.
        s.trnsAlpha = {0, 128, 255, 7};
        ASSERT_TRUE(writePngFile(tmp.path("p.png"), s));
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("p.png"), sink));
        EXPECT_EQ(1, sink.got.hasAlpha);
        expectAsSpec(s, sink.pic);
    }
    for (int depth : {8, 16}) {
        SCOPED_TRACE("RGB key");
        PngSpec s = spec(2, depth, 9, 7, 2);
        s.trnsKey = true;
        // Samples 3 to 5 are the second pixel of the first row, so the key is sure to match at (1,
        // 0), which is checked by name below.
        s.key.red = s.samples[3];
        s.key.green = s.samples[4];
        s.key.blue = s.samples[5];
        ASSERT_TRUE(writePngFile(tmp.path("k.png"), s));
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("k.png"), sink));
        EXPECT_EQ(1, sink.got.hasAlpha);
        EXPECT_EQ(0x00FFFFFFu, sink.pic.at(1, 0).word());
        expectAsSpec(s, sink.pic);
    }
    for (int depth : {2, 8, 16}) {
        SCOPED_TRACE("grey key");
        PngSpec s = spec(0, depth, 9, 7, 3);
        s.trnsKey = true;
        // The key is the third pixel's own grey, so at least that one turns clear. At depth 2
        // there are only four levels, so others are likely to match too.
        s.key.gray = s.samples[2];
        ASSERT_TRUE(writePngFile(tmp.path("g.png"), s));
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("g.png"), sink));
        expectAsSpec(s, sink.pic);
    }
}

TEST_F(PngTest, GreyKeyBeyondTheDepthIsIgnored)
{
    PngSpec s = spec(0, 2, 9, 7, 4);
    ASSERT_TRUE(writePngFile(tmp.path("g.png"), s));
    // Patch a tRNS chunk with grey 300 (a 2-bit image has 4 levels) before IDAT.
    auto f = readBytes(tmp.path("g.png"));
    // Length 2, the type, then the grey 0x012C = 300. Cut to two bits, 300 would become level 0
    // and turn the black pixels clear, so the opaque pixels expected below show that the key was
    // dropped.
    std::vector<uint8_t> chunk = {0, 0, 0, 2, 't', 'R', 'N', 'S', 0x01, 0x2C};
    // The CRC skips the 4 length bytes and covers type and data, 4 + 2 = 6 bytes.
    uint32_t crc = uint32_t(crc32(0, chunk.data() + 4, 6));
    for (int i = 3; i >= 0; --i)
        chunk.push_back(uint8_t(crc >> (8 * i)));
    // The signature takes 8 bytes and IHDR 12 + 13 = 25, so offset 33 puts the chunk straight
    // after the header.
    f.insert(f.begin() + 33, chunk.begin(), chunk.end());
    writeBytes(tmp.path("g2.png"), f);
    PictureSink sink;
    ASSERT_EQ(0, load(tmp.path("g2.png"), sink));
    EXPECT_EQ(0, sink.got.hasAlpha);
    expectAsSpec(s, sink.pic);
}

TEST_F(PngTest, ResolutionFromAndToPhys)
{
    PngSpec s = spec(2, 8, 4, 4, 5);
    // 2835 pixels per metre times 0.0254 is 72.009 dots per inch, read as 72. The other way, 72 /
    // 0.0254 = 2834.6 is written as 2835.
    s.ppm = 2835;
    ASSERT_TRUE(writePngFile(tmp.path("r.png"), s));
    PictureSink sink;
    ASSERT_EQ(0, load(tmp.path("r.png"), sink));
    EXPECT_EQ(72, sink.got.xDpi);
    EXPECT_EQ(72, sink.got.yDpi);

    Picture pic = makePicture(5, 3, false, false, 1);
    pic.xDpi = pic.yDpi = 72;
    ASSERT_EQ(0, errorOf([&] { saveWith(png, tmp.path("w.png"), pic); }));
    bool found = false;
    for (const Chunk& c : chunks(readBytes(tmp.path("w.png"))))
        if (c.type == "pHYs") {
            found = true;
            // pHYs holds the x density, the y density, then a unit byte, where 1 means per metre.
            EXPECT_EQ(2835u, be32(c.data.data()));
            EXPECT_EQ(2835u, be32(c.data.data() + 4));
            EXPECT_EQ(1, c.data[8]);
        }
    EXPECT_TRUE(found);
}

TEST_F(PngTest, FullColourSavesRoundTrip)
{
    for (bool alpha : {false, true})
        for (bool interlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << alpha << interlace);
            io().saveInfo().interlace = interlace;
            // 700 x 200 x 3 exceeds one strip.
            Picture pic = makePicture(700, 200, false, alpha, 9);
            std::string p = tmp.path("s.png");
            ASSERT_EQ(0, errorOf([&] { saveWith(png, p, pic); }));
            auto cs = chunks(readBytes(p));
            ASSERT_FALSE(cs.empty());
            // The first chunk is IHDR: width and height take bytes 0 to 7, then come depth at 8,
            // colour type at 9 and interlace at 12. Type 6 is RGB with alpha, type 2 plain RGB.
            EXPECT_EQ(alpha ? 6 : 2, cs[0].data[9]);
            EXPECT_EQ(interlace ? 1 : 0, cs[0].data[12]);
            PictureSink sink;
            ASSERT_EQ(0, load(p, sink));
            std::vector<uint8_t> rgba;
            // ImageMagick gives a second reading when it is installed and accepts the file.
            // Without it the test still compares the handler's own reading.
            bool magick = haveMagick() && magickRead(p, pic.width, pic.height, rgba);
            for (int y = 0; y < pic.height; ++y)
                for (int x = 0; x < pic.width; ++x) {
                    RGB32_t want = pic.at(x, y);
                    // A fully transparent pixel is expected back as clear white, so its colour
                    // does not survive the round trip.
                    if (want.a == 0)
                        want = RGB32_t{255, 255, 255, 0};
                    ASSERT_EQ(want.word(), sink.pic.at(x, y).word()) << x << "," << y;
                    if (magick) {
                        const uint8_t* m = &rgba[(size_t(y) * pic.width + x) * 4];
                        ASSERT_EQ(want.r, m[0]);
                        ASSERT_EQ(want.b, m[2]);
                        ASSERT_EQ(want.a, m[3]);
                    }
                }
            io().saveInfo().interlace = 0;
        }
}

TEST_F(PngTest, PaletteSavesPickTypeAndDepth)
{
    // The first five fields describe the save, with trans as the transparent index or -1. The
    // depth and type are what IHDR must then hold.
    struct Case {
        const char* what;
        int colours;
        bool blackWhite;
        int trans;
        int colourRow;
        int depth;
        int type;
    };
    // Black and white and the grey ramp must come out as greyscale, type 0, and the others as
    // palette images, type 3. Seventeen colours no longer fit 4 bits, so that case needs depth 8.
    const Case cases[] = {
        {"black and white", 2, true, -1, 1, 1, 0},
        {"two colours", 2, false, -1, 1, 1, 3},
        {"16 colours", 16, false, -1, 1, 4, 3},
        {"17 colours", 17, false, 3, 2, 8, 3},
        {"grey levels", 256, false, -1, 8, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pal;
        // Row 8 gets a ramp of equal channels. Otherwise red is i * 40 modulo 256 and blue i * 7,
        // which stays within its byte since i is at most 16 there.
        for (int i = 0; i < c.colours; ++i)
            pal.push_back(c.colourRow == 8 ? 0xFF000000u | uint32_t(i) * 0x010101u
                                           : 0xFF000000u | uint32_t(i * 40 % 256) << 16 | uint32_t(i * 7));
        if (c.blackWhite)
            pal = {0xFF000000u, 0xFFFFFFFFu};
        const int w = 19, h = 6;
        std::vector<uint8_t> idx(size_t(w) * h);
        // 5 shares no factor with 2, 16 or 17, so those palettes have each entry used. The 114
        // pixels are too few to reach all 256 greys.
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = uint8_t((i * 5) % size_t(c.colours));
        auto f = writeIndexed(w, h, idx, pal, c.trans, c.colourRow);
        auto cs = chunks(f);
        ASSERT_FALSE(cs.empty());
        EXPECT_EQ(c.depth, cs[0].data[8]);
        EXPECT_EQ(c.type, cs[0].data[9]);
        bool plte = false, trns = false;
        for (const Chunk& k : cs) {
            plte |= k.type == "PLTE";
            if (k.type == "tRNS") {
                trns = true;
                // tRNS is written for the whole palette, one byte per entry, and the transparent
                // entry has alpha 0.
                EXPECT_EQ(size_t(c.colours), k.data.size());
                if (c.trans >= 0) {
                    EXPECT_EQ(0, k.data[size_t(c.trans)]);
                }
            }
        }
        // A palette file carries tRNS even when no entry is transparent, as the cases with trans
        // -1 show. A greyscale one has neither chunk.
        EXPECT_EQ(c.type == 3, plte);
        EXPECT_EQ(c.type == 3, trns);
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("direct.png"), sink));
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t want = int(idx[i]) == c.trans ? 0x00FFFFFFu : pal[idx[i]];
            ASSERT_EQ(want, sink.pic.at(int(i % w), int(i / w)).word()) << i;
        }
    }
}

TEST_F(PngTest, SixteenColourSaveKeepsOpaqueColoursBesideTransparency)
{
    // Row 1 is the choice that gave a 4-bit palette file for 16 colours in the test above.
    io().saveInfo().palette.colourChoice = 1;
    expectSaveKeepsBlocks(png, tmp.path("t.png"));
}

// The row number in the option list is also PNG's filter type: 0 none, 1 sub, 2 up, 3 average, 4
// Paeth. The test finds it in the decompressed data.
TEST_F(PngTest, EachFilterRowWritesThatFilter)
{
    for (int row = 0; row < 5; ++row) {
        io().saveInfo().filterChoice = row;
        Picture pic = makePicture(31, 9, false, false, 3);
        std::string p = tmp.path("f.png");
        ASSERT_EQ(0, errorOf([&] { saveWith(png, p, pic); }));
        // The IDAT chunks are pieces of one zlib stream, so they must be joined before they can be
        // decompressed.
        std::vector<uint8_t> z;
        for (const Chunk& c : chunks(readBytes(p)))
            if (c.type == "IDAT")
                z.insert(z.end(), c.data.begin(), c.data.end());
        // Each row is one filter byte and 31 * 3 colour bytes, 94 in all, so nine rows make 846.
        // The filter byte leads its row, which is what the loop below reads.
        std::vector<uint8_t> raw(size_t(9) * (1 + 31 * 3));
        uLongf n = raw.size();
        ASSERT_EQ(Z_OK, uncompress(raw.data(), &n, z.data(), z.size()));
        ASSERT_EQ(raw.size(), n);
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(row, raw[size_t(y) * (1 + 31 * 3)]) << "filter row " << row;
    }
}

TEST_F(PngTest, RefusesDamagedFiles)
{
    PngSpec s = spec(2, 8, 40, 30, 8);
    ASSERT_TRUE(writePngFile(tmp.path("ok.png"), s));
    auto good = readBytes(tmp.path("ok.png"));
    std::vector<BadFile> cases;
    {
        auto b = good;
        b[0] = 'X';
        cases.push_back({"signature", b, kErrUnsupported});
    }
    // The last 40 bytes are the empty IEND (12), the IDAT CRC (4) and 24 bytes of image data, so
    // the data itself stops short.
    cases.push_back({"truncated in the data", std::vector<uint8_t>(good.begin(), good.end() - 40), kErrMaybeDamaged});
    {
        auto b = good;
        b[b.size() - 30] ^= 0x55;   // image data: the CRC no longer matches
        cases.push_back({"bad crc", b, kErrRead});
    }
    {
        auto b = good;
        // IHDR width 40000, with a fixed CRC.
        b[16] = 0;
        // The width sits at offset 16, after the signature and the chunk's length and type. 0x9C40
        // is 40000, above kMaxSide.
        b[17] = 0;
        b[18] = 0x9C;
        b[19] = 0x40;
        // Type and header data are 4 + 13 = 17 bytes from offset 12, and their CRC follows at 29.
        // Left stale, it would make this a damaged header instead of one that is just too wide.
        uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            b[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        // Past the format's limit and the receiver's: the size check tells
        // it and the load ends silently.
        cases.push_back({"too wide", b, kErrSilent});
    }
    // 33 bytes hold the signature and IHDR, so the header is sound but no image data follows.
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 33), kErrUnsupported});
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(tmp.path("bad.png"), c.bytes);
        PictureSink sink;
        // Emptied for each case so that the count below belongs to this load.
        host.boxes.clear();
        EXPECT_EQ(c.code, load(tmp.path("bad.png"), sink));
        // Only the size check speaks; the other failures are the caller's to tell.
        EXPECT_EQ(c.code == kErrSilent ? 1u : 0u, host.boxes.size());
    }
}

TEST_F(PngTest, CancelStopsTheRead)
{
    for (bool interlace : {false, true}) {
        PngSpec s = spec(2, 8, 64, 64, 1);
        s.interlace = interlace;
        ASSERT_TRUE(writePngFile(tmp.path("c.png"), s));
        PictureSink sink;
        // The stop comes early in the picture. It must be reported as kErrStopped, not as success
        // or damage, whether the file is interlaced or not.
        sink.stopAfter = 3;
        EXPECT_EQ(kErrStopped, load(tmp.path("c.png"), sink)) << interlace;
    }
}

// A saved file as libpng decodes it, as 8-bit RGBA.
testing::AssertionResult decodeWithLibpng(const std::string& path, Picture& out)
{
    png_image img;
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return testing::AssertionFailure() << "libpng refuses the file: " << img.message;
    // The pixels' own byte order: blue, green, red, alpha.
    img.format = PNG_FORMAT_BGRA;
    out = Picture(int(img.width), int(img.height), false, true);
    // A row stride of 0 means tightly packed rows, so px must hold width * height pixels of 4
    // bytes, as the Picture made above does.
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&img);
        return testing::AssertionFailure() << "libpng: " << img.message;
    }
    return testing::AssertionSuccess();
}

// Every choice of the save page over the round-trip sizes, each file
// decoded by libpng, pixel for pixel: full colour with each filter plain and
// interlaced with the default one, palettes both ways with the default.
TEST_F(PngTest, EverySaveReadsBackThroughLibpng)
{
    struct Layout {
        int filter;
        int interlace;
    };
    const Layout layouts[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}};
    const std::string p = tmp.path("table.png");
    int files = 0;
    forEachRoundTrip(true, [&](TableSize sz, const SaveKind& k, const Picture& pic) {
        // Alpha is compared only for pictures that have a pixel that is not opaque.
        const bool keepAlpha = anyNotOpaque(pic);
        for (const Layout& l : layouts) {
            // Filter 1 is the default in SAVEINFO. A palette save thus runs two layouts, plain and
            // interlaced, and a full-colour one runs all six.
            if (k.colours != 0 && l.filter != 1)
                continue;
            SCOPED_TRACE(describe(sz, k) + ", filter " + std::to_string(l.filter) + ", interlace " +
                         std::to_string(l.interlace));
            PNG_FILE::PNGDLG::SAVEINFO& o = io().saveInfo();
            // The kind fills in its choices first and the layout goes on top, so the filter and
            // interlace under test are the ones saved.
            k.choose(o);
            o.filterChoice = l.filter;
            o.interlace = uint8_t(l.interlace);
            ASSERT_EQ(0, errorOf([&] { saveWith(png, p, pic); }));
            Picture got;
            ASSERT_TRUE(decodeWithLibpng(p, got));
            ASSERT_TRUE(samePixels(pic, got, keepAlpha));
            ++files;
        }
    });
    // Guards against a table that shrinks or is skipped, which would otherwise pass without having
    // tested much.
    EXPECT_GT(files, 800);
}

TEST_F(PngTest, ReadsFilesMadeByImageMagick)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick absent";
    Picture pic = writePamSource(tmp.path("src.pam"), 37, 21);
    // deep marks 16-bit files, compared with the source itself; alpha tells whether the options
    // keep the alpha channel.
    struct Case {
        const char* opts;
        bool deep;
        bool alpha;
    };
    const Case cases[] = {{"-depth 16", true, true}, {"-depth 8", false, true}, {"-alpha off -depth 8", false, false},
                          {"-alpha off -depth 16 -interlace PNG", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opts);
        std::string p = tmp.path("m.png");
        PictureSink sink;
        // A fatal failure inside the helper leaves just the helper, so this wrapper is needed to
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(loadConverted(png, tmp.path("src.pam"), c.opts, p, sink));
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(magickRead(p, pic.width, pic.height, rgba));
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                const RGB64_t& q = pic.at64(x, y);
                const RGB32_t& g = sink.pic.at(x, y);
                if (c.deep) {
                    const RGB64_t& h = sink.pic.at64(x, y);
                    ASSERT_EQ(q.r, h.r);
                    ASSERT_EQ(q.b, h.b);
                    // With alpha turned off the file has no alpha channel, and the pixels must
                    // read as fully opaque.
                    ASSERT_EQ(c.alpha ? q.a : 0xFFFF, h.a);
                } else {
                    // The 8-bit file's own samples, as ImageMagick reads them back.
                    const uint8_t* m = &rgba[(size_t(y) * pic.width + x) * 4];
                    ASSERT_EQ(m[0], g.r) << x << "," << y;
                    ASSERT_EQ(m[1], g.g);
                    ASSERT_EQ(m[2], g.b);
                    ASSERT_EQ(m[3], g.a);
                }
            }
    }
}

TEST_F(PngTest, DiskFullKeepsTheOldFile)
{
    expectDiskFullKeepsTheOldFile(png, "png", makePicture(120, 90, false, false, 3));
}

TEST_F(PngTest, InterlacedImageBeyondTheBlockLimitIsRefused)
{
    // 2,000 x 2,000 RGBA at 16 bits is 32 MB held whole.
    std::vector<uint8_t> f = pngSignature();
    // 0x07D0 is 2000 for both sides, followed by depth 16, colour type 6 and, as the last byte,
    // interlace on.
    appendChunk(f, "IHDR", {0, 0, 0x07, 0xD0, 0, 0, 0x07, 0xD0, 16, 6, 0, 0, 1});
    appendChunk(f, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    appendChunk(f, "IEND", {});
    writeBytes(tmp.path("big.png"), f);
    // The limit is 16,777,216 bytes, about half of the 2000 * 2000 * 8 = 32,000,000 that the image
    // needs.
    BlockLimit limit(16 << 20);
    PictureSink sink;
    EXPECT_EQ(kErrMemory, load(tmp.path("big.png"), sink));
}

// A chunk that claims nearly 2 GB in a file of a few dozen bytes is refused
// without libpng buffering what the length claims, whichever chunk it is.
TEST_F(PngTest, HugeChunkLengthInAShortFileIsRefusedCheaply)
{
    // Known ancillary chunks, then two made-up names. A small first letter marks a chunk as
    // ancillary, which a reader may skip, so an unknown name alone is no reason to refuse the
    // file.
    const char* const types[] = {"bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP", "iTXt", "pCAL", "pHYs", "sBIT",
                                 "sCAL", "sPLT", "sRGB", "sTER", "tEXt", "tIME", "tRNS", "zTXt", "juNK", "juNk"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        std::vector<uint8_t> f = pngSignature();
        appendChunk(f, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
        // 2,147,483,392 is just under the 2^31 - 1 that PNG allows, so the length is legal by
        // itself and is wrong only for a file this short. Just 16 bytes follow it.
        putBe32(f, 0x7FFFFF00u);
        f.insert(f.end(), type, type + 4);
        f.insert(f.end(), 16, uint8_t('x'));
        writeBytes(tmp.path("huge.png"), f);
        PictureSink sink;
        // Made after the file is written, so the test's own buffers are not counted, and right
        // before the load it measures.
        LargestAllocation watch;
        EXPECT_EQ(kErrUnsupported, load(tmp.path("huge.png"), sink));
        EXPECT_LT(watch.bytes(), size_t(1) << 20);
    }
}

// Ancillary chunks the reader skips may still be large when the file holds them.
TEST_F(PngTest, LargeSkippedChunksStillLoad)
{
    PngSpec s = spec(2, 8, 3, 2, 11);
    ASSERT_TRUE(writePngFile(tmp.path("small.png"), s));
    const auto good = readBytes(tmp.path("small.png"));
    for (const char* type : {"tEXt", "iCCP", "eXIf", "juNK"}) {
        SCOPED_TRACE(type);
        std::vector<uint8_t> data(3 << 20, uint8_t('x'));
        // tEXt and iCCP begin with a name ended by a zero byte, so this gives them the one-letter
        // name x.
        data[1] = 0;
        std::vector<uint8_t> f(good.begin(), good.begin() + 33);
        appendChunk(f, type, data);
        // The chunk of 3 MB goes between IHDR and the rest of the file, so the reader has to get
        // past it to reach the image data.
        f.insert(f.end(), good.begin() + 33, good.end());
        writeBytes(tmp.path("big.png"), f);
        PictureSink sink;
        ASSERT_EQ(0, load(tmp.path("big.png"), sink));
        expectAsSpec(s, sink.pic);
    }
}

#ifdef TV_PNG_CRASHERS
// libpng's own damaged files (kept in the PNG fuzz corpus) are refused
// without any allocation near what their chunk lengths claim.
TEST_F(PngTest, LibpngCrasherFilesAreRefusedCheaply)
{
    namespace fs = std::filesystem;
    int seen = 0;
    for (const auto& e : fs::directory_iterator(TV_PNG_CRASHERS)) {
        const std::string name = e.path().filename().string();
        // Other corpus files are passed over; the prefix must stand at the very start of the name.
        if (name.rfind("libpng-crasher-", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        ++seen;
        writeBytes(tmp.path("c.png"), readBytes(e.path().string()));
        PictureSink sink;
        LargestAllocation watch;
        // Empty ancillary chunks are legal: that file is a sound image.
        const bool sound = name.find("empty_ancillary") != std::string::npos;
        // Compares two truths: a sound file must load with 0, and the others must fail, with
        // whatever error code.
        EXPECT_EQ(sound, 0 == load(tmp.path("c.png"), sink));
        EXPECT_LT(watch.bytes(), size_t(32) << 20);
    }
    // A corpus folder with few or no matching files would otherwise let the test pass without
    // checking anything.
    EXPECT_GE(seen, 20);
}
#endif

} // namespace png_io_test
