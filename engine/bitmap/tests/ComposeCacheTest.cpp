/*
 * Exercises a cache of composed results: a ComposeCache::Tile keeps up to four of them, keyed by a
 * first and last index, each a list of tiles plus a coverage tile. Storage is lent by the shared
 * drawTileCache ring, which may take an element back for another tile; a lookup then has to miss.
 * The fixture sizes that global ring before each test and shrinks it to one element afterwards.
 */
#include "engine/bitmap/ComposeCache.h"

#include <gtest/gtest.h>

#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"

namespace QV {
namespace {

class ComposeCacheTest : public ::testing::Test {
protected:
    void SetUp() override { resizeDrawCache(16); }
    void TearDown() override { resizeDrawCache(1); }

    static PixBlkList three(uint16_t v)
    {
        PixBlkList l;
        for (int i = 0; i < 3; ++i)
            l.add(PixBlk16(static_cast<uint16_t>(v + i)));
        return l;
    }
    // A hit also marks the entry as the most recently used, so calling this to check changes which
    // entry is evicted next.
    bool has(ComposeCache::Tile& t, int first, int last)
    {
        PixBlkList l;
        PixBlk16 c;
        return t.lookup(first, last, l, c);
    }
};

TEST_F(ComposeCacheTest, MissLeavesTheListAlone)
{
    ComposeCache::Tile t;
    PixBlkList l = three(7);
    PixBlk16 c(5);
    EXPECT_FALSE(t.lookup(0, 3, l, c));
    EXPECT_EQ(l.length(), 3);
    EXPECT_EQ(l.at(0).fill, 7);
    EXPECT_EQ(c.fill, 5);
}

TEST_F(ComposeCacheTest, GreyCompositeIsNotStored)
{
    ComposeCache::Tile t;
    PixBlkList l;
    l.add(PixBlk16(9));
    // store silently ignores a list of one tile, so the lookup afterwards misses.
    t.store(0, 1, l, PixBlk16(0xFFFF));
    EXPECT_FALSE(has(t, 0, 1));
}

TEST_F(ComposeCacheTest, UniformAndDataBlocksComeBack)
{
    ComposeCache::Tile t;
    PixBlkList l = three(0x100);
    // Expanding first fills the block with the tile's value, which is why data()[0] is 0x101 below
    // while only the last sample differs.
    uint16_t* d = l.at(1).writableDataExpanded();
    d[4095] = 0x4321;
    PixBlk16 cov(0x8000);
    t.store(-1, 2, l, cov);
    PixBlkList out;
    PixBlk16 c;
    ASSERT_TRUE(t.lookup(-1, 2, out, c));
    ASSERT_EQ(out.length(), 3);
    EXPECT_TRUE(out.at(0).isUniform());
    EXPECT_EQ(out.at(0).fill, 0x100);
    ASSERT_TRUE(out.at(1).hasBlock());
    EXPECT_NE(out.at(1).data(), l.at(1).data());   // a private copy
    EXPECT_EQ(out.at(1).data()[4095], 0x4321);
    EXPECT_EQ(out.at(1).data()[0], 0x101);
    EXPECT_TRUE(c.isUniform());
    EXPECT_EQ(c.fill, 0x8000);
}

TEST_F(ComposeCacheTest, LeastRecentlyUsedIsEvicted)
{
    ComposeCache::Tile t;
    const PixBlk16 cov(0xFFFF);
    for (int k = 0; k < 5; ++k)
        t.store(k, k + 1, three(1), cov);
    EXPECT_FALSE(has(t, 0, 1));
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(has(t, k, k + 1));

    ComposeCache::Tile u;
    for (int k = 0; k < 4; ++k)
        u.store(k, k, three(1), cov);
    EXPECT_TRUE(has(u, 0, 0));   // A is now the most recent
    u.store(9, 9, three(1), cov);
    EXPECT_TRUE(has(u, 0, 0));
    EXPECT_FALSE(has(u, 1, 1));   // B went
}

TEST_F(ComposeCacheTest, RingOfOneTakesTheElementBack)
{
    resizeDrawCache(1);
    ComposeCache cache(128, 64);
    cache.at(0, 0)->store(0, 1, three(1), PixBlk16(0));
    cache.at(1, 0)->store(0, 1, three(2), PixBlk16(0));
    // Losing the element to the other tile doesn't clear the entry's valid flag; the next lookup
    // notices the loss and clears it. The flag by itself is thus no proof of a hit.
    EXPECT_TRUE(cache.at(0, 0)->entries[0].valid || cache.at(0, 0)->entries[3].valid);
    EXPECT_FALSE(has(*cache.at(0, 0), 0, 1));
    for (const auto& e : cache.at(0, 0)->entries)
        EXPECT_FALSE(e.valid);
    EXPECT_TRUE(has(*cache.at(1, 0), 0, 1));
}

TEST_F(ComposeCacheTest, DropCoveringKeepsOtherSpans)
{
    ComposeCache::Tile t;
    const PixBlk16 cov(0xFFFF);
    t.store(0, 5, three(1), cov);
    t.store(3, 3, three(1), cov);
    t.store(4, 7, three(1), cov);
    t.store(-1, 2, three(1), cov);
    // Both ends of a span count: 0..5 and 3..3 contain 3, while 4..7 and -1..2 stop just short of
    // it.
    t.dropCovering(3);
    EXPECT_FALSE(has(t, 0, 5));
    EXPECT_FALSE(has(t, 3, 3));
    EXPECT_TRUE(has(t, 4, 7));
    EXPECT_TRUE(has(t, -1, 2));
}

TEST_F(ComposeCacheTest, TableAnswersOnlyInside)
{
    ComposeCache cache(130, 64);
    // 130 / 64 rounds up to 3 columns, the last one covering only 2 pixels.
    EXPECT_EQ(cache.columns, 3);
    EXPECT_EQ(cache.rows, 1);
    EXPECT_NE(cache.at(2, 0), nullptr);
    EXPECT_EQ(cache.at(3, 0), nullptr);
    EXPECT_EQ(cache.at(-1, 0), nullptr);
    EXPECT_EQ(cache.at(0, 1), nullptr);
}

TEST_F(ComposeCacheTest, ReleasedTableLeavesNoBackPointer)
{
    {
        ComposeCache cache(64, 64);
        cache.at(0, 0)->store(0, 1, three(1), PixBlk16(0));
    }
    // Lending every element again must not write through a dead slot.
    for (int i = 0; i < 40; ++i) {
        DrawTile* slot = nullptr;
        drawTileCache.acquire(&slot);
        // Detaching before slot goes out of scope keeps the ring from holding a pointer to a dead
        // local. The 40 rounds exceed the ring's 16 elements.
        WorkBufferRing<DrawTile>::detach(slot);
    }
}

} // namespace
} // namespace QV
