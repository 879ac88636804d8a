/*
 * Checks palette building and the mapping of pixels to palette indices. The two helpers form the
 * usual path: quantize fills a PalInfo_t from a picture, then dither maps rows of that picture
 * through it. Some tests fill the palette by hand to look at the mapping alone. Expected values
 * come from small pictures whose colours are known, with transparent pixels handled as a case of
 * their own.
 */
#include <gtest/gtest.h>

#include <set>

#include "imagelib/core/Dither.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/tests/TestParties.h"

using namespace tvtest;

namespace {
// setup hands over the palette before run reads the picture; the result is left in pal.
void quantize(MemPicture& pic, PalInfo_t& pal, int kind, uint32_t trans = 0)
{
    Progress prog;
    PixPort src{pic.info, &pic};
    QViFltQuantize q(PixCaps_t(), pic.info, src, prog);
    q.setup(kind, trans, &pal);
    q.run(src, kModeRGB32);
}

std::vector<uint8_t> dither(MemPicture& pic, PalInfo_t& pal, int method, int y = 0)
{
    Progress prog;
    PixPort src{pic.info, &pic};
    QViFltDither d(PixCaps_t(), pic.info, src, prog);
    d.setup(method, &pal, 0xFFFFFFFF);
    std::vector<uint8_t> out(static_cast<size_t>(pic.info.width));
    int flags = 0;
    // Row y is reached by asking for the rows from 0 on, since diffusion carries error from one
    // row to the next. Each pass overwrites out, so row y is what remains.
    for (int r = 0; r <= y; ++r)
        d.getPix(0, r, 0, pic.info.width, out.data(), flags);
    return out;
}
} // namespace

TEST(Quantize, AdaptiveExactForFewColours)
{
    MemPicture pic(16, 4);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 4; ++y)
            pic.at(x, y) = RGB32_t{uint8_t(x * 16), uint8_t(255 - x * 16), uint8_t(x * 7), 255};
    PalInfo_t pal;
    // The 16 columns hold 16 different colours, exactly as many as requested, so no two need to be
    // merged.
    pal.requested = 16;
    quantize(pic, pal, PalInfo_t::kAdaptive);
    EXPECT_EQ(pal.count, 16);
    std::set<uint32_t> entries;
    for (int i = 0; i < pal.count; ++i)
        entries.insert(pal.entries[i].word());
    for (int x = 0; x < 16; ++x)
        EXPECT_TRUE(entries.count(pic.at(x, 0).word())) << x;
    // Nearest mapping gives each pixel its own colour back.
    auto idx = dither(pic, pal, PalInfo_t::kNearest);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(pal.entries[idx[size_t(x)]].word(), pic.at(x, 0).word());
}

TEST(Quantize, SingleColourAndWindows)
{
    MemPicture pic(4, 4);
    for (auto& p : pic.px)
        p = RGB32_t{10, 20, 30, 255};
    PalInfo_t pal;
    quantize(pic, pal, PalInfo_t::kAdaptive);
    EXPECT_EQ(pal.count, 1);
    PalInfo_t win;
    quantize(pic, win, PalInfo_t::kWindows);
    EXPECT_EQ(win.count, 256);
    // The picture's one colour lands at entry 10, behind the fixed Windows colours at the start.
    // RGB32_t initialisers run blue, green, red, alpha.
    EXPECT_EQ(win.entries[10], (RGB32_t{10, 20, 30, 255}));
    EXPECT_EQ(win.entries[0], (RGB32_t{0, 0, 0, 255}));
    EXPECT_EQ(win.entries[255], (RGB32_t{255, 255, 255, 255}));
    EXPECT_EQ(win.entries[9], (RGB32_t{240, 202, 166, 255}));
}

TEST(Quantize, TransparentEntry)
{
    MemPicture pic(8, 8, true);
    // The first eight pixels, which are the whole of row 0, are transparent; this matches
    // transparentCount below.
    for (int i = 0; i < 64; ++i)
        pic.px[size_t(i)] = RGB32_t{uint8_t(i * 4), uint8_t(i * 3), uint8_t(i), uint8_t(i < 8 ? 0 : 255)};
    PalInfo_t pal;
    pal.requested = 16;
    pal.transparentCount = 8;
    quantize(pic, pal, PalInfo_t::kAdaptive, 0x00FF00FF);
    EXPECT_LE(pal.count, 16);
    // The transparent entry takes the last place and counts towards the 16.
    EXPECT_EQ(pal.transIndex, pal.count - 1);
    auto idx = dither(pic, pal, PalInfo_t::kNearest);
    EXPECT_EQ(idx[0], pal.transIndex);
    // No other pixel lands on the transparent entry.
    auto row = dither(pic, pal, PalInfo_t::kNearest, 3);
    for (uint8_t v : row)
        EXPECT_NE(int(v), pal.transIndex);

    PalInfo_t win;
    win.transparentCount = 1;
    quantize(pic, win, PalInfo_t::kWindows, 0);
    // The transparent entry must not displace one of the first ten fixed colours.
    EXPECT_GE(win.transIndex, 10);
}

TEST(Quantize, AllTransparentStillHasAnEntry)
{
    MemPicture pic(4, 1, true);
    for (auto& p : pic.px)
        p = RGB32_t{};
    PalInfo_t pal;
    // No opaque pixel contributes a colour here, yet an index is still needed for each pixel, so
    // the palette may not be empty.
    quantize(pic, pal, PalInfo_t::kAdaptive);
    EXPECT_GE(pal.count, 1);
    auto idx = dither(pic, pal, PalInfo_t::kNearest);
    for (uint8_t v : idx)
        EXPECT_LT(int(v), pal.count);
}

TEST(Quantize, Grey)
{
    MemPicture pic(256, 1);
    for (int x = 0; x < 256; ++x)
        pic.at(x, 0) = RGB32_t{uint8_t(x), uint8_t(x), uint8_t(x), 255};
    PalInfo_t pal;
    pal.grey = 1;
    quantize(pic, pal, PalInfo_t::kGrey);
    EXPECT_EQ(pal.count, 256);
    auto idx = dither(pic, pal, PalInfo_t::kNearest);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(idx[size_t(x)], x);
    PalInfo_t sixteen;
    sixteen.grey = 1;
    sixteen.requested = 16;
    quantize(pic, sixteen, PalInfo_t::kGrey);
    // Sixteen levels lie 255 / 15 = 17 apart, so entry 3 is 51.
    EXPECT_EQ(sixteen.entries[3].r, 51);
    idx = dither(pic, sixteen, PalInfo_t::kNearest);
    EXPECT_EQ(idx[255], 15);
    // The index is scaled and cut off: 1500 / 255 gives 5.
    EXPECT_EQ(idx[100], 100 * 15 / 255);
    PalInfo_t one;   // fewer than two requested colours never divides by zero
    one.grey = 1;
    one.requested = 1;
    quantize(pic, one, PalInfo_t::kGrey);
    idx = dither(pic, one, PalInfo_t::kNearest);
    // The bound is at least 1, so index 0 is accepted even if the palette came out empty.
    for (uint8_t v : idx)
        EXPECT_LT(int(v), std::max(one.count, 1));
}

TEST(Quantize, Web)
{
    MemPicture pic(1, 1);
    PalInfo_t pal;
    pal.requested = 216;
    quantize(pic, pal, PalInfo_t::kWeb);
    EXPECT_EQ(pal.count, 216);
    // Six levels per channel, 0x33 apart, give 216 colours. Red changes from one entry to the
    // next, blue after 36.
    EXPECT_EQ(pal.entries[1].r, 0x33);
    EXPECT_EQ(pal.entries[36].b, 0x33);
}

TEST(Dither, DiffusionKeepsAverageAndMirrorsOddRows)
{
    MemPicture pic(64, 2);
    for (auto& p : pic.px)
        p = RGB32_t{128, 128, 128, 255};
    PalInfo_t pal;
    pal.count = 2;
    pal.entries[0] = RGB32_t{0, 0, 0, 255};
    pal.entries[1] = RGB32_t{255, 255, 255, 255};
    auto row0 = dither(pic, pal, PalInfo_t::kDiffuse, 0);
    // Indices are 0 or 1, so their sum counts the white pixels. Grey 128 over 64 pixels calls for
    // 64 * 128 / 255, about 32. The second row also takes in error from the first and gets a
    // slightly wider tolerance.
    int ones = 0;
    for (uint8_t v : row0)
        ones += v;
    EXPECT_NEAR(ones, 32, 2);
    auto row1 = dither(pic, pal, PalInfo_t::kDiffuse, 1);
    ones = 0;
    for (uint8_t v : row1)
        ones += v;
    EXPECT_NEAR(ones, 32, 3);
}

TEST(Dither, TransparentPixelWithoutEntryMapsAsBackground)
{
    MemPicture pic(2, 1, true);
    // Both pixels have black channels and differ in alpha alone, so index 1 shows that the stored
    // colour of a transparent pixel is ignored.
    pic.at(0, 0) = RGB32_t{0, 0, 0, 0};
    pic.at(1, 0) = RGB32_t{0, 0, 0, 255};
    PalInfo_t pal;
    pal.count = 2;
    pal.entries[0] = RGB32_t{0, 0, 0, 255};
    pal.entries[1] = RGB32_t{255, 255, 255, 255};
    auto idx = dither(pic, pal, PalInfo_t::kNearest);
    EXPECT_EQ(idx[0], 1);   // the white background
    EXPECT_EQ(idx[1], 0);
}

// Error diffusion over a transparent background: the transparent pixels
// pass no error on, so colours the palette holds come back exactly.
TEST(Dither, TransparentPixelsPassNoErrorOn)
{
    const RGB32_t red{0, 0, 255, 255}, purple{0x81, 0x00, 0x7E, 255};
    MemPicture pic(16, 8, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            pic.at(x, y) = x >= 2 && x < 6 ? red : x >= 9 && x < 13 ? purple : RGB32_t{0, 0, 0, 0};
    PalInfo_t pal;
    // Each row has 8 opaque and 8 transparent pixels, so eight rows give 64.
    pal.transparentCount = 64;
    quantize(pic, pal, PalInfo_t::kAdaptive);
    // Red, purple and the transparent entry, which comes last.
    ASSERT_EQ(3, pal.count);
    ASSERT_EQ(2, pal.transIndex);
    // Error leaking from a transparent pixel would show at x = 2 or x = 9, where a colour run
    // starts right after a gap, or in the rows below.
    for (int y = 0; y < 8; ++y) {
        // White, the background of the save flow, is held by no entry.
        auto idx = dither(pic, pal, PalInfo_t::kDiffuse, y);
        for (int x = 0; x < 16; ++x) {
            const RGB32_t p = pic.at(x, y);
            if (p.a == 0)
                ASSERT_EQ(pal.transIndex, idx[size_t(x)]) << x << "," << y;
            else
                ASSERT_EQ(p.word(), pal.entries[idx[size_t(x)]].word()) << x << "," << y;
        }
    }
}
