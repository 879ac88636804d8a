/*
 * Feeds hand-made transfer records to a TwainStrip and checks which image rows it then holds and
 * what pixels they read as. The order of calls is fixed: setup sizes the buffer for an image, the
 * source's bytes are written into it, take accepts them as the next strip, and read32 or read64
 * fetch single rows. Each strip has to begin where the last one ended, so take depends on the
 * strips taken before it. Refusals are answered with code 7000 instead of 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imagelib/twain/TwainStrip.h"

using namespace twain;

namespace {

// Only the 48-bit form names a sample depth, 12, so its samples have four low bits to be filled
// when they are read.
TwainImage twainRgb(int32_t w, int32_t h, int16_t bpp = 24)
{
    TW_IMAGEINFO i{};
    i.ImageWidth = w;
    i.ImageLength = h;
    i.PixelType = TWPT_RGB;
    i.SamplesPerPixel = 3;
    i.BitsPerPixel = bpp;
    TwainImage image;
    EXPECT_EQ(image.assign(i, bpp == 48 ? 12 : 0), 0);
    return image;
}

// The written count is passed separately from rows and bytes per row, so a test can make the two
// contradict each other.
TW_IMAGEMEMXFER twainBuffer(uint32_t bpr, uint32_t cols, uint32_t rows, uint32_t y,
                            uint32_t written)
{
    TW_IMAGEMEMXFER mx{};
    mx.BytesPerRow = bpr;
    mx.Columns = cols;
    mx.Rows = rows;
    mx.YOffset = y;
    mx.BytesWritten = written;
    return mx;
}

// Fills the buffer with rows whose pixel x of row y is (y, x, 100 + x) in
// the source's red-green-blue order, rows padded to bpr.
void twainWriteRows(TwainStrip& strip, uint32_t y0, uint32_t rows, uint32_t cols, uint32_t bpr)
{
    strip.clearBuffer();
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t x = 0; x < cols; ++x) {
            uint8_t* p = strip.buffer() + r * bpr + 3 * x;
            p[0] = uint8_t(y0 + r);
            p[1] = uint8_t(x);
            p[2] = uint8_t(100 + x);
        }
}

TEST(TwainStrip, StripsInOrderReachTheRows)
{
    const TwainImage image = twainRgb(3, 5);
    TwainStrip strip;
    // Rows of 9 bytes, buffers of 2 rows.
    ASSERT_EQ(strip.setup(image, 20), 0);
    EXPECT_EQ(strip.rowsPerBuffer(), 2);
    EXPECT_EQ(strip.bufferSize(), 36u);
    for (uint32_t y = 0; y < 5; y += 2) {
        // Five rows in strips of two start at 0, 2 and 4, and the last strip has one row.
        const uint32_t rows = y == 4 ? 1 : 2;
        twainWriteRows(strip, y, rows, 3, 10);
        ASSERT_EQ(strip.take(twainBuffer(10, 3, rows, y, rows * 10), true), 0);
        EXPECT_EQ(strip.start(), int32_t(y));
        EXPECT_EQ(strip.end(), int32_t(y + rows));
        for (uint32_t r = y; r < y + rows; ++r) {
            RGB32_t px[3];
            ASSERT_EQ(strip.read32(int32_t(r), 3, px), 3);
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(px[x].r, r);
                EXPECT_EQ(px[x].g, x);
                EXPECT_EQ(px[x].b, 100 + x);
            }
        }
    }
    RGB32_t px[3];
    // The strip now holds row 4 alone.
    EXPECT_EQ(strip.read32(0, 3, px), 0) << "a row above the strip reads nothing";
}

TEST(TwainStrip, WithoutTheExchangeRowsAreTakenAsTheyStand)
{
    const TwainImage image = twainRgb(1, 1);
    TwainStrip strip;
    ASSERT_EQ(strip.setup(image, 3), 0);
    // The 7 only marks the first byte. Without the exchange that byte is read as blue, and the
    // third one, 100, as red.
    twainWriteRows(strip, 7, 1, 1, 3);
    ASSERT_EQ(strip.take(twainBuffer(3, 1, 1, 0, 3), false), 0);
    RGB32_t px;
    ASSERT_EQ(strip.read32(0, 1, &px), 1);
    EXPECT_EQ(px.b, 7);
    EXPECT_EQ(px.r, 100);
}

TEST(TwainStrip, RowsAreLimitedByWhatWasWritten)
{
    const TwainImage image = twainRgb(2, 10);
    TwainStrip strip;
    ASSERT_EQ(strip.setup(image, 18), 0);   // 3 rows of 6 bytes
    // Rows says 3 but only one row's bytes were written.
    ASSERT_EQ(strip.take(twainBuffer(6, 2, 3, 0, 6), true), 0);
    // Six bytes written at six a row make one whole row, whatever Rows claims.
    EXPECT_EQ(strip.end(), 1);
    // The next strip follows the rows actually taken.
    ASSERT_EQ(strip.take(twainBuffer(6, 2, 3, 1, 18), true), 0);
    EXPECT_EQ(strip.start(), 1);
    EXPECT_EQ(strip.end(), 4);
}

TEST(TwainStrip, ColumnsTheSourceDidNotSendReadAsZero)
{
    const TwainImage image = twainRgb(3, 4);
    TwainStrip strip;
    ASSERT_EQ(strip.setup(image, 36), 0);
    // Two columns of rows padded to 9 bytes: the third column's bytes
    // belong to no pixel.
    twainWriteRows(strip, 0, 4, 3, 9);
    ASSERT_EQ(strip.take(twainBuffer(9, 2, 4, 0, 36), true), 0);
    RGB32_t row[3];
    ASSERT_EQ(strip.read32(1, 3, row), 3);
    // Column 1 of row 1 was written as red 1, green 1, blue 101. Column 2 also has bytes in the
    // buffer, but only two columns were announced.
    EXPECT_EQ(row[1], (RGB32_t{101, 1, 1, 255}));
    EXPECT_EQ(row[2], (RGB32_t{0, 0, 0, 255}));
}

TEST(TwainStrip, NeverHoldsMoreThanTheImage)
{
    const TwainImage image = twainRgb(1, 2);
    TwainStrip strip;
    ASSERT_EQ(strip.setup(image, 30), 0);
    EXPECT_EQ(strip.rowsPerBuffer(), 2);
    // Thirty bytes at three a row would be ten rows; the image has two.
    ASSERT_EQ(strip.take(twainBuffer(3, 1, 10, 0, 30), true), 0);
    EXPECT_EQ(strip.end(), 2);
}

TEST(TwainStrip, RefusesWhatDoesNotFit)
{
    struct Case {
        const char* name;
        TW_IMAGEMEMXFER mx;
    };
    // The cases depart from a record that would fit: 6 bytes a row, 2 columns, 3 rows, offset 0,
    // 18 bytes written.
    const Case cases[] = {
        {"written beyond the buffer", twainBuffer(6, 2, 3, 0, 35)},
        {"row shorter than its columns", twainBuffer(5, 2, 3, 0, 15)},
        {"no bytes per row", twainBuffer(0, 2, 3, 0, 18)},
        {"no columns", twainBuffer(6, 0, 3, 0, 18)},
        {"wider than the image", twainBuffer(9, 3, 2, 0, 18)},
        {"a tile", [] {
             TW_IMAGEMEMXFER m = twainBuffer(6, 1, 3, 0, 18);
             m.XOffset = 1;
             return m;
         }()},
        {"out of order", twainBuffer(6, 2, 3, 2, 18)},
    };
    for (const Case& c : cases) {
        // A new strip for each case keeps the expected offset at 0, which makes the offset 2 of
        // the last case out of order.
        TwainStrip strip;
        ASSERT_EQ(strip.setup(twainRgb(2, 10), 18), 0);
        EXPECT_EQ(strip.take(c.mx, true), 7000) << c.name;
    }
}

TEST(TwainStrip, PreferredSizesThatCannotHoldARow)
{
    TwainStrip strip;
    // Four pixels of three bytes need 12 bytes, so 11 is one short and 12 holds exactly one row.
    EXPECT_EQ(strip.setup(twainRgb(4, 4), 0), 7000);
    EXPECT_EQ(strip.setup(twainRgb(4, 4), 11), 7000);
    EXPECT_EQ(strip.setup(twainRgb(4, 4), 12), 0);
}

TEST(TwainStrip, WideRowsAreExchangedAndFilled)
{
    const TwainImage image = twainRgb(1, 1, 48);
    TwainStrip strip;
    ASSERT_EQ(strip.setup(image, 6), 0);
    const uint8_t px[] = {0x10, 0x12, 0x20, 0x34, 0x30, 0x56};   // red, green, blue
    std::memcpy(strip.buffer(), px, 6);
    ASSERT_EQ(strip.take(twainBuffer(6, 1, 1, 0, 6), true), 0);
    RGB64_t out;
    ASSERT_EQ(strip.read64(0, 1, &out), 1);
    // Red arrives low byte first as 0x1210, and its top digit 1 fills the low four bits to 0x1211.
    // Blue 0x5630 becomes 0x5635 and moves to the front.
    EXPECT_EQ(out, (RGB64_t{0x5635, 0x3423, 0x1211, 0xffff}));
}

}  // namespace
