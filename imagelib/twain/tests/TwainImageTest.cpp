/*
 * Tests TwainImage on hand-made descriptions and rows, with no source involved. assign checks a
 * description and a sample depth and answers 0, 7000 for unusable values or 1000 for sizes over
 * the block limit. The row reads depend on the layout it sets up, so the tests that go on to read
 * rows stop if it fails.
 */
#include <gtest/gtest.h>

#include "imagelib/core/XErr.h"
#include "imagelib/twain/TwainImage.h"

using namespace twain;

namespace {

// Fields not given stay zero, resolutions and bits per sample included; the accepted cases show
// that assign does without them.
TW_IMAGEINFO twainInfo(int32_t w, int32_t h, int16_t type, int16_t spp, int16_t bpp)
{
    TW_IMAGEINFO i{};
    i.ImageWidth = w;
    i.ImageLength = h;
    i.PixelType = type;
    i.SamplesPerPixel = spp;
    i.BitsPerPixel = bpp;
    return i;
}

struct InfoCase {
    const char* name;
    TW_IMAGEINFO info;
    int depth;
    int expected;
};

TEST(TwainImage, ChecksTheSourceDescription)
{
    // The limits are met from both sides: a side of 65536 passes and 65537 fails, and 16-bit
    // samples pass with depths 10, 12 and 16 but not 0, 8 or 17.
    const InfoCase cases[] = {
        {"bw", twainInfo(10, 5, TWPT_BW, 1, 1), 0, 0},
        {"grey4", twainInfo(10, 5, TWPT_GRAY, 1, 4), 0, 0},
        {"grey8", twainInfo(10, 5, TWPT_GRAY, 1, 8), 0, 0},
        {"grey16 depth 12", twainInfo(10, 5, TWPT_GRAY, 1, 16), 12, 0},
        {"grey16 depth 16", twainInfo(10, 5, TWPT_GRAY, 1, 16), 16, 0},
        {"rgb24", twainInfo(10, 5, TWPT_RGB, 3, 24), 0, 0},
        {"rgb48", twainInfo(10, 5, TWPT_RGB, 3, 48), 10, 0},
        {"palette8", twainInfo(10, 5, TWPT_PALETTE, 1, 8), 0, 0},
        {"largest side", twainInfo(65536, 1, TWPT_GRAY, 1, 8), 0, 0},
        {"no samples", twainInfo(10, 5, TWPT_GRAY, 0, 8), 0, 7000},
        {"width 0", twainInfo(0, 5, TWPT_GRAY, 1, 8), 0, 7000},
        {"negative length", twainInfo(10, -5, TWPT_GRAY, 1, 8), 0, 7000},
        {"too wide", twainInfo(65537, 1, TWPT_GRAY, 1, 8), 0, 7000},
        {"bw of 8 bits", twainInfo(10, 5, TWPT_BW, 1, 8), 0, 7000},
        {"rgb of one sample", twainInfo(10, 5, TWPT_RGB, 1, 24), 0, 7000},
        {"palette of 16 bits", twainInfo(10, 5, TWPT_PALETTE, 1, 16), 0, 7000},
        {"unknown pixel type", twainInfo(10, 5, 9, 1, 8), 0, 7000},
        {"16-bit without depth", twainInfo(10, 5, TWPT_GRAY, 1, 16), 0, 7000},
        {"16-bit of depth 8", twainInfo(10, 5, TWPT_GRAY, 1, 16), 8, 7000},
        {"16-bit of depth 17", twainInfo(10, 5, TWPT_GRAY, 1, 16), 17, 7000},
    };
    for (const InfoCase& c : cases) {
        TwainImage image;
        EXPECT_EQ(image.assign(c.info, c.depth), c.expected) << c.name;
    }
}

TEST(TwainImage, SizesBeyondTheBlockLimitAreMemoryFailures)
{
    tarv::setMaxBlock(1000);
    TwainImage image;
    // 100 x 10 bytes is exactly the limit and passes; one more row makes 1100 and fails.
    EXPECT_EQ(image.assign(twainInfo(100, 10, TWPT_GRAY, 1, 8), 0), 0);
    EXPECT_EQ(image.assign(twainInfo(100, 11, TWPT_GRAY, 1, 8), 0), 1000);
    // The limit is shared by the whole process, so leaving it at 1000 would fail later tests.
    tarv::setMaxBlock(tarv::kMaxBlock);
    // Products of the largest sides stay exact in 64 bits.
    EXPECT_EQ(image.assign(twainInfo(65536, 65536, TWPT_RGB, 3, 48), 16), 1000);
}

TEST(TwainImage, TwelveBitSamplesFillTheirLowBitsFromTheTop)
{
    TwainImage image;
    ASSERT_EQ(image.assign(twainInfo(2, 1, TWPT_GRAY, 1, 16), 12), 0);
    EXPECT_EQ(image.bitsPerSample, 12);
    // The expected pixels follow from v | (v >> 12 & 15): 0xABC0 gives 0xABCA and 0xF000 gives
    // 0xF00F, so the largest 12-bit value would reach 0xFFFF.
    EXPECT_EQ(image.shift, 12);
    EXPECT_EQ(image.mask, 15);
    // 0xABC0 left-justified: the low four bits copy the top four.
    const uint8_t row[] = {0xC0, 0xAB, 0x00, 0xF0};
    RGB64_t out[2];
    ASSERT_EQ(image.row64(row, 2, out), 2);
    EXPECT_EQ(out[0], (RGB64_t{0xABCA, 0xABCA, 0xABCA, 0xffff}));
    EXPECT_EQ(out[1], (RGB64_t{0xF00F, 0xF00F, 0xF00F, 0xffff}));
    RGB32_t out8[2];
    ASSERT_EQ(image.row32(row, 2, out8), 2);
    // The 8-bit read keeps the high byte of the sample.
    EXPECT_EQ(out8[0].r, 0xAB);
    EXPECT_EQ(out8[0].a, 255);
}

TEST(TwainImage, SixteenBitDepthIsNotFilled)
{
    TwainImage image;
    ASSERT_EQ(image.assign(twainInfo(1, 1, TWPT_RGB, 3, 48), 16), 0);
    EXPECT_EQ(image.shift, 0);
    // Samples are stored low byte first, so 01 02 reads as 0x0201.
    const uint8_t row[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    RGB64_t out;
    ASSERT_EQ(image.row64(row, 1, &out), 1);
    EXPECT_EQ(out, (RGB64_t{0x0201, 0x0403, 0x0605, 0xffff}));
}

TEST(TwainImage, EightBitImagesHaveNoWideRows)
{
    TwainImage image;
    ASSERT_EQ(image.assign(twainInfo(4, 1, TWPT_GRAY, 1, 8), 0), 0);
    const uint8_t row[4] = {};
    RGB64_t out[4];
    // An answer of 0 pixels tells the caller that there is no 16-bit data to read.
    EXPECT_EQ(image.row64(row, 4, out), 0);
}

TEST(TwainImage, Palettes)
{
    TwainImage image;
    ASSERT_EQ(image.assign(twainInfo(10, 1, TWPT_BW, 1, 1), 0), 0);
    const uint8_t bits[] = {0xA0, 0x40};   // 1010 0000 01...
    RGB32_t out[10];
    image.setBlackWhite(true);
    ASSERT_EQ(image.row32(bits, 10, out), 10);
    EXPECT_EQ(out[0].r, 255);
    EXPECT_EQ(out[1].r, 0);
    // Pixel 9 is the second bit from the top of the second byte, set in 0x40.
    EXPECT_EQ(out[9].r, 255);
    image.setBlackWhite(false);
    image.row32(bits, 10, out);
    EXPECT_EQ(out[0].r, 0);
    EXPECT_EQ(out[1].r, 255);

    ASSERT_EQ(image.assign(twainInfo(2, 1, TWPT_PALETTE, 1, 4), 0), 0);
    TW_PALETTE8 pal{};
    pal.NumColors = 2;
    // The first member is the entry's index, the other three its channels.
    pal.Colors[1] = TW_ELEMENT8{1, 10, 20, 30};
    image.setPalette(pal);
    // Two pixels, high nibble first: index 1, then index 2, which lies outside the two colours
    // given.
    const uint8_t nib[] = {0x12};
    image.row32(nib, 2, out);
    EXPECT_EQ(out[0].r, 10);
    EXPECT_EQ(out[0].g, 20);
    EXPECT_EQ(out[0].b, 30);
    EXPECT_EQ(out[1].r, 2);   // beyond the source's colours: the grey ramp

    // With no colours at all, index 1 reads as grey 1 and not as the 10 left from the palette
    // before.
    pal.NumColors = 0;
    image.setPalette(pal);
    image.row32(nib, 1, out);
    EXPECT_EQ(out[0].r, 1);
}

}  // namespace
