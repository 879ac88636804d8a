#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/tests/FilledPlane.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV {
namespace {

using testkit::filledPlane;

using test::expectSetRect;

TEST(FBitmapContentTest, ContentRectangles)
{
    Rect r;
    EXPECT_FALSE(filledPlane(100, 100, 0)->getContentRect(r, 0).isSet());
    auto p = filledPlane(100, 100, 0);
    p->setValueAt(Point(70, 5), 9, false);
    expectSetRect(p->getContentRect(r, 0), 70, 5, 70, 5);
    p->setValueAt(Point(3, 90), 9, false);
    expectSetRect(p->getContentRect(r, 0), 3, 5, 70, 90);
    expectSetRect(filledPlane(100, 100, 0xFFFF)->getContentRect(r, 0), 0, 0, 99, 99);
    EXPECT_FALSE(filledPlane(100, 100, 0xFFFF)->getContentRect(r, 0xFFFF).isSet());
    auto q = filledPlane(300, 70, 0x1234);
    q->setValueAt(Point(299, 69), 1, false);
    expectSetRect(q->getContentRect(r, 0x1234), 299, 69, 299, 69);
    FBitmapGroup g(10, 10, 1);
    EXPECT_FALSE(g.getContentRect(r, 0).isSet());   // no children: no bounds
}

int bitCount(const PixBlk1& b)
{
    int n = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            n += b.getPixel(x, y) ? 1 : 0;
    return n;
}

TEST(FBitmapContentTest, OutlineOfASquareIsItsRing)
{
    auto p = filledPlane(200, 200, 0);
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 30; ++x)
            p->setValueAt(Point(x, y), 0xFFFF, false);
    PixBlk1 out;
    p->outlineBlock(out, Point(0, 0), false, 0x8000);
    EXPECT_EQ(bitCount(out), 36);
    EXPECT_TRUE(out.getPixel(20, 20));
    EXPECT_FALSE(out.getPixel(25, 25));
}

TEST(FBitmapContentTest, OutlineOfFullTilesOnlyAtTheEdge)
{
    auto p = filledPlane(128, 64, 0xFFFF);
    PixBlk1 inner;
    p->outlineBlock(inner, Point(0, 0), false, 0x8000);
    // The node ends above, below and to the left; its right neighbour is set.
    EXPECT_TRUE(inner.getPixel(0, 10));
    EXPECT_TRUE(inner.getPixel(10, 0));
    EXPECT_TRUE(inner.getPixel(10, 63));
    EXPECT_FALSE(inner.getPixel(63, 10));
    EXPECT_FALSE(inner.getPixel(30, 30));
}

TEST(FBitmapContentTest, OneBitOutlineHoldsEachTilesRing)
{
    // A square across the corner of four tiles: the copy's tiles together
    // hold the square's ring, nothing inside it.
    auto p = filledPlane(200, 150, 0);
    for (int y = 50; y < 80; ++y)
        for (int x = 40; x < 90; ++x)
            p->setValueAt(Point(x, y), 0x9000, false);
    std::unique_ptr<FBitmap> o(p->copyTo1Bit(false, 0x8000));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->type(), FBitmap::Type1Bit);
    EXPECT_EQ(o->width, 200);
    EXPECT_EQ(o->height, 150);
    EXPECT_EQ(o->creationFlag, 1);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 40 && x < 90 && y >= 50 && y < 80;
            const bool ring = inside && (x == 40 || x == 89 || y == 50 || y == 79);
            ASSERT_EQ(o->valueAt(Point(x, y)), ring ? 0xFFFF : 0) << x << "," << y;
        }
    // Above the threshold nothing is set.
    std::unique_ptr<FBitmap> none(p->copyTo1Bit(false, 0xA000));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->classifyBlock(Point(64, 64)), 1);
}

TEST(FBitmapContentTest, OneBitOutlineNeedsAPlaneSource)
{
    auto p = filledPlane(64, 64, 0xFFFF);
    EXPECT_EQ(p->copyTo1Bit(true, 1), nullptr);   // no mask
    p->resetMask(0, 16);
    p->mask->setValueAt(Point(10, 10), 0xFFFF, false);
    std::unique_ptr<FBitmap> fromMask(p->copyTo1Bit(true, 1));
    ASSERT_TRUE(fromMask);
    EXPECT_EQ(fromMask->valueAt(Point(10, 10)), 0xFFFF);
    EXPECT_EQ(fromMask->valueAt(Point(11, 10)), 0);
    FBitmapGroup g(64, 64, 1);
    EXPECT_EQ(g.copyTo1Bit(false, 1), nullptr);
}

TEST(FBitmapContentTest, BlocksWithinBounds)
{
    auto p = filledPlane(100, 70, 0x1111);
    struct Case {
        int x, y;
        bool in;
    } cases[] = {{-64, 0, false}, {-63, 0, true}, {99, 69, true}, {100, 0, false}, {0, 70, false}, {0, -63, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(p->blockInBounds(Point(c.x, c.y)), c.in) << c.x << "," << c.y;
        PixBlk16 b(7);
        EXPECT_EQ(p->getBlockInBounds(b, Point(c.x, c.y)), c.in);
        if (!c.in) {
            EXPECT_EQ(b.fill, 7);
        }
    }
    FBitmapGroup g(0, 0, 1);
    g.boundless = 1;
    EXPECT_TRUE(g.blockInBounds(Point(-5000, 9000)));
}

TEST(FBitmapContentTest, MemoryUseOfANewGroup)
{
    FBitmapGroup g(10, 10, 1);
    EXPECT_EQ(g.memoryUsage(true), 820);
    FBitmapGroup* child = new FBitmapGroup(10, 10, 1);
    g.addChild(child, false);
    EXPECT_EQ(g.memoryUsage(false), 820 + (g.overlays.capacity() ? 0 : 0));
    EXPECT_EQ(g.memoryUsage(true), 820 + child->memoryUsage(true));
}

} // namespace
} // namespace QV
