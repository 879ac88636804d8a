/*
 * Exercises a grid that keeps one dirty bit per 64 by 64 pixel tile. Plain grids are marked by
 * tile or by pixel and read back bit by bit, with slow per-tile references for the rectangle
 * marking and the dirty search. Grids bound to a fake node take their size from it and are
 * refitted after it changes. The last test follows marks on a selection's grid to the caches of
 * the root and its layer, using a log of the calls they receive. A new grid is all dirty, so most
 * tests clear it before marking.
 */
#include "engine/bitmap/Cache.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/tests/NodeFakes.h"

namespace QV {
namespace {

using Cache = FBitmap::Cache;

// The grid treats right and bottom as included: rect(7, 1, 7, 1) is a single tile. Corners are
// passed on as given, so a test can hand over reversed ones.
Rect rect(int l, int t, int r, int b)
{
    Rect out;
    out.set(l, t, r, b, false);
    return out;
}

TEST(Cache, NewGridHasEveryBitSetAndWordAlignedRows)
{
    // A row takes one bit per column, rounded up to whole groups of four bytes: 33 columns need
    // five bytes and get 8, 70 need nine and get 12.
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
    // A new grid is all set, so a stray write of true would go unseen without clearing first.
    grid.markAll(false);
    for (Point p : {Point(-1, 0), Point(0, -1), Point(5, 0), Point(0, 2)}) {
        grid.markTile(p, true);
        EXPECT_FALSE(grid.testTile(p));
    }
    // Catches an outside mark that landed on another tile, for instance (5, 0) spilling into the
    // next row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FALSE(grid.testTile(Point(x, y)));
}

TEST(Cache, TileRectangleMarksExactlyItsTilesAcrossBytes)
{
    // Columns 6 to 17 touch three bytes of a row: the end of the first, all of the second and the
    // start of the third.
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
    // Column 7 is the last of its group of eight, so its neighbours check both the same byte and
    // the next one.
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
    // -63 / 64 is 0 in C++. Rounding down instead would give column -1, which is off the grid, and
    // the mark would be lost.
    grid.markPixel(Point(-63, 70), true);   // tile (0, 1)
    EXPECT_TRUE(grid.testTile(Point(0, 1)));
    // Pixels 64 to 191 are columns 1 and 2, and 128 to 130 all fall in row 2. Pixel 150 below is
    // in tile 2 both ways.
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
    // Column 8 is the first one in the second byte of the row, so the copy has to cover more than
    // one byte per row.
    grid.markTile(Point(8, 1), false);
    Cache copy(grid);
    EXPECT_TRUE(copy.enabled());
    EXPECT_FALSE(copy.testTile(Point(8, 1)));
    copy.markTile(Point(8, 1), true);
    EXPECT_FALSE(grid.testTile(Point(8, 1)));
}

TEST(Cache, BoundGridFollowsItsNode)
{
    // A partly covered tile counts: 130 pixels need three columns, and the later 300 by 200 needs
    // five by four.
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


// Visits tiles in the order the search is defined to, one by one.
bool referenceNextDirty(const Cache& grid, Point& position, Point start, const Rect& r)
{
    // Stepping off the left side leads to the end of the row above, off the right side to the
    // start of the row below. The row checks come after the column ones because a step may leave
    // the range: with columns 0 to 3 and rows 0 to 2, (-1, 0) becomes (3, -1) and then (3, 2).
    auto wrap = [&](Point& p) {
        if (p.x < r.left) { p.x = r.right; --p.y; }
        if (p.y < r.top) p.y = r.bottom;
        if (p.x > r.right) { p.x = r.left; ++p.y; }
        if (p.y > r.bottom) p.y = r.top;
    };
    // Works on a copy, so position keeps its original value, even one outside the range, when
    // nothing is found.
    Point p = position;
    wrap(p);
    wrap(start);
    std::vector<Point> order;
    // Here only the rest of the row is searched, running on past start to the right edge.
    if (p.y == start.y && p.x < start.x) {
        for (int x = p.x; x <= r.right; ++x)
            order.push_back(Point(x, p.y));
    } else {
        for (int x = p.x; x <= r.right; ++x)
            order.push_back(Point(x, p.y));
        int y = p.y;
        for (;;) {
            // Goes down row by row, from the bottom back to the top, until it meets the start's
            // row, of which only the part left of start remains. When position and start coincide,
            // each tile in the range is visited exactly once.
            y = y == r.bottom ? r.top : y + 1;
            if (y == start.y) {
                for (int x = r.left; x < start.x; ++x)
                    order.push_back(Point(x, y));
                break;
            }
            for (int x = r.left; x <= r.right; ++x)
                order.push_back(Point(x, y));
        }
    }
    for (const Point& q : order)
        if (grid.testTile(q)) {
            position = q;
            return true;
        }
    return false;
}

TEST(Cache, FindNextDirtyMatchesAVisitInOrder)
{
    // The fixed seed makes each round repeatable, so the round number printed on failure is enough
    // to find the case again.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const int columns = 1 + static_cast<int>(rng() % 40), rows = 1 + static_cast<int>(rng() % 9);
        Cache grid(columns, rows);
        grid.markAll(false);
        // Values 1 to 3 set about one tile in 12, 24 or 36, sparse enough for searches to cross
        // rows and wrap.
        const int density = static_cast<int>(rng() % 4);   // 0: empty
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                if (density && rng() % (density * 12) == 0)
                    grid.markTile(Point(x, y), true);
        // Ranges partly off the grid too.
        const int l = static_cast<int>(rng() % columns), t = static_cast<int>(rng() % rows);
        const Rect r = rect(l, t, l + static_cast<int>(rng() % (columns + 3)), t + static_cast<int>(rng() % (rows + 2)));
        // Gives values from two below lo to two above hi, so positions outside the range are tried
        // as well.
        auto pick = [&](int lo, int hi) { return lo - 2 + static_cast<int>(rng() % (hi - lo + 5)); };
        Point pos(pick(r.left, r.right), pick(r.top, r.bottom));
        Point start = rng() % 3 == 0 ? pos : Point(pick(r.left, r.right), pick(r.top, r.bottom));
        // Both begin at the same place, and the coordinates are compared even when nothing is
        // found, so a failed search must leave the position alone.
        Point expected = pos, got = pos;
        const bool want = referenceNextDirty(grid, expected, start, r);
        ASSERT_EQ(grid.findNextDirty(got, start, r), want) << round;
        ASSERT_EQ(got.x, expected.x) << round;
        ASSERT_EQ(got.y, expected.y) << round;
    }
}

TEST(Cache, FindNextDirtyEdges)
{
    Cache grid(20, 5);
    grid.markAll(false);
    const Rect all = rect(0, 0, 19, 4);
    Point pos(3, 2);
    EXPECT_FALSE(grid.findNextDirty(pos, pos, all));
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 2);
    // One bit is found from anywhere when position and start coincide.
    grid.markTile(Point(1, 2), true);
    for (Point p : {Point(0, 0), Point(2, 2), Point(19, 4), Point(1, 2)}) {
        Point q = p;
        // The search includes the tile it starts on: from (1, 2) it finds (1, 2) itself.
        EXPECT_TRUE(grid.findNextDirty(q, p, all));
        EXPECT_EQ(q.x, 1);
        EXPECT_EQ(q.y, 2);
    }
    // A position before the start on its row looks no further than the row.
    grid.markAll(false);
    // Tile (0, 3) is at the start of the next row, which a search from (2, 2) with its start at
    // (5, 2) never reaches.
    grid.markTile(Point(0, 3), true);
    Point q(2, 2);
    EXPECT_FALSE(grid.findNextDirty(q, Point(5, 2), all));
}

TEST(Cache, MarkTileRectMatchesPerBitMarking)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 500; ++round) {
        const int columns = 1 + static_cast<int>(rng() % 70), rows = 1 + static_cast<int>(rng() % 6);
        Cache grid(columns, rows);
        grid.markAll(false);
        std::vector<bool> ref(static_cast<size_t>(columns * rows), false);
        for (int k = 0; k < 6; ++k) {
            // The corners are drawn independently, so they may be reversed or off the grid on any
            // side. The cast to int comes before the subtraction, which would otherwise wrap in
            // unsigned arithmetic.
            const Rect r = rect(static_cast<int>(rng() % (columns + 10)) - 5, static_cast<int>(rng() % (rows + 4)) - 2,
                                static_cast<int>(rng() % (columns + 10)) - 5, static_cast<int>(rng() % (rows + 4)) - 2);
            // About one rectangle in three clears, so later marks also have to undo earlier ones.
            const bool set = rng() % 3 != 0;
            grid.markTileRect(r, set);
            const int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
            const int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
            for (int y = std::max(t, 0); y <= std::min(b, rows - 1); ++y)
                for (int x = std::max(l, 0); x <= std::min(rr, columns - 1); ++x)
                    ref[static_cast<size_t>(y * columns + x)] = set;
        }
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                ASSERT_EQ(grid.testTile(Point(x, y)), ref[static_cast<size_t>(y * columns + x)]) << round;
    }
}

TEST(Cache, CopyFromTakesSizeBitsAndFlag)
{
    Cache source(11, 3);
    source.setEnabled(true);
    source.markAll(false);
    source.markTile(Point(10, 2), true);
    // The target starts with no tiles at all, so size and storage must come from the source.
    Cache target(0, 0);
    target.copyFrom(source);
    EXPECT_EQ(target.columns(), 11);
    EXPECT_EQ(target.rows(), 3);
    EXPECT_EQ(target.stride(), source.stride());
    EXPECT_TRUE(target.enabled());
    EXPECT_TRUE(target.testTile(Point(10, 2)));
    EXPECT_FALSE(target.testTile(Point(9, 2)));
}

TEST(Cache, BoundGridShrinksAndGrowsKeepingAllButTheLastSharedRowAndByte)
{
    testing::FakeNode node(3 * 64, 3 * 64);
    FBitmap::CacheFBitmap grid(&node);
    grid.markAll(false);
    // After growing from 3x3 to 4x4, rows 0 and 1 stay clear, even in the new column 3, whose bit
    // shares a byte with the old ones. Row 2, the last one shared, is dirty again, and row 3 is
    // new.
    node.width = node.height = 4 * 64;
    grid.fitToBitmap();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(grid.testTile(Point(x, y)), y >= 2) << x << "," << y;
    node.width = node.height = 64;
    // Everything is cleared before shrinking, so the set bit found afterwards comes from the
    // refit: the only row left is the last shared one.
    grid.markAll(false);
    grid.fitToBitmap();
    EXPECT_EQ(grid.columns(), 1);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_TRUE(grid.testTile(Point(0, 0)));
    EXPECT_GT(grid.memorySize(), grid.byteCount());
}

TEST(Cache, SelectionGridTellsEveryGridOfTheDocument)
{
    testing::FakeRoot root;
    auto* layer = new testing::FakeNode(512, 512);
    layer->offset = Point(100, 10);
    root.addChild(layer, false);
    auto* selection = new testing::FakeNode(512, 512);
    selection->offset = Point(5, 7);
    // The selection only points to the root and is not added as a child, so the test deletes it
    // itself.
    selection->root = &root;
    testing::EventLog log;
    testing::RecordingCache onRoot(log), onLayer(log);
    root.caches.add(&onRoot);
    layer->caches.add(&onLayer);
    {
        // The inner block ends the grid's life before the selection it is bound to is deleted.
        FBitmap::CacheSelection2 grid(selection);
        grid.markAll(false);
        grid.markTileRect(rect(1, 1, 2, 2), true);
        EXPECT_TRUE(grid.testTile(Point(2, 2)));
        grid.markTile(Point(3, 0), true);
        EXPECT_TRUE(grid.testTile(Point(3, 0)));
    }
    // The lists hold pointers to local caches, which are destroyed before root because they are
    // declared after it. Clearing the lists keeps them from outliving what they point to.
    root.caches.clear();
    layer->caches.clear();
    delete selection;
    // Each mark reaches the root first and then the layer. Tiles 1 to 2 are pixels 64 to 191,
    // which the selection's offset (5, 7) moves to 69..196 and 71..198; the layer sees them less
    // its own offset (100, 10). The single tile (3, 0) is reported as one corner pixel, 192 + 5 =
    // 197 across and 7 down.
    const std::vector<std::string> want = {
        "reread", "reread",
        // 2x2 tiles = 128x128 pixels at the node's offset, then shifted.
        "overlay 69,71,196,198", "overlay -31,61,96,188",
        "overlay 197,7,197,7", "overlay 97,-3,97,-3",
    };
    EXPECT_EQ(log.lines, want);
}

} // namespace
} // namespace QV
