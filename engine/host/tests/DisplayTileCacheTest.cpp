/*
 * Exercises the shared ring of display tiles and the per-zoom indexes whose slots point into it.
 * Storing a tile takes a ring entry, links it to the slot and pushes out an older tile; loading
 * goes through the slot and fails when that is empty. The links run both ways, so evicting a tile,
 * destroying an index or resizing the cache has to clear the other side, and the tests keep
 * checking this after such steps. The cache is a global, so each test sets its own size first.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/host/CacheView.h"
#include "engine/host/DisplayTileStore.h"

namespace QV {
namespace {

// Every entry's owner points back at a slot that holds it.
void expectOwnersConsistent()
{
    for (int i = 0; i < displayTileCache.count(); ++i) {
        DisplayTile* e = displayTileCache.element(i);
        // A null owner is legal: the entry was not used yet or its index is gone. A failed assert
        // leaves only this helper, and the calling test goes on.
        if (e->backPointer) {
            ASSERT_EQ(*e->backPointer, e) << i;
        }
    }
}

// Sizes the shared cache for one test. Declared ahead of the indexes, it is destroyed after them,
// so the old size returns once they have let go of their entries.
struct CacheSize {
    int old = displayTileCache.count();
    explicit CacheSize(int n) { displayTileCache.resize(n); }
    ~CacheSize() { displayTileCache.resize(old); }
};

PixBlk8 tileOf(uint8_t seed)
{
    PixBlk8 t(0);
    uint8_t* d = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint8_t>(i + seed);
    return t;
}

TEST(DisplayTileCache, ARingOfThreeKeepsTwoTiles)
{
    CacheSize size(3);
    DisplayTileIndex index(4, 1, 1, 1.0);
    const PixBlk8 white(0xFFFF);
    for (int i = 0; i < 4; ++i) {
        const PixBlk8 t = tileOf(static_cast<uint8_t>(i));
        storeTile(index.slotAt(Point(i, 0), true), t, white, white, white, nullptr);
    }
    PixBlk8 out;
    // A ring of n entries holds n - 1 tiles. After four stores in three entries, tiles 0 and 1 are
    // out, and eviction has also set their slots to null.
    EXPECT_FALSE(loadPlane(index.slotAt(Point(0, 0)), 0, out));
    EXPECT_EQ(*index.slotAt(Point(0, 0)), nullptr);
    EXPECT_FALSE(loadPlane(index.slotAt(Point(1, 0)), 0, out));
    for (int i = 2; i < 4; ++i) {
        ASSERT_TRUE(loadPlane(index.slotAt(Point(i, 0)), 0, out));
        ASSERT_TRUE(out.hasBlock());
        EXPECT_EQ(out.data()[10], static_cast<uint8_t>(10 + i));
        ASSERT_TRUE(loadPlane(index.slotAt(Point(i, 0)), 1, out));
        EXPECT_TRUE(out.isUniform());
        EXPECT_EQ(out.fill, 0xFFFF);
    }
    expectOwnersConsistent();
}

TEST(DisplayTileCache, BitPlanesAndUniformPlanes)
{
    CacheSize size(4);
    DisplayTileIndex index(2, 2, 1, 2.0);
    DisplayTile** slot = index.slotAt(Point(1, 1), true);
    PixBlk1 border(0);
    border.setPixel(3, 4, 0xFFFF);
    const PixBlk8 grey(0x8080);
    storeTile(slot, grey, grey, grey, PixBlk8(0), &border);
    // This adds a second bit plane to the entry storeTile filled; plane 0 must survive it.
    storeBits(slot, PixBlk1(0xFFFF), 1);
    PixBlk1 bits;
    ASSERT_TRUE(loadBits(slot, 0, bits));
    ASSERT_NE(bits.data, nullptr);
    EXPECT_EQ(bits.getPixel(3, 4), 0xFFFF);
    EXPECT_EQ(bits.getPixel(4, 4), 0);
    ASSERT_TRUE(loadBits(slot, 1, bits));
    EXPECT_EQ(bits.data, nullptr);
    EXPECT_EQ(bits.value, 0xFFFF);
    PixBlk8 out;
    ASSERT_TRUE(loadPlane(slot, 2, out));
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0x8080);
    EXPECT_EQ(index.slotAt(Point(2, 0)), nullptr);
    // Asking for creation does not extend the index: outside its 2 by 2 tiles the slot is null.
    EXPECT_EQ(index.slotAt(Point(-1, 0), true), nullptr);
}

TEST(DisplayTileCache, DestroyedIndexLeavesOwnerlessEntriesAndEmptyCacheStoresNothing)
{
    CacheSize size(4);
    {
        DisplayTileIndex index(2, 1, 1, 1.0);
        storeTile(index.slotAt(Point(0, 0), true), PixBlk8(0), PixBlk8(0), PixBlk8(0), PixBlk8(0), nullptr);
    }
    for (int i = 0; i < displayTileCache.count(); ++i)
        EXPECT_EQ(displayTileCache.element(i)->backPointer, nullptr);
    DisplayTileIndex other(8, 1, 1, 1.0);
    for (int i = 0; i < 8; ++i)
        storeTile(other.slotAt(Point(i, 0), true), PixBlk8(0), PixBlk8(0), PixBlk8(0), PixBlk8(0), nullptr);
    expectOwnersConsistent();
    // Shrinking to nothing has to clear the slots too, or the loads below would follow pointers to
    // entries that no longer exist.
    displayTileCache.resize(0);
    storeTile(other.slotAt(Point(0, 0), true), PixBlk8(0), PixBlk8(0), PixBlk8(0), PixBlk8(0), nullptr);
    PixBlk8 out;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(loadPlane(other.slotAt(Point(i, 0)), 0, out));
}

TEST(DisplayTileCache, RandomUseKeepsEveryOwnerPointingBack)
{
    CacheSize size(7);
    // The fixed seed repeats the same steps in each run. Of 20 operation numbers, one creates an
    // index, one deletes, one resizes to between 0 and 8 entries, nine store and eight load.
    std::mt19937 rng(11);
    std::vector<DisplayTileIndex*> indexes;
    for (int step = 0; step < 4000; ++step) {
        const int op = static_cast<int>(rng() % 20);
        if (indexes.empty() || op == 0) {
            indexes.push_back(new DisplayTileIndex(1 + static_cast<int>(rng() % 90), 1 + static_cast<int>(rng() % 3), 1, 1.0));
        } else if (op == 1) {
            const size_t k = rng() % indexes.size();
            delete indexes[k];
            indexes.erase(indexes.begin() + static_cast<ptrdiff_t>(k));
        } else if (op == 2) {
            displayTileCache.resize(static_cast<int>(rng() % 9));
        } else {
            DisplayTileIndex* index = indexes[rng() % indexes.size()];
            // Points reach past the largest index, 90 by 3, so stores and loads are also tried
            // with null slots.
            const Point p(static_cast<int>(rng() % 100), static_cast<int>(rng() % 4));
            if (op < 12) {
                storeTile(index->slotAt(p, true), tileOf(3), PixBlk8(0), PixBlk8(0), PixBlk8(0xFFFF), nullptr);
            } else {
                PixBlk8 out;
                DisplayTile** slot = index->slotAt(p);
                EXPECT_EQ(loadPlane(slot, 0, out), slot && *slot);
            }
        }
        expectOwnersConsistent();
        // The helper went from entries to slots and this goes from slots to entries; together they
        // show that the links pair up one to one.
        for (DisplayTileIndex* index : indexes)
            for (int y = 0; y < index->rows(); ++y)
                for (int x = 0; x < index->columns(); ++x) {
                    DisplayTile** slot = index->slotAt(Point(x, y));
                    if (slot && *slot) {
                        ASSERT_EQ((*slot)->backPointer, slot);
                    }
                }
    }
    for (DisplayTileIndex* index : indexes)
        delete index;
}

TEST(DisplayTileCache, HugeZoomedIndexCostsByTheTilesStored)
{
    CacheSize size(20);
    QV::testing::FakeNode node(65535, 300);
    FBitmap::CacheView view(&node);
    const int at = view.findTileIndex(1, 16.0, true);
    ASSERT_GE(at, 0);
    EXPECT_EQ(view.findTileIndex(1, 16.0, false), at);
    EXPECT_EQ(view.findTileIndex(1, 8.0, false), -1);
    DisplayTileIndex* index = view.tileIndexes()[at];
    // The counts equal whole node tiles times zoom, plus one: 65535 pixels span 1024 tiles of 64
    // and 1024 * 16 + 1 = 16385, while 300 pixels span 5 and give 81.
    EXPECT_EQ(index->columns(), 16385);
    EXPECT_EQ(index->rows(), 81);
    EXPECT_EQ(index->slotBytes(), 0);
    for (int i = 0; i < 10; ++i)
        storeTile(index->slotAt(Point(i * 1000, 40), true), PixBlk8(0), PixBlk8(0), PixBlk8(0), PixBlk8(0), nullptr);
    // Slots are allocated in pieces on demand. Ten stores may cost at most 40960 pointers, against
    // 1327185 for a full 16385 by 81 array.
    EXPECT_LE(index->slotBytes(), 10 * 64 * 64 * static_cast<int64_t>(sizeof(void*)));
    // A refresh drops the indexes; their entries forget them.
    view.refreshAll();
    EXPECT_EQ(view.tileIndexes().count(), 0);
    expectOwnersConsistent();
    QV::testing::FakeNode small(130, 64);
    FBitmap::CacheView other(&small);
    DisplayTileIndex* one = other.tileIndexes()[other.findTileIndex(1, 1.0, true)];
    EXPECT_EQ(one->columns(), 3);
    DisplayTileIndex* two = other.tileIndexes()[other.findTileIndex(1, 2.0, true)];
    // 130 pixels span 3 tiles, so zoom 2 gives 3 * 2 + 1 = 7 columns; at zoom 1 there is no extra
    // one.
    EXPECT_EQ(two->columns(), 7);
    EXPECT_EQ(two->rows(), 3);
}

} // namespace
} // namespace QV
