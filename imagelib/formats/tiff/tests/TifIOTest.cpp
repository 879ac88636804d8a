/*
 * Checks the TIFF handler's loads and saves against what libtiff writes and reads. For loads, spec
 * makes random samples, writeTiff puts them into a file and expected works out from the same
 * samples the pixel that the handler must deliver. For saves, the handler writes a picture and the
 * file is examined through libtiff's tags, decoded by decodeWithLibtiff or loaded again. Save
 * options live in the handler's record, which tests change directly, so the fixture resets it
 * after each test. Comparisons with ImageMagick run only where it is installed.
 */
#include "imagelib/formats/tiff/TifIO.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/tests/ResourceBuilder.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/testing/CodecTestKit.h"

using namespace codectest;
using TIF_FILE::TifIO;

namespace tif_io_test {

// A TIFF made by libtiff directly. Samples are given per pixel and channel
// at the file's bit depth.
struct TifSpec {
    int w = 9, h = 7, bps = 8, spp = 3, photo = PHOTOMETRIC_RGB;
    int compression = COMPRESSION_NONE;
    int64_t rowsPerStrip = -1;   // -1: tag absent
    int tile = 0;                // tile side, 0: strips
    bool bigEndian = false;
    int extra = -1;              // ExtraSamples value, -1: none
    std::vector<uint16_t> samples;
    std::vector<uint16_t> map;   // 3 x 2^bps colour map values
    std::vector<uint8_t> photoshop;
};

// Packs the samples into complete rows first, then hands these to libtiff as tiles or scanlines.
// The caller must supply w * h * spp samples, since the count is not checked here. Answers false
// if the file cannot be opened or if one of the writes fails.
bool writeTiff(const std::string& path, const TifSpec& s)
{
    // The letter after w forces the file's byte order: b for big-endian, l for little-endian.
    // Sample buffers stay in the machine's own order, and libtiff swaps 16-bit values where
    // needed.
    TIFF* t = TIFFOpen(path.c_str(), s.bigEndian ? "wb" : "wl");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(s.w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(s.h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(s.bps));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(s.spp));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(s.photo));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(s.compression));
    if (s.extra >= 0) {
        uint16_t e = uint16_t(s.extra);
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), &e);
    }
    if (!s.map.empty()) {
        // The map holds all reds, then all greens, then all blues, and libtiff wants a pointer to
        // each part. It reads 2^bps entries from each, so BitsPerSample must already be set.
        size_t n = s.map.size() / 3;
        TIFFSetField(t, TIFFTAG_COLORMAP, s.map.data(), s.map.data() + n, s.map.data() + 2 * n);
    }
    if (!s.photoshop.empty())
        TIFFSetField(t, TIFFTAG_PHOTOSHOP, uint32_t(s.photoshop.size()), s.photoshop.data());
    // Each row is padded to a whole byte: 21 pixels of 1 bit take (21 + 7) / 8 = 3 bytes.
    const int64_t rowBytes = (int64_t(s.w) * s.bps * s.spp + 7) / 8;
    std::vector<uint8_t> rows(size_t(rowBytes) * s.h, 0);
    for (int y = 0; y < s.h; ++y)
        for (int i = 0; i < s.w * s.spp; ++i) {
            uint16_t v = s.samples[size_t(y) * s.w * s.spp + i];
            uint8_t* r = &rows[size_t(y) * rowBytes];
            // Samples below 8 bits are packed from the high bit down. At 2 bits, sample 5 goes
            // into byte 10 / 8 = 1, shifted left by 8 - 2 - 2 = 4. The OR relies on the rows
            // starting as zeros and on values that fit in bps bits.
            if (s.bps == 16)
                std::memcpy(r + 2 * i, &v, 2);
            else if (s.bps == 8)
                r[i] = uint8_t(v);
            else
                r[size_t(i) * s.bps / 8] |= uint8_t(v << (8 - s.bps - (size_t(i) * s.bps) % 8));
        }
    bool ok = true;
    if (s.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(s.tile));
        TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(s.tile));
        const int64_t tileRow = (int64_t(s.tile) * s.bps * s.spp + 7) / 8;
        std::vector<uint8_t> tile(size_t(tileRow) * s.tile);
        for (int ty = 0; ty < s.h; ty += s.tile)
            for (int tx = 0; tx < s.w; tx += s.tile) {
                // The buffer is reused, and tiles on the right and bottom edges are only partly
                // covered by the image. Clearing it keeps the previous tile's pixels out of the
                // padding.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = 0; y < s.tile && ty + y < s.h; ++y) {
                    int64_t cols = std::min(s.tile, s.w - tx);
                    // TIFF tile sides are multiples of 16, so a tile starts on a whole byte even
                    // at 1 bit per sample. At the right edge only the columns inside the image are
                    // copied: width 45 with tiles of 32 leaves 13 for the second tile.
                    std::memcpy(&tile[size_t(y * tileRow)], &rows[size_t((ty + y) * rowBytes + tx * s.bps * s.spp / 8)],
                                size_t((cols * s.bps * s.spp + 7) / 8));
                }
                // A failure is remembered while the loop goes on, so one bad tile makes the whole
                // result false.
                ok &= TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) >= 0;
            }
    } else {
        if (s.rowsPerStrip >= 0)
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(s.rowsPerStrip));
        for (int y = 0; y < s.h; ++y)
            ok &= TIFFWriteScanline(t, &rows[size_t(y) * rowBytes], uint32_t(y), 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

// Makes an uncompressed little-endian image in strips; tests then change single fields. The same
// seed gives the same samples, so a failure can be repeated.
TifSpec spec(int photo, int bps, int spp, int w, int h, unsigned seed)
{
    TifSpec s;
    s.photo = photo;
    s.bps = bps;
    s.spp = spp;
    s.w = w;
    s.h = h;
    std::mt19937 rng(seed);
    // The largest value has all bps bits set, so it also serves as the mask for the random
    // numbers: 4 bits give 15.
    int max = bps == 16 ? 65535 : (1 << bps) - 1;
    s.samples.resize(size_t(w) * h * spp);
    for (auto& v : s.samples)
        v = uint16_t(rng() & uint32_t(max));
    if (photo == PHOTOMETRIC_PALETTE) {
        int n = 1 << bps;
        s.map.resize(size_t(3 * n));
        // Entry 1 is already 40503, above 255, so expected treats each map made here as a 16-bit
        // one.
        for (int i = 0; i < 3 * n; ++i)
            s.map[size_t(i)] = uint16_t((i * 40503u) & 0xFFFF);
    }
    return s;
}

// Works out the pixel as one word, with alpha in the top byte, then red, green and blue. The
// branches mirror the photometric kinds, and palette and plain grey pixels are opaque.
uint32_t expected(const TifSpec& s, int x, int y)
{
    const uint16_t* v = &s.samples[(size_t(y) * s.w + x) * s.spp];
    // A 16-bit sample is reduced to its high byte without rounding: 0x12FF becomes 0x12.
    auto to8 = [&](int a) { return uint32_t(s.bps == 16 ? a >> 8 : a); };
    if (s.photo == PHOTOMETRIC_PALETTE) {
        size_t n = s.map.size() / 3;
        // One entry above 255 makes the whole map 16-bit. It is then scaled with truncation, so
        // 40503 gives 157. If no entry is above 255, the values are taken as 8-bit and used
        // unchanged.
        bool wide = false;
        for (uint16_t m : s.map)
            wide |= m > 255;
        auto c = [&](uint16_t m) { return uint32_t(wide ? m * 255u / 65535u : m); };
        return 0xFF000000u | c(s.map[v[0]]) << 16 | c(s.map[n + v[0]]) << 8 | c(s.map[2 * n + v[0]]);
    }
    if (s.photo == PHOTOMETRIC_RGB) {
        uint32_t a = s.spp == 4 ? to8(v[3]) : 255;
        uint32_t r = to8(v[0]), g = to8(v[1]), b = to8(v[2]);
        // Associated alpha means that the colours were already multiplied by alpha, so it is
        // divided out again: 50 at alpha 100 gives 127. The limit of 255 covers a colour larger
        // than its alpha. Zero alpha cannot be divided by, and such pixels become transparent
        // white.
        if (s.extra == EXTRASAMPLE_ASSOCALPHA) {
            if (a == 0)
                return 0x00FFFFFFu;
            r = std::min(255u, r * 255 / a);
            g = std::min(255u, g * 255 / a);
            b = std::min(255u, b * 255 / a);
        }
        return a << 24 | r << 16 | g << 8 | b;
    }
    uint32_t g;
    // Low depths are stretched to the full range, so 5 of 15 at 4 bits gives 85. Where zero means
    // white, the index is inverted before scaling: 0 at 1 bit gives 255.
    if (s.bps <= 8 && s.spp == 1) {
        int n = (1 << s.bps) - 1;
        int i = s.photo == PHOTOMETRIC_MINISWHITE ? n - v[0] : v[0];
        g = uint32_t(i * 255 / n);
    } else {
        // Inverting after the reduction to 8 bits gives the same result as inverting the 16-bit
        // value first, because the high byte of 65535 - v is 255 minus the high byte of v.
        g = to8(v[0]);
        if (s.photo == PHOTOMETRIC_MINISWHITE)
            g = 255 - g;
    }
    uint32_t a = s.spp == 2 ? to8(v[1]) : 255;
    // The multiplication copies the grey into all three colour bytes: 0x55 becomes 0x555555.
    return a << 24 | g * 0x010101u;
}

// Error callback for libtiff, which passes back as user the string registered in
// decodeWithLibtiff. Messages longer than 511 characters are cut. Returning 1 marks the message as
// handled, so that libtiff does not pass it on to its global handler as well.
int recordMessage(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    static_cast<std::string*>(user)->append(module ? module : "").append(": ").append(text).append("\n");
    return 1;
}

struct TiffFacts {
    uint16_t compression = 0;
    uint16_t predictor = 0;   // none unless LZW
    uint16_t photometric = 0;
    bool bigEndian = false;
};

// A saved file as libtiff itself decodes it, strip by strip: every strip
// must give all its rows, and libtiff must report no error on the way.
testing::AssertionResult decodeWithLibtiff(const std::string& path, Picture& out, TiffFacts& facts)
{
    // Declared before guard and so destroyed after it: TIFFClose may still report into this
    // string.
    std::string errors;
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, recordMessage, &errors);
    TIFF* t = TIFFOpenExt(path.c_str(), "r", o);
    TIFFOpenOptionsFree(o);
    if (!t)
        return testing::AssertionFailure() << "libtiff refuses the file: " << errors;
    // Closes the file on each of the early returns below.
    std::unique_ptr<TIFF, void (*)(TIFF*)> guard(t, TIFFClose);
    uint32_t w = 0, h = 0, rps = 0;
    uint16_t bps = 0, spp = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    // The defaulted getters supply the standard's value when a tag is absent, so a file that omits
    // an optional tag is judged by what it means.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &facts.compression);
    facts.predictor = PREDICTOR_NONE;
    // Predictor belongs to codecs such as LZW, so it is not asked for with other compressions and
    // the fact stays at PREDICTOR_NONE.
    if (facts.compression == COMPRESSION_LZW)
        TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &facts.predictor);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    facts.bigEndian = TIFFIsBigEndian(t) != 0;
    uint16_t *mr = nullptr, *mg = nullptr, *mb = nullptr;
    const uint16_t photo = facts.photometric;
    const bool rgb = photo == PHOTOMETRIC_RGB && (spp == 3 || spp == 4);
    // The three map pointers refer to memory owned by the open TIFF and are valid only until guard
    // closes it.
    const bool palette = photo == PHOTOMETRIC_PALETTE && spp == 1 && TIFFGetField(t, TIFFTAG_COLORMAP, &mr, &mg, &mb);
    const bool grey = photo == PHOTOMETRIC_MINISBLACK && spp == 1;
    // The decoder below takes one byte per sample and walks strips. Other layouts are refused
    // here, as is a RowsPerStrip of zero, which would give strips without rows.
    if (bps != 8 || TIFFIsTiled(t) || rps < 1 || !(rgb || palette || grey))
        return testing::AssertionFailure() << "layout: " << bps << " bits x " << spp << ", photometric " << photo;
    out = Picture(int(w), int(h), false, spp == 4);
    const tmsize_t scan = TIFFScanlineSize(t);
    std::vector<uint8_t> strip(size_t(TIFFStripSize(t)));
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
        const uint64_t top = uint64_t(s) * rps;
        // The last strip may be shorter: 61 rows in strips of 2 leave 1 row for strip 30. The
        // strip count comes from the height, so top stays below h.
        const uint64_t rows = std::min<uint64_t>(rps, h - top);
        // A size of -1 asks for the whole strip, for which the buffer has room. Comparing the
        // answer with rows * scan catches a strip that fails, as well as one that ends early.
        const tmsize_t got = TIFFReadEncodedStrip(t, s, strip.data(), -1);
        if (got != tmsize_t(rows) * scan)
            return testing::AssertionFailure()
                   << "strip " << s << " decodes to " << got << " bytes of " << rows * scan << "; " << errors;
        for (uint64_t r = 0; r < rows; ++r)
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* q = &strip[size_t(r * scan) + size_t(x) * spp];
                RGB32_t& px = out.at(int(x), int(top + r));
                // RGB32_t is filled blue first, while the file stores red first. Colour map
                // entries are 16-bit, and their high byte is the 8-bit value.
                if (rgb)
                    px = RGB32_t{q[2], q[1], q[0], spp == 4 ? q[3] : uint8_t(255)};
                else if (palette)
                    px = RGB32_t{uint8_t(mb[*q] >> 8), uint8_t(mg[*q] >> 8), uint8_t(mr[*q] >> 8), 255};
                else
                    px = RGB32_t{*q, *q, *q, 255};
            }
    }
    // A message counts as a failure even when each strip gave its full size.
    if (!errors.empty())
        return testing::AssertionFailure() << errors;
    return testing::AssertionSuccess();
}

class TiffTest : public HandlerTest<TifIO, tarv::tiffFormat> {
protected:
    iIMGIO* tif = &io();
    void TearDown() override
    {
        // Without this reset, the options of one test would carry over into the next save.
        // storeChoice follows the change of the record, as it does at the end of the option page's
        // store.
        io().saveInfo() = TIF_FILE::TIFDLG::SAVEINFO();
        io().saveInfo().palette.storeChoice();
    }
    // Leaves the file behind as t.tif, which LargeSingleStripIsReadByScanline opens again after
    // the call.
    void expectLoads(const TifSpec& s)
    {
        std::string p = tmp.path("t.tif");
        ASSERT_TRUE(writeTiff(p, s));
        PictureSink sink;
        sink.want64 = true;
        expectWords(p, sink, s.w, s.h, [&](int x, int y) { return expected(s, x, y); });
    }
};

TEST_F(TiffTest, ReadsEveryKindOfImage)
{
    struct Case {
        int photo, bps, spp;
    };
    // Photometric 0 is grey with zero as white, 1 grey with zero as black, 2 RGB and 3 palette. A
    // second grey sample or a fourth RGB sample is alpha.
    const Case cases[] = {{0, 1, 1},  {1, 1, 1},  {0, 2, 1}, {1, 4, 1}, {0, 4, 1}, {1, 8, 1},  {1, 16, 1},
                          {0, 16, 1}, {1, 8, 2},  {1, 16, 2}, {2, 8, 3}, {2, 8, 4}, {2, 16, 3}, {2, 16, 4},
                          {3, 1, 1},  {3, 2, 1},  {3, 4, 1}, {3, 8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "photometric " << c.photo << " bits " << c.bps << "x" << c.spp);
        // With 21 pixels, rows of less than 8 bits end inside a byte: at 2 bits a row has 42 bits,
        // which is 5 bytes and 2 bits.
        TifSpec s = spec(c.photo, c.bps, c.spp, 21, 13, unsigned(c.photo * 100 + c.bps * 3 + c.spp));
        expectLoads(s);
    }
}

TEST_F(TiffTest, ColourMapsOfEightAndSixteenBits)
{
    TifSpec s = spec(PHOTOMETRIC_PALETTE, 4, 1, 8, 4, 3);
    // With all entries at 255 or below, the map must be used unscaled.
    for (auto& m : s.map)
        m &= 0xFF;
    expectLoads(s);
    // This single entry turns the whole map into a 16-bit one. Every colour then becomes 0, since
    // even 256 * 255 / 65535 is below 1, so a reader that decides entry by entry would fail.
    s.map[5] = 256;
    expectLoads(s);
}

TEST_F(TiffTest, LayoutsCompressionsAndByteOrders)
{
    struct Case {
        const char* what;
        int compression;
        int64_t rps;
        int tile;
        bool mm;
    };
    // RowsPerStrip of 2^32-1 is the value TIFF gives the tag by default and means one strip for
    // the whole image, so the first two cases must load alike.
    const Case cases[] = {
        {"no RowsPerStrip", COMPRESSION_NONE, -1, 0, false},
        {"RowsPerStrip 2^32-1", COMPRESSION_NONE, 4294967295LL, 0, false},
        {"strips of 3", COMPRESSION_LZW, 3, 0, true},
        {"PackBits", COMPRESSION_PACKBITS, 5, 0, false},
        {"Deflate", COMPRESSION_ADOBE_DEFLATE, 4, 0, true},
        {"tiles", COMPRESSION_NONE, -1, 16, false},
        {"LZW tiles", COMPRESSION_LZW, -1, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size fits none of the layouts evenly. Tiles of 16 or 32 leave 13 columns and 5 rows
        // at the edges, and strips of 3 leave a last strip of 1 row.
        TifSpec s = spec(PHOTOMETRIC_RGB, 8, 3, 45, 37, 11);
        s.compression = c.compression;
        s.rowsPerStrip = c.rps;
        s.tile = c.tile;
        s.bigEndian = c.mm;
        expectLoads(s);
    }
}

TEST_F(TiffTest, LargeSingleStripIsReadByScanline)
{
    for (int64_t rps : {int64_t(-1), int64_t(100)}) {
        // 1000 x 200 x 3 = 600 KB: one strip, or two strips of 300 KB.
        TifSpec s = spec(PHOTOMETRIC_RGB, 8, 3, 1000, 200, 5);
        // Here -1 only selects the single strip; the tag is written as 200 and not left out.
        s.rowsPerStrip = rps < 0 ? 200 : rps;
        // Compressed, so that libtiff does not cut the strip up itself.
        s.compression = COMPRESSION_LZW;
        expectLoads(s);
        ImgFileInfo_t info;
        ASSERT_EQ(1, tif->readHeader(tmp.path("t.tif").c_str(), info, 0));
        // The header read above fills the record. Layout 0 is expected for the single strip of
        // 600000 bytes, and 1 for the two strips of 300000.
        EXPECT_EQ(rps < 0 ? 0 : 1, io().record().layout);
    }
}

// The reader driven by hand as the dispatcher would, asking for rows out of
// order (the stream goes back and forth between strips) and for runs that
// reach past either side of the image.
TEST_F(TiffTest, RowsInAnyOrderAndRunsPastTheEdges)
{
    for (int spp : {3, 4}) {
        SCOPED_TRACE(spp);
        // 1000 x 200 in LZW strips of 10 rows; small buffers give bands of
        // 20 rows, so most requests below decode other strips again.
        TifSpec s = spec(PHOTOMETRIC_RGB, 8, spp, 1000, 200, 21);
        s.rowsPerStrip = 10;
        s.compression = COMPRESSION_LZW;
        const std::string p = tmp.path("runs.tif");
        ASSERT_TRUE(writeTiff(p, s));
        PixCaps_t caps;
        caps.maxSampleBits = 16;
        // Small buffers make the reader drop decoded rows early, so that going back to an earlier
        // row needs a new decode.
        caps.flags |= PixCaps_t::kSmallBuffers;
        ReaderByHand reader(tif, io(), p, caps);
        ASSERT_TRUE(reader.begun);
        // Each run is x, y and length. The run from -7 covers columns -7 to 12, and the one from
        // 990 ends at 1014, past the last column, 999. Those starting at 1000 and at -20 lie
        // wholly outside the image. Rows 40 and 41 share a strip, while the other steps jump
        // between strips.
        expectRuns(io(),
                   {{0, 150, 1000}, {0, 3, 1000}, {-7, 199, 20}, {990, 40, 25}, {-3, 41, 1010}, {500, 0, 1},
                    {1000, 120, 4}, {-20, 60, 10}, {0, 100, 999}},
                   s.w, [&](int x, int y) { return expected(s, x, y); });
        io().end(0);
    }
}

TEST_F(TiffTest, AssociatedAlphaIsUnpremultiplied)
{
    TifSpec s = spec(PHOTOMETRIC_RGB, 8, 4, 16, 8, 9);
    s.extra = EXTRASAMPLE_ASSOCALPHA;
    for (size_t i = 0; i < s.samples.size(); i += 4) {
        // i advances by 4, so i % 3 == 0 holds for every third pixel: 0, 12, 24 and so on. These
        // get zero alpha, for which expected wants transparent white.
        s.samples[i + 3] = uint16_t(i % 3 == 0 ? 0 : s.samples[i + 3]);
        // Multiplying by alpha keeps each colour at or below its alpha, as associated alpha
        // requires. Truncation loses detail: 200 at alpha 100 is stored as 78 and comes back as
        // 198. The expected pixels are therefore worked out from the stored samples.
        for (int c = 0; c < 3; ++c)
            s.samples[i + size_t(c)] = uint16_t(s.samples[i + size_t(c)] * s.samples[i + 3] / 255);
    }
    expectLoads(s);
}

TEST_F(TiffTest, RefusesWhatItCannotRead)
{
    struct Case {
        const char* what;
        TifSpec s;
    };
    // Each file is well formed for libtiff, which writes it without error. The refusal must
    // therefore come from the combination of photometric, depth and sample count.
    std::vector<Case> cases;
    cases.push_back({"CMYK", spec(PHOTOMETRIC_SEPARATED, 8, 4, 5, 5, 1)});
    cases.push_back({"RGB of 4 bits", spec(PHOTOMETRIC_RGB, 4, 3, 5, 5, 1)});
    cases.push_back({"grey of 3 samples", spec(PHOTOMETRIC_MINISBLACK, 8, 3, 5, 5, 1)});
    cases.push_back({"palette of 16 bits", spec(PHOTOMETRIC_PALETTE, 16, 1, 5, 5, 1)});
    cases.push_back({"RGB of 5 samples", spec(PHOTOMETRIC_RGB, 8, 5, 5, 5, 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string p = tmp.path("bad.tif");
        ASSERT_TRUE(writeTiff(p, c.s));
        PictureSink sink;
        EXPECT_EQ(kErrUnsupported, load(p, sink));
    }
    TifSpec s = spec(PHOTOMETRIC_RGB, 8, 3, 300, 100, 2);
    s.rowsPerStrip = 10;
    s.compression = COMPRESSION_LZW;
    ASSERT_TRUE(writeTiff(tmp.path("ok.tif"), s));
    auto b = readBytes(tmp.path("ok.tif"));
    // The directory sits at the end: cut the image data in the middle.
    std::vector<uint8_t> cut(b.begin(), b.begin() + 8);
    std::vector<uint8_t> cut2 = b;
    // The first 8 bytes are kept because the header holds the offset of the directory. The file
    // thus still opens, and the failure has to come from decoding the strips.
    for (size_t i = 8; i < b.size() / 2; ++i)
        cut2[i] = 0xAA;
    writeBytes(tmp.path("damaged.tif"), cut2);
    PictureSink sink;
    // Which error a damaged strip gives is left open; only success would be wrong.
    EXPECT_NE(0, load(tmp.path("damaged.tif"), sink));
    // Only the header is left, and its directory offset points past the end of the file.
    writeBytes(tmp.path("head.tif"), cut);
    EXPECT_EQ(kErrUnsupported, load(tmp.path("head.tif"), sink));
}

TEST_F(TiffTest, SavesRoundTripWithTheChosenOptions)
{
    struct Case {
        const char* what;
        int compression;
        int byteOrder;
        bool alpha;
    };
    const Case cases[] = {
        {"LZW", 2, 0, false}, {"PackBits, Macintosh", 1, 1, false}, {"none, alpha", 0, 0, true},
        {"LZW, alpha, Macintosh", 2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io().saveInfo().compression = c.compression;
        io().saveInfo().byteOrder = c.byteOrder;
        Picture pic = makePicture(1000, 61, false, c.alpha, 7);
        // The two resolutions differ, so that swapping them would be noticed.
        pic.xDpi = 300;
        pic.yDpi = 200;
        std::string p = tmp.path("s.tif");
        ASSERT_EQ(0, errorOf([&] { saveWith(tif, p, pic); }));
        auto f = readBytes(p);
        ASSERT_GT(f.size(), 8u);
        // A TIFF begins with II for little-endian or MM for big-endian, so the first byte is
        // enough.
        EXPECT_EQ(c.byteOrder ? 'M' : 'I', f[0]);
        TIFF* t = TIFFOpen(p.c_str(), "r");
        ASSERT_TRUE(t);
        uint32_t rps = 0;
        uint16_t comp = 0, pred = 0, extraN = 0, *extra = nullptr, photo = 0;
        float xr = 0;
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rps);
        TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
        TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr);
        // A strip takes as many whole rows as fit into 8192 bytes. Rows of 1000 pixels are 3000 or
        // 4000 bytes long, which gives 2 rows in both cases.
        EXPECT_EQ(8192u / (c.alpha ? 4000u : 3000u), rps);
        EXPECT_EQ(c.compression == 2 ? COMPRESSION_LZW : c.compression == 1 ? COMPRESSION_PACKBITS : COMPRESSION_NONE, comp);
        EXPECT_EQ(PHOTOMETRIC_RGB, photo);
        EXPECT_EQ(300.0f, xr);
        if (c.compression == 2) {
            TIFFGetField(t, TIFFTAG_PREDICTOR, &pred);
            EXPECT_EQ(PREDICTOR_HORIZONTAL, pred);
        }
        if (c.alpha) {
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraN, &extra));
            ASSERT_EQ(1, extraN);
            EXPECT_EQ(EXTRASAMPLE_UNASSALPHA, extra[0]);
        }
        // Only uncompressed strips have a size known in advance. With 61 rows in strips of 2, the
        // last one must be a single row long and not padded to two.
        if (c.compression == 0) {
            uint64_t* counts = nullptr;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts));
            // The last strip holds only the image's last row.
            EXPECT_EQ(uint64_t(c.alpha ? 4000 : 3000), counts[TIFFNumberOfStrips(t) - 1]);
        }
        TIFFClose(t);

        PictureSink sink;
        ASSERT_EQ(0, load(p, sink));
        EXPECT_EQ(300, sink.got.xDpi);
        EXPECT_EQ(200, sink.got.yDpi);
        std::vector<uint8_t> rgba;
        bool magick = haveMagick() && magickRead(p, pic.width, pic.height, rgba);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                RGB32_t want = pic.at(x, y);
                // The colour of a fully transparent pixel is not kept: it reads back as white with
                // zero alpha.
                if (want.a == 0)
                    want = RGB32_t{255, 255, 255, 0};
                ASSERT_EQ(want.word(), sink.pic.at(x, y).word()) << x << "," << y;
                if (magick) {
                    const uint8_t* m = &rgba[(size_t(y) * pic.width + x) * 4];
                    ASSERT_EQ(want.r, m[0]) << x << "," << y;
                    ASSERT_EQ(want.a, m[3]);
                }
            }
    }
}

TEST_F(TiffTest, PaletteAndGreySaves)
{
    Picture pic(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Gives eight greys from 0 to 210 in steps of 30. Few enough for a small palette, they
            // must survive both colour choices exactly.
            uint8_t v = uint8_t((x / 5) * 30);
            pic.at(x, y) = RGB32_t{v, v, v, 255};
        }
    for (int row : {1, 8}) {
        SCOPED_TRACE(row);
        io().saveInfo().palette.colourChoice = row;
        std::string p = tmp.path("p.tif");
        ASSERT_EQ(0, errorOf([&] { saveWith(tif, p, pic); }));
        TIFF* t = TIFFOpen(p.c_str(), "r");
        ASSERT_TRUE(t);
        uint16_t photo = 0, *r = nullptr, *g = nullptr, *b = nullptr;
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
        // Colour choice 8 saves plain grey without a colour map, while choice 1 saves a palette
        // image with one.
        EXPECT_EQ(row == 8 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE, photo);
        EXPECT_EQ(row != 8, TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) != 0);
        TIFFClose(t);
        PictureSink sink;
        ASSERT_EQ(0, load(p, sink));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pic.at(x, y).word(), sink.pic.at(x, y).word()) << x << "," << y;
    }
}

// Every choice of the save page over sizes that cross the row, strip and
// band boundaries, each file decoded by libtiff itself, pixel for pixel.
// The palette rows' layout is the same for each palette: all but the
// adaptive one run in one byte order.
TEST_F(TiffTest, EverySaveReadsBackThroughLibtiff)
{
    const std::string p = tmp.path("table.tif");
    int files = 0;
    forEachRoundTrip(true, [&](TableSize sz, const SaveKind& k, const Picture& pic) {
        // Alpha is compared only if the picture has a pixel that is not opaque.
        const bool keepAlpha = anyNotOpaque(pic);
        for (int compression : {0, 1, 2})
            for (int order : {0, 1}) {
                if (order == 1 && !k.everySize)
                    continue;
                SCOPED_TRACE(describe(sz, k) + ", compression " + std::to_string(compression) + ", order " +
                             std::to_string(order));
                TIF_FILE::TIFDLG::SAVEINFO& o = io().saveInfo();
                // The colour choice is made first; compression and byte order are then set on the
                // same record.
                k.choose(o);
                o.compression = compression;
                o.byteOrder = order;
                ASSERT_EQ(0, errorOf([&] { saveWith(tif, p, pic); }));
                Picture got;
                TiffFacts facts;
                ASSERT_TRUE(decodeWithLibtiff(p, got, facts));
                ASSERT_TRUE(samePixels(pic, got, keepAlpha));
                EXPECT_EQ(order == 1, facts.bigEndian);
                EXPECT_EQ(compression == 2 ? COMPRESSION_LZW : compression == 1 ? COMPRESSION_PACKBITS
                                                                                 : COMPRESSION_NONE,
                          facts.compression);
                EXPECT_EQ(compression == 2 ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE, facts.predictor);
                EXPECT_EQ(k.colours == 0 ? PHOTOMETRIC_RGB : k.colours == 8 ? PHOTOMETRIC_MINISBLACK
                                                                             : PHOTOMETRIC_PALETTE,
                          facts.photometric);
                // Reached only after all checks for this file. A failed ASSERT leaves the lambda
                // and skips the remaining options of this picture.
                ++files;
            }
    });
    // Guards against a table that has become empty or short, with which the loops would pass
    // without testing much.
    EXPECT_GT(files, 1000);
}

TEST_F(TiffTest, ReadsFilesMadeByImageMagick)
{
    if (!haveMagick())
        GTEST_SKIP() << "ImageMagick absent";
    Picture pic = writePamSource(tmp.path("src.pam"), 57, 33);
    const char* cases[] = {"-alpha off -depth 8 -compress None", "-alpha off -depth 16 -compress LZW",
                           "-alpha off -depth 8 -compress Zip -endian MSB", "-alpha off -colorspace Gray -depth 8",
                           "-alpha off -depth 8 -compress RLE"};
    for (const char* opts : cases) {
        SCOPED_TRACE(opts);
        std::string p = tmp.path("m.tif");
        PictureSink sink;
        // An ASSERT that fails inside the helper ends only the helper; this wrapper ends the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(loadConverted(tif, tmp.path("src.pam"), opts, p, sink));
        // A 16-bit result is compared with the source picture itself, in red and blue. The 8-bit
        // results below are compared with ImageMagick's own decoding of the same file.
        if (sink.pic.deep) {
            for (int i = 0; i < pic.width * pic.height; ++i) {
                ASSERT_EQ(pic.px64[size_t(i)].r, sink.pic.px64[size_t(i)].r) << i;
                ASSERT_EQ(pic.px64[size_t(i)].b, sink.pic.px64[size_t(i)].b) << i;
            }
            continue;
        }
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(magickRead(p, pic.width, pic.height, rgba));
        for (int i = 0; i < pic.width * pic.height; ++i) {
            const RGB32_t& g = sink.pic.px[size_t(i)];
            ASSERT_EQ(rgba[4 * size_t(i)], g.r) << i;
            ASSERT_EQ(rgba[4 * size_t(i) + 1], g.g) << i;
            ASSERT_EQ(rgba[4 * size_t(i) + 2], g.b) << i;
        }
    }
}

TEST_F(TiffTest, PhotoshopThumbnail)
{
    // Both files carry the same thumbnail, but it is expected to be reported only for the image
    // wider than 256 pixels.
    for (int w : {200, 300}) {
        TifSpec s = spec(PHOTOMETRIC_RGB, 8, 3, w, 200, 3);
        std::vector<uint8_t> res;
        auto body = tvtest::thumbBody(0, 4, 3);
        // The pixels start at byte 28 of the body. Giving each byte a value from its position
        // shows which one was read.
        for (size_t i = 28; i < body.size(); ++i)
            body[i] = uint8_t(i * 7);
        tvtest::resource(res, 1036, "", body);
        s.photoshop = res;
        std::string p = tmp.path("th.tif");
        ASSERT_TRUE(writeTiff(p, s));
        ImgFileInfo_t info;
        ASSERT_EQ(1, tif->readHeader(p.c_str(), info, 0));
        // The two values carry the thumbnail's width and height, 4 and 3, and are zero when none
        // is offered.
        EXPECT_EQ(w > 256 ? 4 : 0, info.fmtValue1);
        EXPECT_EQ(w > 256 ? 3 : 0, info.fmtValue2);
        if (w > 256) {
            DIBmp dib;
            ASSERT_TRUE(dib.create(4, 3, 32));
            ASSERT_EQ(1, tif->loadDIB(p.c_str(), 0, dib, 0));
            RGB32_t px;
            // Pixel 1 of the first row takes bytes 31 to 33 of the body, so red is 31 * 7 = 217
            // and blue 33 * 7 = 231.
            ASSERT_EQ(1, dib.getPix(1, 0, 1, &px));
            // Raw rows of 1036 are R, G, B.
            EXPECT_EQ(uint8_t((28 + 3) * 7), px.r);
            EXPECT_EQ(uint8_t((28 + 5) * 7), px.b);
        }
    }
}

TEST_F(TiffTest, CancelStopsTheRead)
{
    TifSpec s = spec(PHOTOMETRIC_RGB, 8, 3, 300, 300, 1);
    // One row per strip gives 300 strips, so most of the file is still unread when the sink stops.
    s.rowsPerStrip = 1;
    ASSERT_TRUE(writeTiff(tmp.path("c.tif"), s));
    PictureSink sink;
    sink.stopAfter = 3;
    EXPECT_EQ(kErrStopped, load(tmp.path("c.tif"), sink));
}

TEST_F(TiffTest, DiskFullKeepsTheOldFile)
{
    expectDiskFullKeepsTheOldFile(tif, "tif", makePicture(120, 90, false, false, 3));
}

} // namespace tif_io_test
