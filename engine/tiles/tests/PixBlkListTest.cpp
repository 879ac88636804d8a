/*
 * Checks a list of channel tiles and the channel operations that run a callback over a destination
 * and a source list, then small rectangle and array helpers. The color spec lists passed along
 * with the tile lists decide how channels pair up: grey works on one tile, RGB on three. The
 * callbacks write a recognisable value into the destination, so a test can tell a tile that went
 * through the callback from one that was simply taken over. Reference counts of tiles with a block
 * show how many list entries hold the same storage.
 */
#include "engine/tiles/PixBlkList.h"

#include "engine/tiles/ColorSpecList.h"
#include "engine/tiles/RectOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixblk_list_test {

using QV::ColorSpec;
using QV::ColorSpecList;
using QV::PixBlk16;
using QV::PixBlkList;
using QV::Rect;

// Expanding gives the tile a block even though its samples are equal, so refCount can be checked
// on it.
PixBlk16 blockOf(uint16_t v)
{
    PixBlk16 t(v);
    t.expand();
    return t;
}

uint16_t first(const PixBlk16& t)
{
    return t.hasBlock() ? t.data()[0] : t.fill;
}

ColorSpecList grey()
{
    ColorSpecList l;
    l.add(ColorSpec(uint16_t(0xFFFF)));
    return l;
}

ColorSpecList rgb()
{
    ColorSpecList l;
    l.setDefaults();
    return l;
}

// Records the calls of a two-tile operation and marks the destination.
struct Recorder {
    std::vector<std::pair<uint16_t, uint16_t>> calls;
};

// The pair is recorded before d is replaced, so it holds the destination value the operation
// passed in. An empty record means the callback was bypassed.
void mark(PixBlk16& d, const PixBlk16& s, Recorder* r, int add)
{
    r->calls.push_back({first(d), first(s)});
    d = PixBlk16(static_cast<uint16_t>(first(s) + add));
}

TEST(PixBlkList, AddInlineThenOverflowAndAssignment)
{
    PixBlkList l;
    PixBlk16 b = blockOf(1);
    for (int i = 0; i < 6; ++i)
        l.add(i == 0 ? b : PixBlk16(static_cast<uint16_t>(i)));
    // Four tiles fit inline and the other two of the six go to overflow, while length and at cover
    // both parts.
    EXPECT_EQ(l.inlineCount, 4);
    EXPECT_EQ(l.overflow.count(), 2);
    EXPECT_EQ(l.length(), 6);
    EXPECT_EQ(first(l.at(5)), 5);
    // One reference is b itself, the other the list's copy.
    EXPECT_EQ(b.refCount(), 2);
    EXPECT_EQ(l.find(6), nullptr);
    EXPECT_EQ(l.find(-1), nullptr);

    PixBlkList two;
    two.add(b);
    two.add(PixBlk16(9));
    PixBlkList four;
    for (int i = 0; i < 4; ++i)
        four.add(PixBlk16(3));
    // Assigning a shorter list must drop the surplus tiles. b is now held by itself, l, two and
    // four, which makes 4, and self-assignment must not alter that.
    four = two;
    EXPECT_EQ(four.length(), 2);
    EXPECT_EQ(b.refCount(), 4);
    four = four;
    EXPECT_EQ(b.refCount(), 4);
}

TEST(PixBlkList, FillEmptySharesTheZeroBlock)
{
    PixBlkList l;
    for (int i = 0; i < 6; ++i)
        l.add(blockOf(7));
    // The previous six tiles are replaced, not kept and cut: both remaining tiles are uniform 0
    // instead of 7.
    l.fillEmpty(2);
    EXPECT_EQ(l.length(), 2);
    EXPECT_TRUE(l.at(1).isUniform());
    EXPECT_EQ(l.at(1).fill, 0);
}

TEST(PixBlkList, ApplyChannelsGreyFromRgbGetsLuma)
{
    PixBlkList dst, src;
    src.add(PixBlk16(0xFFFF));
    src.add(PixBlk16(0));
    src.add(PixBlk16(0));
    Recorder r;
    // The destination is empty, so the converted tile is stored without calling mark. Full red
    // alone gives 0x4BFF = 19455, about 0.297 of 65535.
    dst.applyChannels(grey(), src, rgb(), &r, mark, 0);
    EXPECT_TRUE(r.calls.empty());
    ASSERT_EQ(dst.length(), 1);
    EXPECT_EQ(dst.at(0).fill, 0x4BFF);
}

TEST(PixBlkList, ApplyChannelsPadsRgbDestination)
{
    PixBlkList dst, src;
    dst.add(PixBlk16(5));
    src.add(PixBlk16(100));
    src.add(PixBlk16(200));
    src.add(PixBlk16(300));
    Recorder r;
    // Only red has a destination tile. Green and blue are padded with 0 first, which is why the
    // second call sees {0, 200}; blue ends as 300 + 1.
    dst.applyChannels(rgb(), src, rgb(), &r, mark, 1);
    ASSERT_EQ(dst.length(), 3);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0], (std::pair<uint16_t, uint16_t>{5, 100}));
    EXPECT_EQ(r.calls[1], (std::pair<uint16_t, uint16_t>{0, 200}));
    EXPECT_EQ(first(dst.at(2)), 301);
}

TEST(PixBlkList, ApplyChannelsGreyOnGreyAndRgbFromGrey)
{
    PixBlkList dst, src;
    src.add(PixBlk16(40));
    Recorder r;
    dst.applyChannels(grey(), src, grey(), &r, mark, 0);   // empty destination takes the tile
    EXPECT_EQ(dst.length(), 1);
    EXPECT_TRUE(r.calls.empty());
    dst.applyChannels(grey(), src, grey(), &r, mark, 2);
    EXPECT_EQ(first(dst.at(0)), 42);
    PixBlkList three;
    // The single grey source tile serves all three channels, each becoming 40 + 1.
    three.applyChannels(rgb(), src, grey(), &r, mark, 1);
    EXPECT_EQ(three.length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first(three.at(i)), 41);
    PixBlkList none;
    none.applyChannels(rgb(), PixBlkList(), rgb(), &r, mark, 0);
    EXPECT_EQ(none.length(), 0);
}

void markRGB(PixBlk16& r, PixBlk16& g, PixBlk16& b, PixBlk16& sr, PixBlk16& sg, PixBlk16& sb, int add)
{
    r = PixBlk16(static_cast<uint16_t>(first(sr) + add));
    g = PixBlk16(static_cast<uint16_t>(first(sg) + add));
    b = PixBlk16(static_cast<uint16_t>(first(sb) + add));
}

TEST(PixBlkList, ApplyRgbLeavesThreeTiles)
{
    PixBlkList dst, src;
    dst.add(PixBlk16(1));
    src.add(PixBlk16(10));
    src.add(PixBlk16(20));
    // The destination starts with one tile and the source with two, yet the callback needs three
    // of each, so both are padded.
    dst.applyRGB(grey(), src, rgb(), 5, markRGB);
    ASSERT_EQ(dst.length(), 3);
    EXPECT_EQ(first(dst.at(0)), 15);
    EXPECT_EQ(first(dst.at(1)), 25);
    EXPECT_EQ(first(dst.at(2)), 5);   // the missing blue was uniform 0
}

TEST(PixBlkRGB, SetFromListAndTakeFirstThree)
{
    PixBlkList l;
    l.add(PixBlk16(1));
    l.add(PixBlk16(2));
    QV::PixBlkRGB c;
    c.blue = PixBlk16(9);
    // The list has no third tile, so blue keeps 9.
    c.takeFirstThree(l);
    EXPECT_EQ(c.red.fill, 1);
    EXPECT_EQ(c.green.fill, 2);
    EXPECT_EQ(c.blue.fill, 9);
    // Asking for 3 from a two-tile list leaves red at 0, asking for 1 puts the first tile in blue
    // too, and an empty list leaves blue as it was.
    c.setFromList(l, 3);
    EXPECT_EQ(c.red.fill, 0);
    c.setFromList(l, 1);
    EXPECT_EQ(c.blue.fill, 1);
    c.setFromList(PixBlkList(), 2);
    EXPECT_EQ(c.blue.fill, 1);
}

TEST(RectOps, Intersects)
{
    Rect a, b, c;
    a.set(0, 0, 10, 10, false);
    // Edges are inclusive: sharing the corner (10, 10) counts as an overlap, while starting at 11
    // does not.
    b.set(10, 10, 20, 20, false);
    c.set(11, 0, 20, 10, false);
    EXPECT_TRUE(QV::intersects(a, b));
    EXPECT_FALSE(QV::intersects(a, c));
    EXPECT_FALSE(QV::intersects(a, Rect()));
    Rect reversed;
    reversed.set(20, 20, 10, 10, false);
    EXPECT_TRUE(QV::intersects(a, reversed));
}

TEST(RectOps, Find)
{
    QV::Array<int*> arr;
    int x = 0, y = 0;
    EXPECT_EQ(QV::find(arr, &x), -1);
    arr.add(&x);
    arr.add(&y);
    // x and y hold equal values, so index 1 shows that the pointers are compared.
    EXPECT_EQ(QV::find(arr, &y), 1);
    int z = 0;
    EXPECT_EQ(QV::find(arr, &z), -1);
}

} // namespace pixblk_list_test
