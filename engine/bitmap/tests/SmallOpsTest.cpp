/*
 * Checks small operations on 16-bit and 1-bit tiles, then on points and rects. A tile is either
 * uniform, with one value and no sample storage, or backed by stored samples, and the tests look
 * at which of the two forms an operation leaves behind as well as at the values. Several tests
 * clear the changed flag first, so that what they read afterwards comes from the operation alone.
 */
#include "engine/bitmap/PointRectOps.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/tests/ExpectRect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using QV::PixBlk1;
using QV::PixBlk16;
using QV::Point;
using QV::Rect;

// Expanding gives the tile stored samples that all equal v, so a caller can test the stored form
// where the plain constructor gives the uniform one.
PixBlk16 blockOf(uint16_t v)
{
    PixBlk16 t(v);
    t.expand();
    return t;
}

TEST(SmallOps, AddLimitInvert)
{
    // 0x9000 + 0x8000 is 0x11000, one bit too wide. With false the sum stops at 0xFFFF, with true
    // it wraps to 0x1000.
    PixBlk16 a(0x9000);
    a.add(PixBlk16(0x8000), false);
    EXPECT_EQ(a.fill, 0xFFFF);
    PixBlk16 w(0x9000);
    w.add(PixBlk16(0x8000), true);
    EXPECT_EQ(w.fill, 0x1000);
    PixBlk16 b = blockOf(0xFFFF);
    b.changed = 0;
    b.limit(0x8000);
    EXPECT_EQ(b.data()[100], 0x8000);
    EXPECT_EQ(b.changed, 0);   // left as it was
    PixBlk16 u(0x1234);
    u.invert();
    EXPECT_EQ(u.fill, 0xEDCB);
    PixBlk16 c = blockOf(0x1234);
    // This copy must still read 0x1234 after c is inverted, so invert may not write into samples
    // that another tile also uses.
    PixBlk16 shared(c);
    c.changed = 0;
    c.invert();
    EXPECT_EQ(c.data()[0], 0xEDCB);
    EXPECT_EQ(shared.data()[0], 0x1234);
    EXPECT_EQ(c.changed, 0);
    PixBlk16 d = blockOf(5);
    // Unlike limit and invert above, add on stored samples raises the flag.
    d.changed = 0;
    d.add(blockOf(1), false);
    EXPECT_EQ(d.data()[0], 6);
    EXPECT_EQ(d.changed, 1);
}

TEST(SmallOps, FillOpacityAddRef)
{
    PixBlk16 t = blockOf(3);
    // The block starts with one holder, so addRef reports 2, and the unref takes that extra count
    // back.
    EXPECT_EQ(t.addRef(), 2);
    t.unref();
    t.fillValue(9);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 9);
    EXPECT_EQ(t.changed, 0);
    // A uniform tile has no block to count, which addRef reports as -1.
    EXPECT_EQ(t.addRef(), -1);
    PixBlk16 o = blockOf(0x8000);
    // Zero opacity leaves the same value everywhere, so the result is the uniform form and not a
    // block of zeros.
    o.applyOpacity(0);
    EXPECT_TRUE(o.isUniform());
    EXPECT_EQ(o.fill, 0);
}

TEST(SmallOps, CopyThroughMaskFullMaskCopies)
{
    PixBlk16 src = blockOf(0x4444);
    PixBlk16 t(1);
    t.copyThroughMask(src, PixBlk16(0xFFFF));
    ASSERT_TRUE(t.hasBlock());
    EXPECT_NE(t.data(), src.data());   // a private copy
    EXPECT_EQ(t.data()[7], 0x4444);
    EXPECT_EQ(t.changed, 1);
    // A uniform source under a full mask makes the tile uniform again and clears the flag that the
    // block copy had set.
    t.copyThroughMask(PixBlk16(7), PixBlk16(0xFFFF));
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 7);
    EXPECT_EQ(t.changed, 0);
}

TEST(SmallOps, LumaOf)
{
    QV::PixBlkRGB rgb;
    rgb.red = PixBlk16(0xFFFF);
    PixBlk16 t(5);
    t.lumaOf(rgb);
    EXPECT_EQ(t.fill, 0x4BFF);
    rgb.setFill(0x100);
    EXPECT_EQ(rgb.green.fill, 0x100);
}

TEST(SmallOps, OneBitPixels)
{
    PixBlk1 b(0);
    // Pixels run from the high bit down: x = 3 is bit 7 - 3 = 4 of the first byte, or 0x10. The
    // tile takes 64 * 64 / 8 = 512 bytes, and a set bit reads back as 0xFFFF whatever value set
    // it.
    b.setPixel(3, 0, 0x8000);
    ASSERT_NE(b.data, nullptr);
    EXPECT_EQ(b.data[0], 0x10);
    for (int i = 1; i < 512; ++i)
        ASSERT_EQ(b.data[i], 0);
    EXPECT_EQ(b.getPixel(3, 0), 0xFFFF);
    EXPECT_EQ(b.getPixel(4, 0), 0);
    EXPECT_EQ(b.changed, 1);
    PixBlk1 same(0xFFFF);
    // Writing the value that the uniform tile already has must not allocate bits.
    same.setPixel(5, 5, 0xFFFF);
    EXPECT_EQ(same.data, nullptr);
    same.setPixel(64, 0, 0);   // outside: nothing
    EXPECT_EQ(same.data, nullptr);
    EXPECT_EQ(same.getPixel(1, 1), 0xFFFF);
}

TEST(SmallOps, OneBitAssignmentCopiesBits)
{
    PixBlk1 a(0);
    a.setPixel(0, 0, 0xFFFF);
    PixBlk1 b(0xFFFF);
    b = a;
    ASSERT_NE(b.data, nullptr);
    EXPECT_NE(b.data, a.data);
    EXPECT_EQ(b.data[0], 0x80);
    b = PixBlk1(0xFFFF);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0xFFFF);
    PixBlk16 t(0);
    t.writableDataExpanded()[0] = 0x9000;
    // The second argument is the threshold: 0x9000 lies above 0x8000 and becomes a set bit, the
    // zeros stay clear.
    PixBlk1 c(t, 0x8000);
    ASSERT_NE(c.data, nullptr);
    EXPECT_EQ(c.data[0], 0x80);
}

TEST(SmallOps, PointsAndRects)
{
    Point out;
    EXPECT_EQ(QV::addPoints(Point(1, 2), Point(3, 4), out), Point(4, 6));
    Rect r;
    // Offsetting an unset rect turns it into a set one whose edges lie at the point itself, so the
    // next offset moves right from 5 to 6.
    QV::offset(r, Point(5, 7));
    EXPECT_TRUE(r.isSet());
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 7);
    QV::offset(r, Point(1, 1));
    EXPECT_EQ(r.right, 6);
    Rect q;
    q.set(-1, 63, 64, 127, false);
    // Division truncates towards zero: -1 / 64 and 63 / 64 give 0, 64 / 64 and 127 / 64 give 1.
    q /= Point(64, 64);
    QV::test::expectEdges(q, 0, 0, 1, 1);
}


TEST(PixBlk1OrWith, UniformAndBitsCombine)
{
    PixBlk1 a(0);
    // Two uniform tiles combine without allocating bits.
    a.orWith(PixBlk1(0xFFFF));
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.value, 0xFFFF);

    // A full uniform tile into one with bits sets all of them.
    PixBlk1 b(0);
    b.setPixel(3, 4, 0xFFFF);
    b.orWith(PixBlk1(0xFFFF));
    ASSERT_NE(b.data, nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(b.getPixel(x, y), 0xFFFF) << x << "," << y;

    // Bits into a uniform 0 tile: the tile takes exactly the other's bits.
    PixBlk1 c(0), d(0);
    // The last pixel of the first row and the first of the last row would expose swapped axes or a
    // wrong row stride.
    d.setPixel(63, 0, 0xFFFF);
    d.setPixel(0, 63, 0xFFFF);
    c.orWith(d);
    ASSERT_NE(c.data, nullptr);
    EXPECT_EQ(c.changed, 1);
    EXPECT_EQ(c.getPixel(63, 0), 0xFFFF);
    EXPECT_EQ(c.getPixel(0, 63), 0xFFFF);
    EXPECT_EQ(c.getPixel(1, 1), 0);
    // A uniform 0 changes nothing.
    d.orWith(PixBlk1(0));
    EXPECT_EQ(d.getPixel(1, 1), 0);
    EXPECT_EQ(d.getPixel(63, 0), 0xFFFF);
}

TEST(PixBlk1Swap, ExchangesValueFlagAndBits)
{
    PixBlk1 a(0xFFFF), b(0);
    b.setPixel(5, 6, 0xFFFF);
    b.changed = 1;
    PixBlk1::swap(a, b);
    ASSERT_NE(a.data, nullptr);
    EXPECT_EQ(a.getPixel(5, 6), 0xFFFF);
    EXPECT_EQ(a.changed, 1);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0xFFFF);
    EXPECT_EQ(b.changed, 0);
    EXPECT_EQ(a.depth, 1);
    EXPECT_EQ(b.depth, 1);
}

} // namespace
