/*
 * Checks the one-bit bitmap through its public calls: 16-bit samples go in, bit 15 alone is kept,
 * and reads return 0 or 0xFFFF. Pixels live in groups 256 on a side, each split into sixteen 64 x
 * 64 tiles, and a group or tile may be held as one value, as bits or as a packed record. The tests
 * move content between these forms with compact(), pack(), swapTile() and writeData()/readData(),
 * then check both the form and the pixels. Reading a pixel can unpack its tile, so checks of the
 * form come before reads.
 */
#include "engine/bitmap/FBitmap1Bit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/tests/WrittenBytes.h"

namespace QV {

// Declared in QV, outside the test namespace, so that the calls below link to that namespace's
// functions.
void setBitRun(uint8_t* row, int x0, int x1);
void clearBitRun(uint8_t* row, int x0, int x1);

namespace fbitmap1bit_test {

ChannelValues one(uint16_t v)
{
    ChannelValues c;
    c.add(v);
    return c;
}

// Reads whole groups instead of stopping at width and height, so a comparison also covers the
// padding: a 300 x 270 bitmap yields 512 x 512 samples.
std::vector<uint16_t> pixels(FBitmapNBit1& b)
{
    const int gw = b.groupsPerRow * 256;
    std::vector<uint16_t> out(static_cast<size_t>(gw) * b.groupRows * 256);
    for (int y = 0; y < b.groupRows * 256; ++y)
        b.readRun(Point(0, y), gw, out.data() + static_cast<size_t>(y) * gw);
    return out;
}

// The remainders keep the 40 points inside a bitmap of any non-empty size. The run on row 70 needs
// a height above 70; at width 200 it covers columns 0 to 149 and so crosses the tile edges at 64
// and 128.
void scatter(FBitmapNBit1& b, int seed)
{
    for (int i = 0; i < 40; ++i)
        b.setValueAt(Point((i * 37 + seed) % b.width, (i * 53 + seed) % b.height), 0xFFFF, false);
    b.fillRun(Point(0, 70), std::min(b.width, 150), one(0xFFFF), false);
}

TEST(FBitmap1Bit, FillTakesBitFifteen)
{
    FBitmap1Bit b(100, 100, 0);
    struct Case { uint16_t in, out; };
    // 0x7FFF is the largest value with bit 15 clear, so it must read back as 0 although it is not
    // zero.
    for (Case c : {Case{0x7FFF, 0}, Case{1, 0}, Case{0x8000, 0xFFFF}, Case{0xFFFF, 0xFFFF}}) {
        b.fill(one(c.in), false);
        EXPECT_EQ(b.valueAt(Point(50, 50)), c.out) << c.in;
    }
    // The last case left the bitmap at 0xFFFF, so reading 0 proves that an empty value list does
    // fill, with 0.
    b.fill(ChannelValues(), false);
    EXPECT_EQ(b.valueAt(Point(0, 0)), 0);
}

TEST(FBitmap1Bit, FreshBitmapFigures)
{
    FBitmap1Bit b(300, 10, 0);
    EXPECT_EQ(b.groupsPerRow, 2);
    EXPECT_EQ(b.groupRows, 1);
    ChannelValues v;
    EXPECT_TRUE(b.uniformValues(v));
    EXPECT_EQ(*v.at(0), 0);
    EXPECT_EQ(b.memorySize(), 52);
    // With no columns there are no pixels to disagree, and the bitmap still counts as uniform.
    FBitmap1Bit none(0, 5, 0);
    EXPECT_TRUE(none.uniformValues(v));
}

TEST(FBitmap1Bit, CompactCollapsesOnlyWhenTheBitsAllowIt)
{
    FBitmap1Bit b(100, 100, 0);
    b.setValueAt(Point(10, 10), 0xFFFF, false);
    b.compact();
    EXPECT_FALSE(b.groupAt(0, 0).isUniform());
    b.setValueAt(Point(10, 10), 0, false);
    b.compact();
    EXPECT_TRUE(b.groupAt(0, 0).isUniform());
    EXPECT_EQ(b.groupAt(0, 0).value(), 0);
}

TEST(FBitmap1Bit, InvertOfUniformGroupsExpandsNothing)
{
    FBitmap1Bit b(300, 300, 0);
    b.invert(false);
    // 300 x 300 pixels need two groups each way, hence four; each flips its single value and
    // allocates no tiles.
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(b.groups[k].isUniform());
        EXPECT_EQ(b.groups[k].value(), 0xFFFF);
    }
}

TEST(FBitmap1Bit, PackStoresTheTileRecord)
{
    FBitmap1Bit b(64, 64, 0);
    b.setValueAt(Point(3, 4), 0xFFFF, false);
    b.pack();
    auto& g = b.groupAt(0, 0);
    ASSERT_TRUE(g.isPacked(0));
    // The bits of a tile take 64 rows of 8 bytes, 512 in all; the record is 8 bytes longer.
    EXPECT_EQ(g.packed[0].size, 520);
    EXPECT_EQ(g.tiles[0].data, nullptr);
    EXPECT_EQ(g.tiles[0].value, 0);
    EXPECT_EQ(b.valueAt(Point(3, 4)), 0xFFFF);
    EXPECT_EQ(b.valueAt(Point(4, 4)), 0);
    // The reads just above unpacked the tile, which is why the record had to be examined before
    // them.
    EXPECT_FALSE(g.isPacked(0));
}

TEST(FBitmap1Bit, CurrentFormOfOneMixedTileIs724Bytes)
{
    FBitmap1Bit b(256, 256, 0);
    // Column 70 lies in the second tile of the group, since 70 / 64 is 1.
    b.setValueAt(Point(70, 3), 0xFFFF, false);
    const std::vector<uint8_t> bytes = test::writtenBytes(2, [&](BuffArc& ar) { b.writeData(ar, nullptr); });
    EXPECT_EQ(bytes.size(), 724u);
    EXPECT_EQ(loadLE32(bytes.data() + bytes.size() - 4), 99999999u);
    EXPECT_EQ(bytes[8 + 2], 2);     // form byte
    EXPECT_EQ(bytes[8 + 3], 0x01);  // depth code
}

TEST(FBitmap1Bit, CopyAndDuplicate)
{
    FBitmap1Bit b(200, 200, 0);
    FBitmap8Bit eight(200, 200, 0);
    eight.fill(one(0xFFFF), false);
    // The source is full but of another depth, so nothing is copied and the pixel stays 0.
    b.copyContent(&eight);
    EXPECT_EQ(b.valueAt(Point(5, 5)), 0);
    scatter(b, 1);
    b.pack();
    const auto before = pixels(b);
    FBitmapPtr dup(b.duplicate());
    auto* d = static_cast<FBitmapNBit1*>(dup.get());
    EXPECT_FALSE(b.groupAt(0, 0).isPacked(0));
    EXPECT_EQ(pixels(*d), before);
    // Writing to the duplicate must not show through in the source.
    d->fill(one(0), false);
    EXPECT_EQ(pixels(b), before);
    FBitmap1Bit big(300, 300, 0);
    big.fill(one(0xFFFF), false);
    big.copyContent(&b);
    EXPECT_EQ(big.valueAt(Point(299, 299)), 0);   // beyond the source's groups
}

TEST(FBitmap1Bit, PixelWritesTakeBitFifteen)
{
    FBitmap1Bit b(100, 100, 0);
    b.setValueAt(Point(1, 1), 0x8000, false);
    EXPECT_EQ(b.valueAt(Point(1, 1)), 0xFFFF);
    b.setValueAt(Point(1, 1), 0x7FFF, false);
    EXPECT_EQ(b.valueAt(Point(1, 1)), 0);
    FBitmap1Bit full(100, 100, 0);
    full.fill(one(0xFFFF), false);
    // The bit is already set, yet a pixel write splits the uniform group into tiles. None of the
    // sixteen needs data, because each still holds a single value.
    full.setValueAt(Point(1, 1), 0x8000, false);
    auto& g = full.groupAt(0, 0);
    EXPECT_FALSE(g.isUniform());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g.tiles[i].data, nullptr);
}

TEST(FBitmap1Bit, FillRunSetsTheCrossedBits)
{
    FBitmap1Bit b(256, 256, 0);
    // Eleven pixels from 60 end at 70, so the run crosses the tile edge at 64.
    b.fillRun(Point(60, 5), 11, one(0xFFFF), false);
    for (int x = 55; x < 75; ++x)
        EXPECT_EQ(b.valueAt(Point(x, 5)), x >= 60 && x <= 70 ? 0xFFFF : 0) << x;
    FBitmap1Bit full(256, 256, 0);
    full.fill(one(0xFFFF), false);
    // Unlike a single pixel write, a run of the value already held leaves the group uniform.
    full.fillRun(Point(60, 5), 11, one(0xFFFF), false);
    EXPECT_TRUE(full.groupAt(0, 0).isUniform());
}

TEST(FBitmap1Bit, BitRuns)
{
    // Both ends are inclusive, may come in either order, and the leftmost pixel is the high bit.
    // For 14 and 6, pixels 6 and 7 give 0x03 and pixels 8 to 14 give 0xFE.
    struct Case { int x0, x1; uint8_t bytes[8]; };
    const Case cases[] = {
        {0, 63, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {3, 5, {0x1C, 0, 0, 0, 0, 0, 0, 0}},
        {14, 6, {0x03, 0xFE, 0, 0, 0, 0, 0, 0}},
        {7, 24, {0x01, 0xFF, 0xFF, 0x80, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t row[8] = {};
        setBitRun(row, c.x0, c.x1);
        EXPECT_EQ(0, std::memcmp(row, c.bytes, 8)) << c.x0 << "-" << c.x1;
        clearBitRun(row, c.x1, c.x0);
        for (uint8_t b : row)
            EXPECT_EQ(b, 0);
    }
}

TEST(FBitmap1Bit, BlockEdges)
{
    FBitmap1Bit b(256, 256, 0);
    b.fill(one(0xFFFF), false);
    PixBlk16 out;
    uint16_t* d = out.writableDataExpanded();
    // 7 can never come out of a one-bit bitmap, so it marks the samples getBlock() leaves alone.
    for (int i = 0; i < 4096; ++i)
        d[i] = 7;
    // Columns 0 to 9 of the block fall left of the bitmap; column 10 is its pixel 0.
    b.getBlock(out, Point(-10, 0));
    EXPECT_EQ(out.data()[9], 7);
    EXPECT_EQ(out.data()[10], 0xFFFF);
    EXPECT_EQ(out.data()[63 * 64 + 63], 0xFFFF);

    FBitmap1Bit z(256, 256, 0);
    z.storeBlock(PixBlk16(0x8000), Point(64, 64), false);
    auto& g = z.groupAt(0, 0);
    EXPECT_FALSE(g.isUniform());
    // Tile 5 is column 1, row 1 of the four by four tiles, the one at (64, 64).
    EXPECT_EQ(g.tiles[5].data, nullptr);
    EXPECT_EQ(g.tiles[5].value, 0xFFFF);
}

TEST(FBitmap1Bit, Classification)
{
    FBitmap1Bit b(256, 256, 0);
    b.fill(one(0xFFFF), false);
    EXPECT_EQ(b.classifyBlock(Point(10, 10)), 2);
    b.blendMode = 2;
    EXPECT_EQ(b.classifyBlock(Point(10, 10)), -1);
    EXPECT_EQ(b.classifyBlock(Point(-200, 0)), 1);
    FBitmap1Bit c(256, 256, 0);
    c.setValueAt(Point(130, 3), 0xFFFF, false);   // tile (2, 0) holds bits
    // This block spans columns 64 to 127 and misses the pixel at 130, but it is not aligned to the
    // tiles and gets the undecided -1. The aligned block below is exactly one empty tile and gets
    // a definite 1.
    EXPECT_EQ(c.classifyBlock(Point(64, 10)), -1);
    EXPECT_EQ(c.classifyBlock(Point(64, 64)), 1);
}

TEST(FBitmap1Bit, WriteRectLeavesTheGroupFlag)
{
    FBitmap1Bit b(256, 256, 0);
    // A far pixel keeps the group from collapsing in compact(), so the rectangle goes into a group
    // that is already split.
    b.setValueAt(Point(200, 200), 0xFFFF, false);
    b.compact();
    MaskBuffer m(10, 10, 0xFFFF);
    // Ten pixels from 5 end at 14, so 15 must stay clear.
    b.writeRect(Point(0, 0), Point(5, 5), 10, 10, m, false);
    EXPECT_FALSE(b.groupAt(0, 0).isChanged());
    EXPECT_EQ(b.valueAt(Point(14, 14)), 0xFFFF);
    EXPECT_EQ(b.valueAt(Point(15, 14)), 0);
}

TEST(FBitmap1Bit, SwapTileWithOnlyTheOtherPacked)
{
    FBitmap1Bit a(256, 256, 0), o(256, 256, 0);
    a.setValueAt(Point(1, 1), 0xFFFF, false);
    o.setValueAt(Point(2, 2), 0xFFFF, false);
    o.pack();
    const int before = o.groupAt(0, 0).packed[0].size;
    a.swapTile(0, 0, &o);
    // The record moves across as it is, still packed and of the same size, while the other bitmap
    // receives the unpacked tile.
    EXPECT_TRUE(a.groupAt(0, 0).isPacked(0));
    EXPECT_EQ(a.groupAt(0, 0).packed[0].size, before);
    EXPECT_FALSE(o.groupAt(0, 0).isPacked(0));
    EXPECT_EQ(a.valueAt(Point(2, 2)), 0xFFFF);
    EXPECT_EQ(a.valueAt(Point(1, 1)), 0);
    EXPECT_EQ(o.valueAt(Point(1, 1)), 0xFFFF);
    EXPECT_EQ(o.valueAt(Point(2, 2)), 0);
}

TEST(FBitmap1Bit, NodeDataRoundTripsInBothForms)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        FBitmap1Bit b(300, 270, 0);
        scatter(b, mode);
        // Packing one tile gives the writer packed and unpacked tiles in the same group.
        b.groupAt(0, 0).packTile(1);
        BuffArc ar;
        ar.mode = mode;
        b.writeData(ar, nullptr);
        FBitmap1Bit back(300, 270, 0);
        MemArc in(ar.data, ar.size);
        // The reader must be set to the mode the data was written in.
        in.mode = mode;
        back.readData(in, nullptr);
        // The reader has to consume exactly what was written, or whatever followed in a stream
        // would be misread.
        EXPECT_EQ(in.position, ar.size);
        EXPECT_EQ(pixels(back), pixels(b));
    }
}

TEST(FBitmap1Bit, ReaderRefusesBadCountsAndRecords)
{
    FBitmap1Bit b(100, 100, 0);
    b.setValueAt(Point(1, 1), 0xFFFF, false);
    const std::vector<uint8_t> good = test::writtenBytes(2, [&](BuffArc& ar) { b.writeData(ar, nullptr); });
    for (size_t at : {size_t{0}, size_t{4}, size_t{16}}) {
        // A fresh copy each time, so that only one 32-bit field is damaged per attempt.
        auto bad = good;
        storeLE32(bad.data() + at, 77);
        FBitmap1Bit back(100, 100, 0);
        MemArc in(bad.data(), static_cast<int32_t>(bad.size()));
        EXPECT_THROW(back.readData(in, nullptr), Err) << at;
    }
}

} // namespace fbitmap1bit_test
} // namespace QV
