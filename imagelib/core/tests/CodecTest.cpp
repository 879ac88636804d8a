/*
 * Checks the buffer classes and the rectangle arithmetic. The buffer tests cover sizes, reuse and
 * refusal under the block limit; the rectangle tests compare results with coordinates worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "imagelib/core/Codec.h"

TEST(HeapBuf, AllocFillFree)
{
    HeapBuf b;
    ASSERT_NE(b.alloc(10, 4), nullptr);
    EXPECT_EQ(b.count(), 10);
    EXPECT_EQ(b.data()[39], 0);
    b.fill(7);
    EXPECT_EQ(b.data()[39], 7);
    EXPECT_EQ(b.free(), 10);
    EXPECT_EQ(b.fill(1), nullptr);
    EXPECT_EQ(b.alloc(0), nullptr);
    // The product 2^60 fits in int64_t but lies far above the block limit.
    EXPECT_THROW(b.alloc(int64_t(1) << 40, 1 << 20), iXERR);
}

TEST(LineBuf, StepsDown)
{
    int64_t old = tarv::maxBlock();
    tarv::setMaxBlock(20000);
    LineBuf b;
    // 16384 is the largest multiple of 4096 below the limit of 20000.
    EXPECT_EQ(b.reserve(65536, 4096, 4096), 16384);
    uint8_t* p = b.data();
    EXPECT_EQ(b.reserve(16384, 4096, 4096), 16384);
    EXPECT_EQ(b.data(), p);
    EXPECT_EQ(b.reserve(0, 4096, 4096), 0);
    EXPECT_EQ(b.data(), nullptr);
    // The limit is process-wide and would otherwise affect later tests.
    tarv::setMaxBlock(old);
}

TEST(W32Rect, Intersection)
{
    W32Rect a(0, 0, 100, 100);
    EXPECT_EQ((a & W32Rect(50, 50, 200, 200)), (Rect{50, 50, 100, 100}));
    // Without overlap the height becomes 0, while an empty operand, as in the next check, leaves
    // the rectangle as it was.
    EXPECT_EQ((a & W32Rect(200, 200, 300, 300)), (Rect{0, 0, 100, 0}));
    EXPECT_EQ((a & W32Rect(10, 10, 10, 50)), (Rect{0, 0, 100, 100}));
    a -= Point{10, 20};
    EXPECT_EQ(a, (Rect{-10, -20, 90, 80}));
}

TEST(W32Rect, Fitting)
{
    W32Rect box(0, 0, 100, 100);
    EXPECT_EQ(W32Rect(box).fitSize(W32Rect(0, 0, 400, 200), 0), (Rect{0, 25, 100, 75}));
    // Mode 0 centres a smaller picture unscaled; mode 1 enlarges it to 100 by 40.
    EXPECT_EQ(W32Rect(box).fitSize(W32Rect(0, 0, 50, 20), 0), (Rect{25, 40, 75, 60}));
    EXPECT_EQ(W32Rect(box).fitSize(W32Rect(0, 0, 50, 20), 1), (Rect{0, 30, 100, 70}));
    // Zero sides keep the box.
    EXPECT_EQ(W32Rect(box).fitSize(W32Rect(0, 0, 0, 20), 0), box);
    EXPECT_EQ(W32Rect(0, 0, 0, 0).fitSize(W32Rect(0, 0, 5, 5), 0), (Rect{0, 0, 0, 0}));
}

TEST(W32Rect, SizeForArea)
{
    // 2048 * 1536 is four times the area asked for, so both sides halve.
    EXPECT_EQ(W32Rect(0, 0, 2048, 1536).sizeForArea(786432), (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(W32Rect(0, 0, 1536, 2048).sizeForArea(786432), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(W32Rect(0, 0, 0, 10).sizeForArea(100), (Rect{0, 0, 0, 10}));
}
