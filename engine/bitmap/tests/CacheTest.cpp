#include "engine/bitmap/Cache.h"

#include <gtest/gtest.h>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/tests/NodeFakes.h"

namespace QV {
namespace {

using Cache = FBitmap::Cache;

Rect rect(int l, int t, int r, int b)
{
    Rect out;
    out.set(l, t, r, b, false);
    return out;
}

TEST(Cache, NewGridHasEveryBitSetAndWordAlignedRows)
{
    struct Case { int columns, stride; };
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{8, 4}, Case{32, 4}, Case{33, 8}, Case{70, 12}}) {
        Cache grid(c.columns, 3);
        EXPECT_EQ(grid.stride(), c.stride) << c.columns;
        EXPECT_EQ(grid.byteCount(), c.stride * 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < c.columns; ++x)
                EXPECT_TRUE(grid.testTile(Point(x, y)));
    }
}

TEST(Cache, OutsideTheGridIsNeverSetAndNeverWritten)
{
    Cache grid(5, 2);
    grid.markAll(false);
    for (Point p : {Point(-1, 0), Point(0, -1), Point(5, 0), Point(0, 2)}) {
        grid.markTile(p, true);
        EXPECT_FALSE(grid.testTile(p));
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FALSE(grid.testTile(Point(x, y)));
}

TEST(Cache, TileRectangleMarksExactlyItsTilesAcrossBytes)
{
    Cache grid(40, 4);
    grid.markAll(false);
    // Reversed corners are put in order; the part outside is clipped.
    grid.markTileRect(rect(17, 2, 6, 1), true);
    grid.markTileRect(rect(38, 3, 45, 9), true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = (x >= 6 && x <= 17 && y >= 1 && y <= 2) || (x >= 38 && y == 3);
            EXPECT_EQ(grid.testTile(Point(x, y)), in) << x << "," << y;
        }
    grid.markTileRect(rect(7, 1, 7, 1), false);
    EXPECT_FALSE(grid.testTile(Point(7, 1)));
    EXPECT_TRUE(grid.testTile(Point(6, 1)));
    EXPECT_TRUE(grid.testTile(Point(8, 1)));
    // An unset rectangle marks nothing.
    Rect unset;
    grid.markTileRect(unset, true);
    EXPECT_FALSE(grid.testTile(Point(0, 0)));
}

TEST(Cache, PixelFormsTruncateTowardZero)
{
    Cache grid(4, 4);
    grid.markAll(false);
    grid.markPixel(Point(-63, 70), true);   // tile (0, 1)
    EXPECT_TRUE(grid.testTile(Point(0, 1)));
    grid.markPixelRect(rect(64, 128, 191, 130), true);
    EXPECT_TRUE(grid.testTile(Point(1, 2)));
    EXPECT_TRUE(grid.testTile(Point(2, 2)));
    EXPECT_FALSE(grid.testTile(Point(3, 2)));
    EXPECT_TRUE(grid.testPixel(Point(150, 150)));
}

TEST(Cache, CopyHasItsOwnBitsAndTheFlag)
{
    Cache grid(9, 2);
    grid.setEnabled(true);
    grid.markTile(Point(8, 1), false);
    Cache copy(grid);
    EXPECT_TRUE(copy.enabled());
    EXPECT_FALSE(copy.testTile(Point(8, 1)));
    copy.markTile(Point(8, 1), true);
    EXPECT_FALSE(grid.testTile(Point(8, 1)));
}

TEST(Cache, BoundGridFollowsItsNode)
{
    testing::FakeNode node(130, 64);
    FBitmap::CacheFBitmap grid(&node);
    EXPECT_EQ(grid.columns(), 3);
    EXPECT_EQ(grid.rows(), 1);
    grid.markAll(false);
    node.width = 300;
    node.height = 200;
    grid.fitToBitmap();
    EXPECT_EQ(grid.columns(), 5);
    EXPECT_EQ(grid.rows(), 4);
    // New tiles start dirty.
    EXPECT_TRUE(grid.testTile(Point(4, 3)));
    EXPECT_TRUE(grid.testTile(Point(0, 3)));
}

} // namespace
} // namespace QV
