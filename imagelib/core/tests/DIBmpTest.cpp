/*
 * Checks the bitmap class: memory layout, reuse of its block, and pixel runs at each depth from 1
 * to 48 bits. Tests write raw bytes through imagePtr and read them back through getPix, which
 * fixes bit order, byte order and channel widths. Return values matter too: create answers 0 on
 * refusal, and a run outside the bitmap gives -1.
 */
#include <gtest/gtest.h>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/XErr.h"

TEST(DIBmp, LayoutTopDownAndBottomUp)
{
    DIBmp d(10, 10, 8);
    ASSERT_TRUE(d);
    EXPECT_EQ(d.palNum(), 256);
    // Ten bytes of pixels round up to a multiple of four, so ten rows take 120 bytes.
    EXPECT_EQ(d.widthByte(), 12);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d.palette(0)) + 1024, d.imagePtr(0));
    EXPECT_EQ(d.imageSize(), 120);
    EXPECT_EQ(d(), d.imagePtr(0));

    ASSERT_EQ(d.create(10, 10, 8, 0), 1);
    EXPECT_EQ(d.widthByte(), -12);
    EXPECT_EQ(d.imagePtr(9), d());
    // Stored bottom-up, row 0 comes last in memory: 9 rows * 12 bytes = 108.
    EXPECT_EQ(d.imagePtr(0), d() + 108);
}

TEST(DIBmp, ReuseClearsTheBlock)
{
    DIBmp d(4, 4, 24);
    uint8_t* block = d();
    d.imagePtr(1)[0] = 7;
    ASSERT_EQ(d.create(4, 4, 24, 1), 1);
    // The same shape keeps the block, so its old pixels have to be cleared.
    EXPECT_EQ(d(), block);
    EXPECT_EQ(d.imagePtr(1)[0], 0);
}

TEST(DIBmp, DepthsAndRefusals)
{
    DIBmp d;
    EXPECT_EQ(d.create(2, 2, 12, 1), 0);
    EXPECT_EQ(d.create(0, 2, 8, 1), 0);
    EXPECT_EQ(d.create(2, -1, 8, 1), 0);
    ASSERT_EQ(d.create(3, 1, 2, 1), 1);
    EXPECT_EQ(d.palNum(), 4);
    *d.palette(3) = RGB32_t{1, 2, 3, 0};
    d.imagePtr(0)[0] = 0xC0 | 0x0C;   // pixels 3, 0, 3
    RGB32_t px[3];
    ASSERT_EQ(d.getPix(0, 0, 3, px), 3);
    // The palette entry has alpha 0, yet the pixel reads back opaque.
    EXPECT_EQ(px[0], (RGB32_t{1, 2, 3, 255}));
    EXPECT_EQ(px[2], (RGB32_t{1, 2, 3, 255}));
    EXPECT_EQ(d.palette(4), nullptr);
    EXPECT_EQ(d.palette(-1), nullptr);
}

TEST(DIBmp, RunsByDepth)
{
    DIBmp d(2, 1, 24);
    RGB32_t in[2] = {{1, 2, 3, 9}, {4, 5, 6, 9}}, out[2];
    ASSERT_EQ(d.putPix(0, 0, 2, in), 2);
    ASSERT_EQ(d.getPix(0, 0, 2, out), 2);
    EXPECT_EQ(out[1], (RGB32_t{4, 5, 6, 255}));
    uint8_t bytes[2] = {42, 42};
    // Reading 24-bit pixels as indices reports the full count but leaves the buffer alone; writing
    // them reports 0.
    EXPECT_EQ(d.getPix(0, 0, 2, bytes), 2);
    EXPECT_EQ(bytes[0], 42);
    EXPECT_EQ(d.putPix(0, 0, 2, bytes), 0);
    EXPECT_EQ(d.putPix(0, 0, 1, static_cast<const RGB64_t*>(nullptr)), -1);

    DIBmp h(1, 1, 16);
    // The two bytes form 0x7C1F, low byte first; a 5-bit 31 widens to 255.
    h.imagePtr(0)[0] = 0x1F;   // blue 31
    h.imagePtr(0)[1] = 0x7C;   // red 31
    ASSERT_EQ(h.getPix(0, 0, 1, out), 1);
    EXPECT_EQ(out[0], (RGB32_t{255, 0, 255, 255}));

    DIBmp w(1, 1, 48);
    uint8_t* p = w.imagePtr(0);
    for (int i = 0; i < 6; ++i)
        p[i] = uint8_t(0x10 * (i + 1));
    RGB64_t q;
    ASSERT_EQ(w.getPix(0, 0, 1, &q), 1);
    EXPECT_EQ(q, (RGB64_t{0x2010, 0x4030, 0x6050, 65535}));
    ASSERT_EQ(w.getPix(0, 0, 1, out), 1);
    // The 8-bit read keeps the high byte of each 16-bit channel: 0x2010 becomes 0x20.
    EXPECT_EQ(out[0], (RGB32_t{0x20, 0x40, 0x60, 255}));
}

TEST(DIBmp, RunsOutsideAreRefused)
{
    DIBmp d(4, 2, 32);
    RGB32_t px[8] = {};
    EXPECT_EQ(d.getPix(0, 0, 0, px), 0);
    // Starting at 1, four pixels would end at 5 in a row of 4; the run is refused, not shortened.
    EXPECT_EQ(d.getPix(1, 0, 4, px), -1);
    EXPECT_EQ(d.getPix(-1, 0, 1, px), -1);
    EXPECT_EQ(d.getPix(0, 2, 1, px), -1);
    EXPECT_EQ(d.putPix(0, -1, 1, px), -1);
    EXPECT_EQ(d.putPix(3, 1, 1, px), 1);
}

TEST(DIBmp, HugeSizesFailQuietly)
{
    DIBmp d;
    // 0x40000001 * 8 bits is 0x200000008, which cut to 32 bits would look like a row of 8 bits.
    EXPECT_EQ(d.create(0x40000001, 8, 8, 1), 0);
    int64_t old = tarv::maxBlock();
    tarv::setMaxBlock(1 << 20);
    // Three MiB of pixels against a limit of one: create answers 0 instead of throwing.
    EXPECT_EQ(d.create(1024, 1024, 24, 1), 0);
    EXPECT_FALSE(d);
    tarv::setMaxBlock(old);
}

TEST(DIBmp, OneAndFourBitRowsReadHighBitsFirst)
{
    DIBmp one(10, 1, 1);
    *one.palette(0) = RGB32_t{0, 0, 0, 0};
    *one.palette(1) = RGB32_t{255, 255, 255, 0};
    one.imagePtr(0)[0] = 0x80;   // pixel 0 set
    // Bit 6 of the second byte is pixel 8 + 1 = 9.
    one.imagePtr(0)[1] = 0x40;   // pixel 9 set
    RGB32_t px[10];
    ASSERT_EQ(one.getPix(0, 0, 10, px), 10);
    EXPECT_EQ(px[0].b, 255);
    EXPECT_EQ(px[1].b, 0);
    EXPECT_EQ(px[9].b, 255);
    EXPECT_EQ(px[9].a, 255);

    DIBmp four(3, 1, 4);
    for (int i = 0; i < 16; ++i)
        *four.palette(i) = RGB32_t{uint8_t(i), 0, 0, 0};
    four.imagePtr(0)[0] = 0x5A;
    four.imagePtr(0)[1] = 0xC0;
    ASSERT_EQ(four.getPix(0, 0, 3, px), 3);
    EXPECT_EQ(px[0].b, 5);
    EXPECT_EQ(px[1].b, 10);
    EXPECT_EQ(px[2].b, 12);
    EXPECT_EQ(four.widthByte(), 4);
}
