/*
 * Checks what bitmap nodes report about their contents: the rectangle of pixels that differ from a
 * given value, the one-pixel outline of a thresholded plane, whether a block touches the node, and
 * memory use. Planes come from filledPlane, are changed through setValueAt and then read back. The
 * outline is tested in two ways: on shapes whose ring can be worked out by hand, and against
 * plainOutline, a simple tile-by-tile reference run over the parameterised shapes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/bitmap/FBitmap1Bit.h"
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

// The second argument is the background value, and pixels equal to it do not count. Right and
// bottom are inclusive: one pixel at (70, 5) gives 70, 5, 70, 5, and a second at (3, 90) widens
// that to 3, 5, 70, 90. A plane that holds just the background gives an unset rectangle.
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
    // A 10 x 10 square has a ring of 4 * 10 - 4 = 36 pixels.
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
    // The right neighbour of (63, 10) is (64, 10) in the next tile. It is set, so this pixel is no
    // edge, though a look at this tile alone would make it one.
    EXPECT_FALSE(inner.getPixel(63, 10));
    EXPECT_FALSE(inner.getPixel(30, 30));
}

TEST(FBitmapContentTest, OneBitOutlineHoldsEachTilesRing)
{
    // A square across the corner of four tiles: the copy's tiles together
    // hold the square's ring, nothing inside it.
    auto p = filledPlane(200, 150, 0);
    // x runs from 40 to 89 and y from 50 to 79, so the tile borders at x = 64 and y = 64 both cut
    // the square. Those cuts must not show up as outline.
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

// The plain outline: every tile's ring made alone, its neighbours' bits
// made again for each tile that needs them.
std::unique_ptr<FBitmap> plainOutline(FBitmap& source, uint16_t level)
{
    // Gives the thresholded bits of the tile at o, cleared outside the node's bounds. The block
    // starts at zero because getBlock leaves samples it has no storage for untouched, and the
    // bounds mask is needed because storage can extend past the node's width and height.
    auto bitsAt = [&](const Point& o) {
        PixBlk16 v(0);
        source.getBlock(v, o);
        Rect bounds;
        source.getBounds(bounds);
        PixBlk16 r(0);
        r.setRectMask(o, bounds);
        v.mulMask(r);
        PixBlk1 bits(v, level);
        bits.compact();
        return bits;
    };
    std::unique_ptr<FBitmap> result(new FBitmap1Bit(source.width, source.height, 1));
    const Point delta[4] = {Point(0, -64), Point(0, 64), Point(-64, 0), Point(64, 0)};
    for (int y = 0; y < source.height; y += 64)
        for (int x = 0; x < source.width; x += 64) {
            const Point origin(x, y);
            PixBlk1 out(0);
            const PixBlk1 b = bitsAt(origin);
            // After compact a tile without data is uniform, so value 0 means that nothing is set
            // and no ring can exist.
            if (!b.data && b.value == 0)
                continue;
            PixBlk1 nb[4];
            bool have[4] = {false, false, false, false};
            // Neighbours are fetched on first use and kept for this tile. k follows delta: 0
            // above, 1 below, 2 left, 3 right.
            auto neighbour = [&](int k) -> const PixBlk1& {
                if (!have[k]) {
                    nb[k] = bitsAt(Point(origin.x + delta[k].x, origin.y + delta[k].y));
                    have[k] = true;
                }
                return nb[k];
            };
            // Takes coordinates from -1 to 64 and sends those outside the tile to the facing edge
            // of a neighbour: (-1, 10) becomes (63, 10) of the left tile. Only one coordinate may
            // be outside at a time, as diagonal tiles are not looked up.
            auto set = [&](int px, int py) -> bool {
                if (px < 0)
                    return neighbour(2).getPixel(63, py) != 0;
                if (px > 63)
                    return neighbour(3).getPixel(0, py) != 0;
                if (py < 0)
                    return neighbour(0).getPixel(px, 63) != 0;
                if (py > 63)
                    return neighbour(1).getPixel(px, 0) != 0;
                return b.getPixel(px, py) != 0;
            };
            const bool full = !b.data;
            for (int py = 0; py < 64; ++py)
                for (int px = 0; px < 64; ++px) {
                    // In a full tile an inner pixel has four set neighbours, so just the border
                    // needs the test.
                    if (full && px > 0 && px < 63 && py > 0 && py < 63)
                        continue;
                    if (!set(px, py))
                        continue;
                    if (!set(px, py - 1) || !set(px, py + 1) || !set(px - 1, py) || !set(px + 1, py))
                        out.setPixel(px, py, 0xFFFF);
                }
            out.compact();
            if (!out.data && out.value == 0)
                continue;
            PixBlk16 block;
            block.fromPixBlk1(out);
            result->storeBlock(block, origin, false);
        }
    return result;
}

struct OutlineShape {
    const char* name;
    int width, height;
    // The value at a pixel.
    uint16_t (*value)(int x, int y);
};

class OutlineSameAsPlain : public ::testing::TestWithParam<OutlineShape> {};

// Soft, partial, empty and whole coverage over sizes that end inside a
// tile, against the plain form, at thresholds below, within and above the
// soft values.
TEST_P(OutlineSameAsPlain, EveryPixel)
{
    const OutlineShape& c = GetParam();
    auto p = filledPlane(c.width, c.height, 0);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (const uint16_t v = c.value(x, y))
                p->setValueAt(Point(x, y), v, false);
    for (const int level : {1, 0x8000, 0xFFFF}) {
        std::unique_ptr<FBitmap> fast(p->copyTo1Bit(false, level));
        const std::unique_ptr<FBitmap> plain = plainOutline(*p, uint16_t(level));
        ASSERT_TRUE(fast);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(fast->valueAt(Point(x, y)), plain->valueAt(Point(x, y)))
                    << "level " << level << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OutlineSameAsPlain,
    ::testing::Values(
        OutlineShape{"Empty", 130, 70, [](int, int) -> uint16_t { return 0; }},
        OutlineShape{"Whole", 200, 131, [](int, int) -> uint16_t { return 0xFFFF; }},
        OutlineShape{"SoftDisc", 257, 190,
                     [](int x, int y) -> uint16_t {
                         const int d = (x - 120) * (x - 120) + (y - 90) * (y - 90);
                         // d is at most 6400 here, so the value falls from 0xFFFF at the centre to
                         // 65535 - 64000 = 1535 at the rim and stays above zero. At level 0x8000
                         // the disc shrinks to d <= 3276, a radius of about 57.
                         return d > 80 * 80 ? 0 : uint16_t(0xFFFF - d * 10);
                     }},
        OutlineShape{"Holes", 300, 200,
                     [](int x, int y) -> uint16_t {
                         return (x / 7 + y / 5) % 4 == 0 || (x > 64 && x < 128 && y > 10) ? 0x9000 : 0;
                     }},
        OutlineShape{"Noise", 140, 140, [](int x, int y) -> uint16_t { return uint16_t((x * 7919 + y * 104729) * 2654435761u >> 16); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FBitmapContentTest, OneBitOutlineNeedsAPlaneSource)
{
    auto p = filledPlane(64, 64, 0xFFFF);
    EXPECT_EQ(p->copyTo1Bit(true, 1), nullptr);   // no mask
    // The plane itself is full, so its own outline would leave (10, 10) clear; a set pixel there
    // shows that the mask was used. A lone pixel is its own outline.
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
    // A block covers 64 pixels from its origin: at -64 it ends at -1 and misses, at -63 it reaches
    // pixel 0. The 7 put into the block below shows that a refused read leaves it alone.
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
    // The group takes the child over. The flag of memoryUsage decides whether children are counted
    // in.
    g.addChild(child, false);
    EXPECT_EQ(g.memoryUsage(false), 820 + (g.overlays.capacity() ? 0 : 0));
    EXPECT_EQ(g.memoryUsage(true), 820 + child->memoryUsage(true));
}

} // namespace
} // namespace QV
