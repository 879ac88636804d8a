#pragma once
// Shared pieces of the codec tests: pixel parties in memory, temporary
// files, and ImageMagick as the independent reader and writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "imagelib/core/Dither.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/core/tests/ErrorOf.h"
#include "imagelib/formats/testing/SaveStart.h"

namespace codectest {

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& b)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A fresh folder per test, removed afterwards.
struct TempDir {
    std::filesystem::path dir;
    TempDir()
    {
        static int n = 0;
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("tvcodec_" + std::to_string(rd()) + "_" + std::to_string(++n));
        std::filesystem::create_directories(dir);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// A picture in memory; 16-bit samples when deep.
struct Picture {
    int width = 0;
    int height = 0;
    bool deep = false;
    bool alpha = false;
    std::vector<RGB32_t> px;
    std::vector<RGB64_t> px64;
    int xDpi = 0;
    int yDpi = 0;

    Picture() = default;
    Picture(int w, int h, bool d = false, bool a = false) : width(w), height(h), deep(d), alpha(a)
    {
        px.assign(size_t(w) * size_t(h), RGB32_t{0, 0, 0, 255});
        if (deep)
            px64.assign(size_t(w) * size_t(h), RGB64_t{0, 0, 0, 65535});
    }
    RGB32_t& at(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
    const RGB32_t& at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
    RGB64_t& at64(int x, int y) { return px64[size_t(y) * size_t(width) + size_t(x)]; }
};

// Random test content with some structure so that compressors see runs.
inline Picture makePicture(int w, int h, bool deep, bool alpha, unsigned seed)
{
    Picture p(w, h, deep, alpha);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = rng();
            bool run = (x / 7 + y / 5) % 3 == 0;
            RGB64_t q{uint16_t(run ? 1000 * (y % 50) : v), uint16_t(run ? 777 * (x % 80) : v >> 16),
                      uint16_t(run ? 12345 : v >> 8), uint16_t(alpha ? (rng() & 0xFFFF) : 65535)};
            if (alpha && (x + y) % 9 == 0)
                q.a = 0;
            if (alpha && (x + y) % 9 == 1)
                q.a = 65535;
            if (deep)
                p.at64(x, y) = q;
            p.at(x, y) = RGB32_t{uint8_t(q.b >> 8), uint8_t(q.g >> 8), uint8_t(q.r >> 8), uint8_t(q.a >> 8)};
        }
    return p;
}

// The sizes of the save round-trip tables: a single pixel, lines either way
// across the row, strip and buffer boundaries of the writers, squares and a
// short wide band.
struct TableSize {
    int w, h;
};
inline std::vector<TableSize> roundTripSizes()
{
    std::vector<TableSize> s = {{1, 1}};
    for (int n : {2, 63, 64, 65, 255, 256, 257, 1000, 4097}) {
        s.push_back({1, n});
        s.push_back({n, 1});
    }
    for (TableSize q : {TableSize{64, 64}, TableSize{65, 65}, TableSize{1000, 3}})
        s.push_back(q);
    return s;
}

// Contents of the round-trip pictures: ramps and runs that compressors
// shrink to almost nothing, noise they cannot shrink, and few colours that
// every palette holds exactly (all on the web cube).
enum class Fill { GreyRamp, Gradient, Noise, FewColours };

inline const char* fillName(Fill f)
{
    switch (f) {
    case Fill::GreyRamp: return "grey ramp";
    case Fill::Gradient: return "gradient";
    case Fill::Noise: return "noise";
    default: return "few colours";
    }
}

// Deep pictures carry each 8-bit value v as v * 257, so that any reduction
// to 8 bits gives v. With alpha, clear, partly clear and opaque pixels mix.
inline Picture fillPicture(Fill f, int w, int h, bool deep, bool alpha, unsigned seed = 5)
{
    static const uint8_t kCube[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
    Picture p(w, h, deep, alpha);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t r = 0, g = 0, b = 0, a = 255;
            switch (f) {
            case Fill::GreyRamp:
                r = g = b = uint8_t(x + y);
                break;
            case Fill::Gradient:
                r = uint8_t(int64_t(x) * 255 / std::max(w - 1, 1));
                g = uint8_t(int64_t(y) * 255 / std::max(h - 1, 1));
                b = uint8_t((x + 2 * y) * 7);
                break;
            case Fill::Noise: {
                uint32_t v = rng();
                r = uint8_t(v);
                g = uint8_t(v >> 8);
                b = uint8_t(v >> 16);
                break;
            }
            case Fill::FewColours: {
                int k = (x / 3 + y * 5 + (x ^ y) % 3) % 16;
                r = kCube[k % 6];
                g = kCube[(k / 2) % 6];
                b = kCube[(k * 5 + 1) % 6];
                break;
            }
            }
            if (alpha)
                a = (x + y) % 5 == 0 ? 0 : (x * 3 + y) % 7 == 0 ? uint8_t(128 + (x & 63)) : 255;
            p.at(x, y) = RGB32_t{b, g, r, a};
            if (deep)
                p.at64(x, y) = RGB64_t{uint16_t(b * 257), uint16_t(g * 257), uint16_t(r * 257), uint16_t(a * 257)};
        }
    return p;
}

// A source picture and colour choice of the round-trip tables.
struct SaveKind {
    int colours;   // row of the save page's colour list
    int dither;
    Fill fill;
    bool deep;
    bool alpha;
    bool everySize;   // else only at the few sizes of fewSize

    // A save record back at its defaults with this kind's colour and dither.
    template <class SaveInfo> void choose(SaveInfo& o) const
    {
        o = SaveInfo();
        o.palette.colourChoice = colours;
        o.palette.ditherChoice = dither;
    }
};

// Full colour with ramps, runs and noise (with alpha for the formats that
// keep it) and the small adaptive palette with either dither run at every
// size; the other palettes build a colour table per save and take pictures
// they hold exactly, at a few sizes.
inline std::vector<SaveKind> saveKinds(bool withAlpha)
{
    std::vector<SaveKind> k;
    for (Fill f : {Fill::GreyRamp, Fill::Gradient, Fill::Noise})
        for (bool alpha : {false, true})
            if (!alpha || withAlpha)
                k.push_back({0, 0, f, f == Fill::GreyRamp, alpha, true});
    for (int dither : {0, 1})
        k.push_back({1, dither, Fill::FewColours, false, false, true});
    for (int row : {5, 6, 7, 8})
        k.push_back({row, 1, row == 8 ? Fill::GreyRamp : Fill::FewColours, false, false, false});
    return k;
}

inline bool fewSize(TableSize s) { return s.w * s.h == 1 || s.w == 4097 || s.h == 4097 || s.w == 65; }

// Calls f(size, kind, picture) for each case of the round-trip table,
// stopping at the first fatal failure.
template <class F> void forEachRoundTrip(bool withAlpha, F&& f)
{
    for (TableSize sz : roundTripSizes())
        for (const SaveKind& k : saveKinds(withAlpha)) {
            if (!k.everySize && !fewSize(sz))
                continue;
            f(sz, k, fillPicture(k.fill, sz.w, sz.h, k.deep, k.alpha));
            if (testing::Test::HasFatalFailure())
                return;
        }
}

inline std::string describe(TableSize s, const SaveKind& k)
{
    return std::to_string(s.w) + "x" + std::to_string(s.h) + " " + fillName(k.fill) + (k.deep ? " deep" : "") +
           (k.alpha ? " alpha" : "") + ", colours " + std::to_string(k.colours) + ", dither " +
           std::to_string(k.dither);
}

// What a full-colour save keeps of a source pixel: clear pixels come back
// white and clear; alpha stays only when some pixel is not opaque.
inline RGB32_t keptPixel(const Picture& src, int x, int y)
{
    RGB32_t c = src.at(x, y);
    return c.a == 0 ? RGB32_t{255, 255, 255, 0} : c;
}

// Every pixel of got equals the writer's view of want; stops at the first
// difference.
inline testing::AssertionResult samePixels(const Picture& want, const Picture& got, bool keepAlpha)
{
    if (want.width != got.width || want.height != got.height)
        return testing::AssertionFailure() << "size " << got.width << "x" << got.height;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            RGB32_t w = keepAlpha ? keptPixel(want, x, y) : want.at(x, y);
            if (!keepAlpha)
                w.a = 255;
            if (w.word() != got.at(x, y).word())
                return testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << got.at(x, y).word()
                                                   << " for " << w.word();
        }
    return testing::AssertionSuccess();
}

inline bool anyNotOpaque(const Picture& p)
{
    for (const RGB32_t& c : p.px)
        if (c.a != 255)
            return true;
    return false;
}

// A small BMP reader of its own for the BMP round trips: uncompressed files
// with the 40-byte header, 1, 4, 8, 24 or 32 bits, either row order.
inline testing::AssertionResult decodeBmp(const std::vector<uint8_t>& f, Picture& out)
{
    auto u16 = [&](size_t o) { return uint32_t(f[o]) | uint32_t(f[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M')
        return testing::AssertionFailure() << "no BMP header";
    const uint32_t offset = u32(10), headerSize = u32(14), compression = u32(30);
    const int32_t w = int32_t(u32(18)), rawH = int32_t(u32(22));
    const uint32_t bits = u16(28);
    if (headerSize != 40 || compression != 0 || u16(26) != 1 || w < 1 || rawH == 0)
        return testing::AssertionFailure() << "header " << headerSize << " compression " << compression;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return testing::AssertionFailure() << "bits " << bits;
    const int32_t h = rawH < 0 ? -rawH : rawH;
    uint32_t entries = u32(46);
    if (bits <= 8 && entries == 0)
        entries = 1u << bits;
    const size_t pal = 14 + size_t(headerSize);
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    if (pal + size_t(entries) * 4 > offset || offset + stride * size_t(h) > f.size())
        return testing::AssertionFailure() << "file too short: " << f.size();
    out = Picture(w, h);
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* s = &f[offset + stride * size_t(row)];
        const int y = rawH < 0 ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            if (bits >= 24) {
                const uint8_t* q = s + size_t(x) * (bits / 8);
                out.at(x, y) = RGB32_t{q[0], q[1], q[2], 255};
                continue;
            }
            const size_t bit = size_t(x) * bits;
            const uint32_t i = (s[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (i >= entries)
                return testing::AssertionFailure() << "index " << i << " of " << entries;
            const uint8_t* e = &f[pal + 4 * size_t(i)];
            out.at(x, y) = RGB32_t{e[0], e[1], e[2], 255};
        }
    }
    return testing::AssertionSuccess();
}

// A red and a purple block on a clear background: palette saves with error
// diffusion must give both colours back exactly.
inline Picture blocksOnClear()
{
    Picture p(16, 8, false, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            p.at(x, y) = x >= 2 && x < 6   ? RGB32_t{0, 0, 255, 255}
                         : x >= 9 && x < 13 ? RGB32_t{0x81, 0x00, 0x7E, 255}
                                            : RGB32_t{0, 0, 0, 0};
    return p;
}

// Each opaque pixel of the picture comes back as it was, each clear one clear.
inline void expectOpaqueKept(const Picture& want, const Picture& got)
{
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const RGB32_t w = want.at(x, y);
            if (w.a == 0)
                ASSERT_EQ(0, got.at(x, y).a) << x << "," << y;
            else
                ASSERT_EQ(w.word(), got.at(x, y).word()) << x << "," << y;
        }
}

// Sends a picture to a writer.
struct PictureSource : iPIXIO {
    const Picture& pic;
    explicit PictureSource(const Picture& p) : pic(p) {}
    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 65536;
        c.maxSampleBits = pic.deep ? 16 : 8;
        return 1;
    }
    int getImage(int, ImgInfo_t& i) override
    {
        i.imageCount = 1;
        i.subImages = 1;
        i.totalRows = pic.height;
        return 1;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p.width = pic.width;
        p.height = pic.height;
        p.format = kPixTrue;
        p.sampleBits = pic.deep ? 16 : 8;
        p.samples = pic.alpha ? 4 : 3;
        p.pixBit = p.sampleBits * p.samples;
        p.hasAlpha = pic.alpha ? 1 : 0;
        p.xDpi = pic.xDpi;
        p.yDpi = pic.yDpi;
        p.place = Rect{0, 0, pic.width, pic.height};
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        if (count < 1)
            return count;
        for (int i = 0; i < count; ++i)
            buf[i] = pic.at(x + i, y);
        flags = pic.alpha ? 0 : kRunOpaque;
        return count;
    }
    int getPix(int x, int y, int count, RGB64_t* buf, int& flags) override
    {
        if (!pic.deep)
            return -1;
        if (count < 1)
            return count;
        for (int i = 0; i < count; ++i)
            buf[i] = pic.px64[size_t(y) * size_t(pic.width) + size_t(x + i)];
        flags = pic.alpha ? 0 : kRunOpaque;
        return count;
    }
};

// Receives a picture from a reader as 32-bit (or 64-bit) pixels.
struct PictureSink : iPIXIO, iUI {
    Picture pic;
    PixInfo_t got;
    bool want64 = false;
    int stopAfter = -1;   // poll answers stop after this many polls
    int polls = 0;
    int lostImages = 0;   // images the reader filled in where the file ended
    std::vector<int> progressValues;

    int caps(PixCaps_t& c) override
    {
        c.maxWidth = c.maxHeight = 65536;
        c.maxSampleBits = want64 ? 16 : 8;
        return 1;
    }
    int setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int) override
    {
        got = proposed;
        bool deep = want64 && proposed.sampleBits == 16;
        // Pictures the tests never look at in full are not held.
        if (int64_t(proposed.width) * proposed.height > (int64_t(1) << 24))
            pic = Picture();
        else
            pic = Picture(proposed.width, proposed.height, deep, proposed.hasAlpha != 0);
        pic.xDpi = proposed.xDpi;
        pic.yDpi = proposed.yDpi;
        proposed.format = kPixTrue;
        proposed.sampleBits = deep ? 16 : 8;
        proposed.samples = 4;
        proposed.pixBit = proposed.sampleBits * 4;
        return 1;
    }
    int putPix(int x, int y, int count, const RGB32_t* buf, int) override
    {
        if (count < 1)
            return count;
        for (int i = 0; i < count; ++i)
            if (x + i >= 0 && x + i < pic.width && y >= 0 && y < pic.height)
                pic.at(x + i, y) = buf[i];
        return count;
    }
    int putPix(int x, int y, int count, const RGB64_t* buf, int) override
    {
        if (!pic.deep)
            return -1;
        if (count < 1)
            return count;
        for (int i = 0; i < count; ++i)
            if (x + i >= 0 && x + i < pic.width && y >= 0 && y < pic.height) {
                pic.at64(x + i, y) = buf[i];
                pic.at(x + i, y) = RGB32_t{uint8_t(buf[i].b >> 8), uint8_t(buf[i].g >> 8), uint8_t(buf[i].r >> 8),
                                           uint8_t(buf[i].a >> 8)};
            }
        return count;
    }
    iUI* ui() override { return this; }
    int noteLostData(int) override
    {
        ++lostImages;
        return 1;
    }
    int progress(int percent) override
    {
        progressValues.push_back(percent);
        return poll();
    }
    int poll() override
    {
        ++polls;
        return stopAfter < 0 || polls <= stopAfter ? 1 : 0;
    }
};

inline ImageLIB::FileIO formatsOf(iIMGIO*& h) { return ImageLIB::FileIO{1, &h}; }

// Loads through the dispatcher with the given handler as the only format.
inline int loadWith(iIMGIO* h, const std::string& path, PictureSink& sink)
{
    ImageLIB lib;
    return lib.load(path.c_str(), sink, formatsOf(h), 0);
}

inline int saveWith(iIMGIO* h, const std::string& path, const Picture& pic)
{
    ImageLIB lib;
    PictureSource src(pic);
    return lib.save(path.c_str(), src, formatsOf(h), 0);
}

using tarvtest::errorOf;

// One format's handler tests: a folder of their own, the handler as its
// class, and loads through it alone.
template <class IO, iIMGIO* (*Format)()>
class HandlerTest : public testing::Test {
protected:
    IO& io() { return *handler_; }
    int load(const std::string& p, PictureSink& sink)
    {
        return errorOf([&] { loadWith(handler_, p, sink); });
    }

    // Loads p into sink; its size and every pixel's colour word must be
    // as given.
    template <class Want>
    void expectWords(const std::string& p, PictureSink& sink, int w, int h, Want&& want)
    {
        ASSERT_EQ(0, load(p, sink));
        ASSERT_EQ(w, sink.pic.width);
        ASSERT_EQ(h, sink.pic.height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(want(x, y), sink.pic.at(x, y).word()) << x << "," << y;
    }

    TempDir tmp;

private:
    IO* handler_ = static_cast<IO*>(Format());
};

// blocksOnClear() saved through the handler with its current options and
// loaded back keeps its opaque colours and its clear pixels.
inline void expectSaveKeepsBlocks(iIMGIO* h, const std::string& path)
{
    const Picture pic = blocksOnClear();
    ASSERT_EQ(0, errorOf([&] { saveWith(h, path, pic); }));
    PictureSink sink;
    ASSERT_EQ(0, errorOf([&] { loadWith(h, path, sink); }));
    expectOpaqueKept(pic, sink.pic);
}

// Writes palette indices of a picture of prop's size straight through a
// handler's pixel side: the palette goes into the format the handler chose
// for prop. Returns the file's bytes.
inline std::vector<uint8_t> writeIndices(iIMGIO* h, const std::string& path, PixInfo_t prop,
                                         const std::vector<uint8_t>& idx, const std::vector<RGB32_t>& pal, int trans)
{
    ImgFileInfo_t info = tvtest::infoFor(path);
    PixCaps_t caps;
    EXPECT_EQ(1, h->open(info, caps, nullptr, 1, nullptr));
    iPIXIO* p = h->pixio();
    const int w = prop.width, rows = prop.height;
    p->setFormat(0, ImgInfo_t(w, rows), prop, prop, 1);
    EXPECT_EQ(kPixIndexed, prop.format);
    PalInfo_t& pi = *prop.palette;
    pi.count = int(pal.size());
    std::copy(pal.begin(), pal.end(), pi.entries);
    pi.transIndex = trans;
    p->begin(0);
    for (int y = 0; y < rows; ++y)
        EXPECT_EQ(w, p->putPix(0, y, 0, w, idx.data() + size_t(y) * w, 0));
    p->end(0);
    h->close();
    return readBytes(path);
}

// A damaged variant of a good file and the error its load ends with.
struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
};

// A deep picture as a 16-bit RGBA PAM file: the common source the
// ImageMagick tests convert from.
inline void writePam64(const std::string& path, const Picture& pic)
{
    const std::string head = "P7\nWIDTH " + std::to_string(pic.width) + "\nHEIGHT " + std::to_string(pic.height) +
                             "\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> pam(head.begin(), head.end());
    for (const RGB64_t& q : pic.px64)
        for (uint16_t v : {q.r, q.g, q.b, q.a}) {
            pam.push_back(uint8_t(v >> 8));
            pam.push_back(uint8_t(v));
        }
    writeBytes(path, pam);
}

// ImageMagick, when the machine has it (never under Wine).
inline bool haveMagick()
{
#if defined(_WIN32)
    return false;
#else
    static int have = -1;
    if (have < 0)
        have = std::system("convert -version >/dev/null 2>&1") == 0 ? 1 : 0;
    return have == 1;
#endif
}

inline int run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// ImageMagick's convert from src to dst with the given options; 0 when it
// succeeded.
inline int magickConvert(const std::string& src, const std::string& opts, const std::string& dst)
{
    return run("convert '" + src + "' " + opts + " '" + dst + "'");
}

// A deep picture with alpha written as the PAM the ImageMagick tests
// convert from.
inline Picture writePamSource(const std::string& path, int w, int h)
{
    Picture pic = makePicture(w, h, true, true, 4);
    writePam64(path, pic);
    return pic;
}

// The source src converted by ImageMagick with opts into p and loaded back
// through h, 16-bit samples kept where the file has them.
inline void loadConverted(iIMGIO* h, const std::string& src, const std::string& opts, const std::string& p,
                          PictureSink& sink)
{
    ASSERT_EQ(0, magickConvert(src, opts, p));
    sink.want64 = true;
    ASSERT_EQ(0, errorOf([&] { loadWith(h, p, sink); }));
}

// Reads any file ImageMagick knows as 8-bit RGBA rows.
inline bool magickRead(const std::string& path, int w, int h, std::vector<uint8_t>& rgba)
{
    std::string out = path + ".rgba";
    if (run("convert '" + path + "[0]' -depth 8 rgba:'" + out + "'") != 0)
        return false;
    rgba = readBytes(out);
    std::remove(out.c_str());
    return rgba.size() == size_t(w) * size_t(h) * 4;
}

// Lowers the library's block limit while it lives.
struct BlockLimit {
    int64_t old;
    explicit BlockLimit(int64_t bytes) : old(tarv::maxBlock()) { tarv::setMaxBlock(bytes); }
    ~BlockLimit() { tarv::setMaxBlock(old); }
};

// A save that runs out of disk space fails with 2005 and leaves the file
// it would have replaced as it was; with space it replaces it.
inline void expectDiskFullKeepsTheOldFile(iIMGIO* h, const char* ext, const Picture& pic)
{
    MemFS fs;
    tarv::StreamFactory old = tarv::setStreamFactory([&fs] { return std::make_unique<MemIO>(fs); });
    const std::string name = std::string("disk.") + ext;
    const std::vector<uint8_t> before = {1, 2, 3};
    fs.put(name, before);
    fs.setWriteLimit(100);
    EXPECT_EQ(kErrDiskFull, errorOf([&] { saveWith(h, name, pic); }));
    std::vector<uint8_t> after;
    EXPECT_TRUE(fs.get(name, after));
    EXPECT_EQ(before, after);
    fs.setWriteLimit(-1);
    EXPECT_EQ(0, errorOf([&] { saveWith(h, name, pic); }));
    EXPECT_TRUE(fs.get(name, after));
    EXPECT_GT(after.size(), 100u);
    tarv::setStreamFactory(old);
}

// A reader opened by hand on a file and begun at image 0, for tests that
// drive getPix themselves; closed when it goes.
struct ReaderByHand {
    iIMGIO* h;
    bool opened = false;
    bool begun = false;
    ReaderByHand(iIMGIO* handler, iPIXIO& io, const std::string& path, const PixCaps_t& caps = PixCaps_t())
        : h(handler)
    {
        ImgFileInfo_t info;
        std::snprintf(info.file.name, sizeof info.file.name, "%s", path.c_str());
        info.file.size = int64_t(readBytes(path).size());
        if (h->readHeader(path.c_str(), info, 0) != 1)
            return;
        opened = h->open(info, caps, nullptr, 0, nullptr) == 1;
        if (!opened)
            return;
        ImgInfo_t img;
        PixInfo_t pix;
        io.getImage(0, img);
        io.getFormat(0, 0, pix);
        begun = io.begin(0) == 1;
    }
    ~ReaderByHand()
    {
        if (opened)
            h->close();
    }
};

struct Run {
    int x, y, count;
};

// Each run gives the image's pixels inside it (want (x, y)) and clear
// pixels outside an image of the given width.
template <class Want> void expectRuns(iPIXIO& io, std::initializer_list<Run> runs, int width, Want want)
{
    for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " +" << r.count);
        std::vector<RGB32_t> buf(size_t(r.count), RGB32_t{1, 2, 3, 4});
        int flags = -1;
        ASSERT_EQ(r.count, io.getPix(r.x, r.y, r.count, buf.data(), flags));
        for (int i = 0; i < r.count; ++i) {
            const int x = r.x + i;
            const uint32_t expected = x < 0 || x >= width ? 0x00FFFFFFu : want(x, r.y);
            ASSERT_EQ(expected, buf[size_t(i)].word()) << i;
        }
    }
}

} // namespace codectest
