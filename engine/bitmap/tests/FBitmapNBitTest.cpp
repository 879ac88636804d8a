/*
 * Exercises bitmaps that keep samples in groups of 256 by 256, each cut into 16 tiles of 64 by 64.
 * A group or tile can be uniform (one fill value), and a tile can otherwise hold raw samples or
 * packed bytes; the tests check the values read back as well as the form an operation leaves
 * behind. paint() and pixels() supply known content and a full read-out, while bytesOf() and
 * roundTrip() go through the saved form. Group counts round up, so samples exist in a margin
 * beyond width and height, and several tests reach into it deliberately.
 */
#include "engine/bitmap/FBitmapNBit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

using testing::EventLog;
using Lines = std::vector<std::string>;

ChannelValues one(uint16_t v)
{
    ChannelValues c;
    c.add(v);
    return c;
}

// Copies the bytes out because the archive is local to this call. The mode picks the saved form:
// mode 0 keeps 8 bits of each sample, mode 2 is the current form.
std::vector<uint8_t> bytesOf(FBitmap& b, int mode)
{
    BuffArc ar;
    ar.mode = mode;
    b.writeData(ar, nullptr);
    return std::vector<uint8_t>(ar.data, ar.data + ar.size);
}

// Reads current-form node data into a new bitmap and expects 100005.
template <class B>
void expectRefused(std::vector<uint8_t> bytes, int w, int h, const char* what)
{
    B back(w, h, 0);
    MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.mode = 2;
    try {
        back.readData(in, nullptr);
        ADD_FAILURE() << what;
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrStream) << what;
    }
}

// Reads whole groups rather than width by height, so margin samples are compared too. A 300 by 200
// bitmap has 2 by 1 groups and yields 512 * 256 values, row by row.
template <class B>
std::vector<uint16_t> pixels(B& b)
{
    std::vector<uint16_t> out(static_cast<size_t>(b.groupsPerRow) * 256 * b.groupRows * 256);
    const int gw = b.groupsPerRow * 256;
    for (int y = 0; y < b.groupRows * 256; ++y)
        b.readRun(Point(0, y), gw, out.data() + static_cast<size_t>(y) * gw);
    return out;
}

// Varied content: a gradient block, a flat tile, a few pixels.
template <class B>
void paint(B& b, uint16_t seed)
{
    PixBlk16 block;
    uint16_t* d = block.writableDataExpanded();
    // Sample i becomes i * 16 + seed, which later tests recompute: pixel (64 + 5, 0) must read 5 *
    // 16 + seed. The seeds used here go up to 8, so the largest value, 4095 * 16 + 8 = 65528, does
    // not wrap.
    for (int i = 0; i < 4096; ++i)
        d[i] = static_cast<uint16_t>(i * 16 + seed);
    b.storeBlock(block, Point(64, 0), false);
    // 0x4040 and 0x8080 repeat one byte, so they survive 8-bit storage unchanged. The gradient and
    // the 0x1000 + seed pixel do not, which lets a round trip show the loss of the low byte.
    b.storeBlock(PixBlk16(0x4040), Point(0, 64), false);
    b.setValueAt(Point(b.width - 1, b.height - 1), 0x8080, false);
    // Row 200 lies in the margin of the 300 by 10 bitmap that one test paints, yet the write still
    // lands because the group reaches down to row 255.
    b.setValueAt(Point(3, 200), static_cast<uint16_t>(0x1000 + seed), false);
}

TEST(FBitmapNBit, GroupCountsFollowTheSize)
{
    struct Case { int w, h, columns, rows; };
    // Counts are the size divided by 256, rounded up: 257 gives 2, 256 gives 1 and 0 gives 0. A
    // zero width leaves the row count alone, so the bitmap has one row of no groups.
    for (Case c : {Case{257, 1, 2, 1}, Case{256, 256, 1, 1}, Case{0, 10, 0, 1}, Case{300, 256, 2, 1}}) {
        FBitmap16Bit b(c.w, c.h, 0);
        EXPECT_EQ(b.groupsPerRow, c.columns);
        EXPECT_EQ(b.groupRows, c.rows);
    }
    FBitmap8Bit empty(0, 0, 0);
    BuffArc ar;
    ar.mode = 2;
    empty.writeData(ar, nullptr);
    // Two 4-byte group counts and the 4-byte end marker are all that a bitmap without groups
    // writes.
    EXPECT_EQ(ar.size, 12);
    ChannelValues v;
    // With no groups to look at, the answer is still uniform, with the single value 0.
    EXPECT_TRUE(empty.uniformValues(v));
    ASSERT_EQ(v.count(), 1);
    EXPECT_EQ(*v.at(0), 0);
}

TEST(FBitmapNBit, FactoryMakesEachDepth)
{
    FBitmap16Bit like(1, 1, 0);
    // With depth 0 the new bitmap comes out at the depth of the node passed last. The third
    // argument ends up in creationFlag.
    FBitmapPtr a(FBitmap::createNBit(300, 256, 3, 0, &like));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a->type(), FBitmap::Type16Bit);
    EXPECT_EQ(a->creationFlag, 3);
    EXPECT_EQ(static_cast<FBitmap16Bit*>(a.get())->groupsPerRow, 2);
    FBitmapPtr b(FBitmap::createNBit(10, 10, 0, 8, nullptr));
    EXPECT_EQ(b->type(), FBitmap::Type8Bit);
    // A depth of 4 is answered with null instead of an exception, so a caller has to test the
    // result.
    EXPECT_EQ(FBitmap::createNBit(10, 10, 0, 4, nullptr), nullptr);
}

TEST(FBitmapNBit, FillAndInvertByDepth)
{
    FBitmap8Bit b(100, 100, 0);
    // At 8 bits the high byte is what stays. 0x12FF is stored as 0x12 and read back as 0x12 * 257
    // = 0x1212; inverting gives 0xED, read as 0xEDED.
    b.fill(one(0x12FF), false);
    EXPECT_EQ(b.valueAt(Point(5, 5)), 0x1212);
    b.invert(false);
    EXPECT_EQ(b.valueAt(Point(99, 99)), 0xEDED);
    // An empty value list fills with 0.
    b.fill(ChannelValues(), false);
    EXPECT_EQ(b.valueAt(Point(0, 0)), 0);
    FBitmap16Bit c(70, 70, 0);
    c.setValueAt(Point(1, 1), 0x1234, false);
    c.invert(false);
    EXPECT_EQ(c.valueAt(Point(1, 1)), 0xFFFF - 0x1234);
    EXPECT_EQ(c.valueAt(Point(2, 1)), 0xFFFF);
}

// A fill reports a tile to the undo recorder when the tile would change. Pixel (70, 3) is in tile
// 70 / 64 = 1, so clearing it names that tile alone; filling with 7 then names the three tiles
// that the 130 by 64 area touches, not the group's other thirteen.
TEST(FBitmapNBit, FillReportsOnlyTilesThatChangeBeforeChangingThem)
{
    EventLog log;
    FBitmap16Bit b(130, 64, 0);   // three tiles in a row
    testing::RecordingUnit unit(log, 1);
    b.undoRecorder = &unit;
    b.fill(one(0), true);
    EXPECT_TRUE(log.lines.empty());
    b.setValueAt(Point(70, 3), 9, false);
    b.fill(one(0), true);
    EXPECT_EQ(log.lines, (Lines{"tile 1,0"}));
    log.lines.clear();
    b.fill(one(7), true);
    EXPECT_EQ(log.lines, (Lines{"tile 0,0", "tile 1,0", "tile 2,0"}));
    // The unit is declared after the bitmap and so is destroyed first; clearing the pointer keeps
    // the bitmap from holding a dead recorder.
    b.undoRecorder = nullptr;
}

TEST(FBitmapNBit, UniformValuesCompactsFirst)
{
    FBitmap16Bit b(300, 300, 0);
    ChannelValues v;
    EXPECT_TRUE(b.uniformValues(v));
    EXPECT_EQ(*v.at(0), 0);
    b.setValueAt(Point(260, 10), 5, false);
    EXPECT_FALSE(b.uniformValues(v));
    // Writing the 0 back leaves a tile whose samples are equal but still stored one by one.
    // uniformValues() has to compact before it can answer true, and the right-hand group ends up
    // uniform as a side effect.
    b.setValueAt(Point(260, 10), 0, false);
    EXPECT_TRUE(b.uniformValues(v));
    EXPECT_TRUE(b.groupAt(1, 0).isUniform());
}

TEST(FBitmapNBit, CompactIgnoresTheMarginButSavingDoesNot)
{
    FBitmap16Bit b(100, 100, 0);   // one group, most of it margin
    b.setValueAt(Point(200, 200), 7, false);
    FBitmap16Bit c(100, 100, 0);
    c.setValueAt(Point(200, 200), 7, false);
    // The 7 at (200, 200) is outside the 100 by 100 picture, so compacting treats the group as
    // uniform and the value is lost. Saving must keep it, hence the second bitmap with the same
    // content.
    b.compact();
    EXPECT_TRUE(b.groupAt(0, 0).isUniform());
    bytesOf(c, 2);
    EXPECT_FALSE(c.groupAt(0, 0).isUniform());
    // Saving also clears the group's changed flag, which the write above had set.
    EXPECT_FALSE(c.groupAt(0, 0).isChanged());
}

TEST(FBitmapNBit, ChangedFlagsFollowTheWrites)
{
    FBitmap16Bit b(256, 256, 0), src(256, 256, 0);
    src.setValueAt(Point(0, 0), 3, false);
    auto& g = b.groupAt(0, 0);
    // Own value into a uniform group: nothing at all.
    b.setValueAt(Point(5, 5), 0, false);
    EXPECT_TRUE(g.isUniform());
    b.setValueAt(Point(5, 5), 4, false);
    EXPECT_TRUE(g.isChanged());
    b.compact();
    // The fill value of a uniform tile: only the group's flag.
    b.setValueAt(Point(200, 200), 0, false);
    EXPECT_TRUE(g.isChanged());
    EXPECT_TRUE(g.tiles[15].isUniform());
    struct Case { const char* what; void (*op)(FBitmap16Bit&, FBitmap16Bit&); };
    // These operations alter samples without raising the group's changed flag, so code that relies
    // on the flag cannot use it to notice them.
    const Case quiet[] = {
        {"writeRect", [](FBitmap16Bit& d, FBitmap16Bit&) {
             MaskBuffer m(10, 10, 9);
             d.writeRect(Point(0, 0), Point(70, 70), 10, 10, m, false);
         }},
        {"copyTile", [](FBitmap16Bit& d, FBitmap16Bit& s) { d.copyTile(1, 1, 0, 0, &s); }},
        {"swapTile", [](FBitmap16Bit& d, FBitmap16Bit& s) { d.swapTile(2, 2, &s); }},
        {"invert", [](FBitmap16Bit& d, FBitmap16Bit&) { d.invert(false); }},
    };
    for (const Case& c : quiet) {
        // Cleared before each operation, so that a flag raised by one case cannot carry over into
        // the next.
        g.flags = static_cast<uint8_t>(g.flags & ~TileGroup::FlagChanged);
        c.op(b, src);
        EXPECT_FALSE(g.isChanged()) << c.what;
    }
}

TEST(FBitmapNBit, BlockEdges)
{
    FBitmap16Bit b(200, 200, 0);
    b.fill(one(5), false);
    PixBlk16 out(0x7777);
    // Both origins miss the bitmap completely and leave the caller's block as it was. Column 200
    // is still inside the group, so getBlock() clips to the width, unlike readRun(), which goes on
    // into the margin.
    b.getBlock(out, Point(-64, 0));
    b.getBlock(out, Point(200, 0));
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0x7777);
    // A quarter of the block overlaps. Its sample (32, 32) is bitmap pixel (0, 0) and reads 5,
    // while row 31 lies above the bitmap and keeps the 0x7777 it had before.
    b.getBlock(out, Point(-32, -32));
    ASSERT_TRUE(out.hasBlock());
    EXPECT_EQ(out.data()[0], 0x7777);
    EXPECT_EQ(out.data()[31 * 64 + 63], 0x7777);
    EXPECT_EQ(out.data()[32 * 64 + 32], 5);
    EXPECT_EQ(out.data()[63 * 64 + 63], 5);

    // A uniform block of the group's value leaves the group uniform.
    b.storeBlock(PixBlk16(5), Point(64, 64), false);
    EXPECT_TRUE(b.groupAt(0, 0).isUniform());
    PixBlk16 block;
    block.writableDataExpanded()[0] = 1;
    b.storeBlock(block, Point(64, 64), false);
    // An aligned 16-bit block is shared with the tile, not copied, so the count goes from 1 to 2.
    EXPECT_EQ(block.refCount(), 2);

    FBitmap8Bit e(64, 64, 0);
    PixBlk16 hi;
    uint16_t* d = hi.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        d[i] = 0x12FF;
    // At 8 bits the samples have to be converted, and the low byte 0xFF is dropped.
    e.storeBlock(hi, Point(0, 0), false);
    EXPECT_EQ(e.valueAt(Point(10, 10)), 0x1212);
}

TEST(FBitmapNBit, PackedTilesStayPackedForAlignedReads)
{
    FBitmap16Bit b(256, 256, 0);
    paint(b, 1);
    b.pack();
    auto& g = b.groupAt(0, 0);
    ASSERT_TRUE(g.isPacked(1));
    PixBlk16 out;
    // An origin on a tile corner is served by unpacking into the caller's block, and the tile
    // itself stays packed. The origin (32, 0) further down straddles tiles 0 and 1 and forces tile
    // 1 open.
    b.getBlock(out, Point(64, 0));
    ASSERT_TRUE(out.hasBlock());
    EXPECT_EQ(out.data()[5], 5 * 16 + 1);
    EXPECT_TRUE(g.isPacked(1));
    b.getBlock(out, Point(32, 0));
    EXPECT_FALSE(g.isPacked(1));
}

TEST(FBitmapNBit, RunsCompactWhatTheyWrite)
{
    FBitmap16Bit b(64, 64, 0);
    std::vector<uint16_t> row(64, 9);
    b.writeRun(Point(0, 0), 64, row.data(), false);
    auto& t = b.groupAt(0, 0).tiles[0];
    // After one row the tile holds 64 nines and zeros elsewhere, so it needs samples. The 64th row
    // makes all 4096 equal, and the run that completes them turns the tile back into a fill value.
    EXPECT_TRUE(t.hasBlock());
    for (int y = 1; y < 64; ++y)
        b.writeRun(Point(0, y), 64, row.data(), false);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 9);

    FBitmap8Bit e(64, 64, 0);
    e.fill(one(0x1212), false);
    // 0x12FF and the present 0x1212 share the high byte, so nothing visible changes at 8 bits. The
    // run still splits the group into tiles, and the tile it wrote compacts to uniform.
    e.fillRun(Point(0, 0), 10, one(0x12FF), false);
    EXPECT_FALSE(e.groupAt(0, 0).isUniform());
    EXPECT_TRUE(e.groupAt(0, 0).tiles[0].isUniform());
}

// One-bit tiles are judged by having no data; the template below covers the other depths. Overload
// resolution picks this one for PixBlk1.
bool plainTile(const PixBlk1& t) { return !t.data; }
template <class Tile>
bool plainTile(const Tile& t)
{
    return t.isUniform();
}

// Rows stored a band at a time end as the same tiles, byte for byte, as
// the same rows stored one run at a time.
template <class B>
void expectRowsAsRuns(const char* what, int x, int y, int count, int rows, uint16_t (*sample)(int, int))
{
    B byRuns(300, 200, 0), byRows(300, 200, 0);
    for (B* b : {&byRuns, &byRows}) {
        // 0x3030 fills both bitmaps first, so samples that a row store fails to write, or writes
        // outside its area, show up as differences.
        b->fill(one(0x3030), false);
        b->setValueAt(Point(70, 70), 0x5050, false);   // one tile already holds samples
    }
    std::vector<uint16_t> block(static_cast<size_t>(count) * rows);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < count; ++k)
            block[static_cast<size_t>(r) * count + k] = sample(x + k, y + r);
    for (int r = 0; r < rows; ++r)
        byRuns.writeRun(Point(x, y + r), count, block.data() + static_cast<size_t>(r) * count, false);
    byRows.writeRows(Point(x, y), count, rows, block.data(), count);
    EXPECT_EQ(pixels(byRows), pixels(byRuns)) << what;
    for (int mode : {0, 1})
        EXPECT_EQ(bytesOf(byRows, mode), bytesOf(byRuns, mode)) << what << " mode " << mode;
    // Equal pixels are not enough: a tile left as raw samples where runs would have compacted it,
    // or a different changed flag, also counts as a mismatch.
    for (int g = 0; g < byRuns.groupCount(); ++g) {
        EXPECT_EQ(byRows.groups[g].isUniform(), byRuns.groups[g].isUniform()) << what;
        if (byRuns.groups[g].isUniform())
            continue;
        for (int t = 0; t < 16; ++t) {
            EXPECT_EQ(plainTile(byRows.groups[g].tiles[t]), plainTile(byRuns.groups[g].tiles[t])) << what << " " << t;
            EXPECT_EQ(byRows.groups[g].tiles[t].changed, byRuns.groups[g].tiles[t].changed) << what << " " << t;
        }
    }
}

uint16_t flatSample(int, int) { return 0xFFFF; }
// The cast wraps the sum modulo 65536, giving neighbouring samples different values in both bytes.
uint16_t variedSample(int x, int y) { return static_cast<uint16_t>(x * 251 + y * 4093); }
// Flat except one sample, which sits in the last row of its tile.
uint16_t nearlyFlatSample(int x, int y) { return x == 130 && y == 127 ? 0x0101 : 0x7F7F; }
// Equal in the high byte only: flat at 8 bits, not at 16.
uint16_t highByteFlatSample(int x, int y) { return static_cast<uint16_t>(0x4400 | ((x + y) & 0xFF)); }

TEST(FBitmapNBit, RowsEndAsRunsWould)
{
    // The positions pick different paths. Rows 40 to 139 cross tile rows 0, 1 and 2; rows 190 to
    // 269 run past the last group row at 255; rows -20 to 19 begin outside. Tile 1,1 is the one
    // given samples beforehand, and the single-tile case covers exactly that.
    struct Case {
        const char* what;
        int x, y, count, rows;
        uint16_t (*sample)(int, int);
    } cases[] = {
        {"whole aligned tiles, flat", 0, 64, 300, 64, flatSample},
        {"whole aligned tiles, varied", 0, 0, 300, 64, variedSample},
        {"a band with one odd sample", 0, 64, 300, 64, nearlyFlatSample},
        {"flat in the high byte", 64, 128, 128, 64, highByteFlatSample},
        {"unaligned rows across three tile rows", 5, 40, 200, 100, variedSample},
        {"unaligned, flat", 10, 3, 290, 120, flatSample},
        {"over the tile that holds samples", 64, 64, 64, 64, flatSample},
        {"rows past the groups", 0, 190, 300, 80, variedSample},
        {"starting above the bitmap", 0, -20, 100, 40, variedSample},
        {"one row", 30, 17, 100, 1, variedSample},
    };
    for (const Case& c : cases) {
        expectRowsAsRuns<FBitmap8Bit>(c.what, c.x, c.y, c.count, c.rows, c.sample);
        expectRowsAsRuns<FBitmap16Bit>(c.what, c.x, c.y, c.count, c.rows, c.sample);
        expectRowsAsRuns<FBitmap1Bit>(c.what, c.x, c.y, c.count, c.rows, c.sample);
    }
}

// classifyBlock() answers 1 for a block that is zero or off the bitmap, 2 for one that is 0xFFFF
// throughout with blend mode 1, and -1 for the rest. The origin (32, 32) spans four tiles and
// still gets a 2.
TEST(FBitmapNBit, ClassifyBlock)
{
    FBitmap16Bit b(128, 128, 0);
    EXPECT_EQ(b.classifyBlock(Point(500, 0)), 1);
    EXPECT_EQ(b.classifyBlock(Point(0, 0)), 1);
    b.fill(one(0xFFFF), false);
    EXPECT_EQ(b.classifyBlock(Point(32, 32)), 2);
    b.blendMode = 2;
    EXPECT_EQ(b.classifyBlock(Point(0, 0)), -1);
    b.blendMode = 1;
    b.fill(one(0x8000), false);
    EXPECT_EQ(b.classifyBlock(Point(0, 0)), -1);
}

TEST(FBitmapNBit, CopyTileCarriesPackedBytes)
{
    FBitmap16Bit s(256, 256, 0), d(256, 256, 0);
    paint(s, 2);
    s.pack();
    // The first pair of numbers is the destination tile, index 15, and the second the source tile,
    // index 1. The packed bytes move as they are, without being opened.
    d.copyTile(3, 3, 1, 0, &s);
    auto& dg = d.groupAt(0, 0);
    ASSERT_TRUE(dg.isPacked(15));
    EXPECT_EQ(dg.packed[15].size, s.groupAt(0, 0).packed[1].size);
    EXPECT_EQ(0, std::memcmp(dg.packed[15].bytes, s.groupAt(0, 0).packed[1].bytes,
                             static_cast<size_t>(dg.packed[15].size)));
    // Reading one pixel unpacks the tile, so the packed bytes must be compared before this.
    EXPECT_EQ(d.valueAt(Point(192 + 5, 192)), 5 * 16 + 2);
    EXPECT_FALSE(dg.isPacked(15));
}

TEST(FBitmapNBit, SwapTileTwiceRestoresEveryMix)
{
    FBitmap16Bit a(300, 300, 0), b(300, 300, 0);
    paint(a, 3);
    paint(b, 4);
    b.pack();
    // One bitmap is packed throughout and the other has one packed tile, so the swaps meet packed,
    // raw and uniform tiles in different pairings.
    a.groupAt(0, 0).packTile(1);
    const auto pa = pixels(a), pb = pixels(b);
    // Five tiles each way cover 300 pixels, since 300 / 64 rounds up to 5. The grid crosses the
    // group border at tile 4.
    for (int ty = 0; ty < 5; ++ty)
        for (int tx = 0; tx < 5; ++tx) {
            a.swapTile(tx, ty, &b);
            a.swapTile(tx, ty, &b);
        }
    EXPECT_EQ(pixels(a), pa);
    EXPECT_EQ(pixels(b), pb);
    a.swapTile(1, 0, &b);
    EXPECT_EQ(a.valueAt(Point(64 + 5, 0)), 5 * 16 + 4);
    EXPECT_EQ(b.valueAt(Point(64 + 5, 0)), 5 * 16 + 3);
}

TEST(FBitmapNBit, DuplicateSharesUntilWritten)
{
    FBitmap16Bit b(300, 200, 1);
    paint(b, 5);
    const auto before = pixels(b);
    FBitmapPtr dup(b.duplicate());
    auto* d = static_cast<FBitmapNBit16*>(dup.get());
    EXPECT_EQ(pixels(*d), before);
    // The gradient tile is held by both bitmaps until one writes. Pixel (64, 0) is in that tile,
    // so the write has to separate it first or the original would change too.
    EXPECT_EQ(b.groupAt(0, 0).tiles[1].refCount(), 2);
    d->setValueAt(Point(64, 0), 1, false);
    d->fill(one(3), false);
    EXPECT_EQ(pixels(b), before);
}

TEST(FBitmapNBit, CopyContentFromASmallerSourceClearsTheRest)
{
    FBitmap16Bit big(300, 300, 0), small(100, 100, 0);
    big.fill(one(9), false);
    small.fill(one(4), false);
    big.copyContent(&small);
    // The source has one group and the target four. Pixels in the other three groups, which held
    // 9, must read 0 afterwards instead of keeping their old content.
    EXPECT_EQ(big.valueAt(Point(50, 50)), 4);
    EXPECT_EQ(big.valueAt(Point(299, 299)), 0);
    EXPECT_EQ(big.valueAt(Point(280, 10)), 0);
    FBitmap8Bit other(10, 10, 0);
    other.copyContent(&small);   // another type: nothing
    EXPECT_EQ(other.valueAt(Point(1, 1)), 0);
}

TEST(FBitmapNBit, SwapContentNeedsTheSameDepth)
{
    FBitmap16Bit a(100, 50, 0), b(300, 20, 0);
    FBitmap8Bit c(10, 10, 0);
    a.fill(one(1), false);
    b.setOffset(Point(4, 5));
    // An 8-bit bitmap is refused silently: no exception, and the size stays as it was.
    a.swapContent(&c, true);
    EXPECT_EQ(a.width, 100);
    EXPECT_FALSE(a.isCompatible(&c));
    EXPECT_TRUE(a.isCompatible(&b));
    // Size, groups and offset all change hands, so the group counts keep matching the width.
    a.swapContent(&b, true);
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(a.offset, Point(4, 5));
    EXPECT_EQ(b.width, 100);
    EXPECT_EQ(b.valueAt(Point(99, 49)), 1);
    EXPECT_EQ(a.groupsPerRow, 2);
}

// Two groups cost 12 + 2 * 20 = 52. The first write adds 16 tile entries of 20 and one block of
// 4096 samples at 2 bytes, giving 52 + 320 + 8192 = 8564. An 8-bit block takes 4096, and packing
// replaces it with 128 plus the packed size.
TEST(FBitmapNBit, MemorySizeUsesTheStoredFigures)
{
    FBitmap16Bit b(300, 100, 0);
    EXPECT_EQ(b.memorySize(), 12 + 2 * 20);
    b.setValueAt(Point(0, 0), 1, false);
    EXPECT_EQ(b.memorySize(), 12 + 2 * 20 + 16 * 20 + 8192);
    FBitmap8Bit e(10, 10, 0);
    // 0x100 is the smallest value with a nonzero high byte; a smaller one would be stored as 0 at
    // 8 bits.
    e.setValueAt(Point(0, 0), 0x100, false);
    EXPECT_EQ(e.memorySize(), 12 + 20 + 16 * 20 + 4096);
    e.pack();
    EXPECT_EQ(e.memorySize(), 12 + 20 + 16 * 20 + 128 + e.groupAt(0, 0).packed[0].size);
}

template <class B>
void roundTrip(int w, int h, int mode)
{
    SCOPED_TRACE("mode " + std::to_string(mode));
    B b(w, h, 0);
    paint(b, 6);
    b.groupAt(0, 0).packTile(1);
    BuffArc ar;
    ar.mode = mode;
    b.writeData(ar, nullptr);
    const std::vector<uint8_t> first(ar.data, ar.data + ar.size);
    const uint32_t tail = loadLE32(ar.data + ar.size - 4);
    // Mode 1 ends with an extension marker and a length word, so its marker sits 8 bytes from the
    // end instead of 4.
    if (mode == 1)
        EXPECT_EQ(loadLE32(ar.data + ar.size - 8), 99999998u);
    else
        EXPECT_EQ(tail, 99999999u);
    B back(w, h, 0);
    MemArc in(ar.data, ar.size);
    in.mode = mode;
    back.readData(in, nullptr);
    // The reader must consume the stream to its last byte, since further data could follow in a
    // larger stream.
    EXPECT_EQ(in.position, ar.size);
    if (mode > 0) {
        // Packed tiles come back packed, and write the same bytes again.
        EXPECT_TRUE(back.groupAt(0, 0).isPacked(1));
        BuffArc again;
        again.mode = mode;
        back.writeData(again, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(again.data, again.data + again.size), first);
    }
    std::vector<uint16_t> want = pixels(b);
    // Mode 0 stores the high byte, so the expected samples are reduced the same way: 0x1006
    // becomes 0x10 * 257 = 0x1010. For 8-bit bitmaps this changes nothing.
    if (mode <= 0)
        for (auto& v : want)
            v = static_cast<uint16_t>((v >> 8) * 257);
    EXPECT_EQ(pixels(back), want);
}

TEST(FBitmapNBit, NodeDataRoundTrips)
{
    for (int mode : {0, 1, 2}) {
        roundTrip<FBitmap16Bit>(300, 270, mode);
        roundTrip<FBitmap8Bit>(300, 270, mode);
    }
}

TEST(FBitmapNBit, LegacySaveKeepsSixteenBitPrecision)
{
    FBitmap16Bit b(100, 100, 0);
    b.setValueAt(Point(1, 1), 0x1234, false);
    b.groupAt(0, 0).packTile(0);
    const auto before = pixels(b);
    // Saving in mode 0 narrows samples on the way out. 0x1234 must still be 0x1234 in the live
    // bitmap afterwards, even though its tile was packed and would reload as 0x1212.
    bytesOf(b, 0);
    EXPECT_EQ(pixels(b), before);
}

TEST(FBitmapNBit, ReaderRefusesWhatDoesNotFit)
{
    FBitmap16Bit b(300, 10, 0);
    paint(b, 7);
    auto good = bytesOf(b, 2);
    struct Case { const char* what; size_t at; uint32_t value; };
    // A 300 by 10 bitmap has 2 columns and 1 row of groups, so 3 and 2 contradict the target.
    // Offset 16 is past the two counts and the 8-byte group head.
    const Case cases[] = {
        {"group columns", 0, 3},
        {"group rows", 4, 2},
        {"tile record length", 8 + 8, 0x7FFFFFF0},
        {"end marker", good.size() - 4, 12345},
    };
    for (const Case& c : cases) {
        auto bad = good;
        storeLE32(bad.data() + c.at, c.value);
        expectRefused<FBitmap16Bit>(bad, 300, 10, c.what);
    }
    // A short stream.
    FBitmap16Bit back(300, 10, 0);
    MemArc in(good.data(), static_cast<int32_t>(good.size() / 2));
    EXPECT_THROW(back.readData(in, nullptr), Err);
}

TEST(FBitmapNBit, ExtensionSkipping)
{
    // 99999999 ends the data at once. 99999998 is followed by a byte count and that many bytes to
    // skip, so {99999998, 4, 7} skips one word. A count with the top bit set, or one larger than
    // what is left, must throw.
    struct Case { std::vector<uint32_t> words; bool ok; };
    const Case cases[] = {
        {{99999999}, true},
        {{99999998, 4, 7}, true},
        {{99999998, 0}, true},
        {{12}, false},
        {{99999998, 0x80000000u}, false},
        {{99999998, 100, 1}, false},   // beyond the end
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.words.size() * 4);
        for (size_t i = 0; i < c.words.size(); ++i)
            storeLE32(bytes.data() + 4 * i, c.words[i]);
        MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (c.ok) {
            EXPECT_NO_THROW(skipNodeExtension(in));
            EXPECT_EQ(in.position, in.length);
        } else {
            EXPECT_THROW(skipNodeExtension(in), Err);
        }
    }
}

// A tile unit in the manner of the pixel undo: a shadow bitmap exchanges
// tiles with the live one, so the same call undoes and redoes.
class TileSwapUnit : public FBitmap::UndoBase {
public:
    // The shadow has the node's size, so a tile has the same column and row in both.
    explicit TileSwapUnit(FBitmap16Bit& node) : node_(node), shadow_(node.width, node.height, 0) {}
    void willModifyBlock(int c, int r) override
    {
        // A tile is saved the first time it is reported. A second copy would overwrite the
        // original content with already changed samples, and a second list entry would make
        // apply() swap the tile twice and cancel itself.
        for (auto& t : saved_)
            if (t.first == c && t.second == r)
                return;
        shadow_.copyTile(c, r, c, r, &node_);
        saved_.push_back({c, r});
    }
    // The direction is ignored because a swap is its own inverse: after an undo the shadow holds
    // the newer tiles, ready for the redo.
    void apply(bool) override
    {
        for (auto& t : saved_)
            node_.swapTile(t.first, t.second, &shadow_);
    }
    void discard() override { saved_.clear(); }
    int memorySize() override { return shadow_.memorySize(); }
    bool canMerge(UndoBase* later) override { return dynamic_cast<TileSwapUnit*>(later) != nullptr; }
    void finish() override { shadow_.pack(); }

private:
    // Kept by reference, so the bitmap must outlive the unit.
    FBitmap16Bit& node_;
    FBitmap16Bit shadow_;
    std::vector<std::pair<int, int>> saved_;
};

TEST(FBitmapNBit, UndoArraysRestoreExactlyWhenAppliedTwiceWithMerging)
{
    FBitmap16Bit b(300, 300, 0);
    paint(b, 8);
    const auto original = pixels(b);
    FBitmap::UndoAry action;
    auto* first = new TileSwapUnit(b);
    b.undoRecorder = first;
    PixBlk16 block(0x9999);
    // The block covers pixels 40 to 103 both ways, so it touches tiles 0,0 to 1,1 and four tiles
    // are saved.
    b.putBlock(block, Point(40, 40), true);
    b.undoRecorder = nullptr;
    action.append(first);
    const auto afterFirst = pixels(b);

    auto* later = new FBitmap::UndoAry();
    auto* second = new TileSwapUnit(b);
    b.undoRecorder = second;
    // Tile 1,0 was already saved by the first unit, so order matters once merged. Undo has to
    // restore this unit's copy before the older one, and redo has to go the other way round.
    b.putBlock(PixBlk16(0x1111), Point(64, 0), true);
    b.putBlock(PixBlk16(0x2222), Point(250, 250), true);
    b.undoRecorder = nullptr;
    later->append(second);
    ASSERT_TRUE(action.canMerge(later));
    action.add(later);
    action.finish();
    const auto afterBoth = pixels(b);

    // Repeating the same call alternates between undo and redo, so the third one must reach the
    // original again.
    action.apply(true);
    EXPECT_EQ(pixels(b), original);
    action.apply(true);
    EXPECT_EQ(pixels(b), afterBoth);
    action.apply(true);
    EXPECT_EQ(pixels(b), original);
    // Guards the test itself: if the second step had changed nothing, merging would not have been
    // exercised.
    EXPECT_NE(afterFirst, afterBoth);
}


// The walks all depths share, run at each depth.
template <class B>
class EveryDepth : public ::testing::Test {};
using Depths = ::testing::Types<FBitmap1Bit, FBitmap8Bit, FBitmap16Bit>;
TYPED_TEST_SUITE(EveryDepth, Depths);

TYPED_TEST(EveryDepth, OutsideTheGroupsReadsZeroAndWritesNothing)
{
    TypeParam b(100, 70, 0);
    b.fill(one(0xFFFF), false);
    // The one group spans 0 to 255 both ways, so these points are outside it and not merely
    // outside the 100 by 70 picture.
    for (Point p : {Point(-1, 0), Point(0, -1), Point(-64, -64), Point(256, 5), Point(5, 256)}) {
        b.setValueAt(p, 0, false);
        EXPECT_EQ(b.valueAt(p), 0) << p.x << "," << p.y;
    }
    uint16_t four[4];
    b.getPixel(Point(-1, -1), four);
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[1], 0);
    EXPECT_EQ(four[2], 0);
    // Outside the groups the three colour entries are 0, but the fourth is 0xFFFF.
    EXPECT_EQ(four[3], 0xFFFF);
    // A run stops at its first sample outside the groups.
    const std::vector<uint16_t> zeros(20, 0);
    // Starting at x = -1 stops the run before its first sample, so the 19 samples that would land
    // inside are not written either.
    b.writeRun(Point(-1, 3), 20, zeros.data(), false);
    b.fillRun(Point(-5, 4), 20, one(0), false);
    b.writeRun(Point(0, 300), 20, zeros.data(), false);
    std::vector<uint16_t> got(3, 7);
    b.readRun(Point(-2, 3), 3, got.data());
    EXPECT_EQ(got, std::vector<uint16_t>(3, 7));
    // Columns 254 and 255 are in the margin and readable; 256 is not, so the third entry keeps its
    // 7.
    b.readRun(Point(254, 3), 3, got.data());
    EXPECT_EQ(got, (std::vector<uint16_t>{0xFFFF, 0xFFFF, 7}));
    EXPECT_TRUE(b.groupAt(0, 0).isUniform());
    EXPECT_EQ(b.valueAt(Point(0, 3)), 0xFFFF);
}

TYPED_TEST(EveryDepth, ClassifyAcrossGroupBorders)
{
    struct Case { uint16_t left, right; bool compacted; int blend; Point at; int want; };
    // The block at x = 224 takes 32 columns from each group, 224 to 255 and 256 to 287, so both
    // sides must agree. At 100 or 300 it stays in one group and the other's value must not matter.
    // 0x8000 counts as full at 1 bit, but not at 8 or 16.
    const Case cases[] = {
        {0xFFFF, 0xFFFF, true, 1, Point(224, 10), 2},
        {0xFFFF, 0xFFFF, false, 1, Point(224, 10), 2},
        {0xFFFF, 0xFFFF, true, 0, Point(224, 10), -1},
        {0, 0, false, 0, Point(224, 10), 1},
        {0, 0xFFFF, true, 1, Point(224, 10), -1},
        {0xFFFF, 0, false, 1, Point(224, 10), -1},
        {0xFFFF, 0, true, 0, Point(224, 10), -1},
        {0, 0xFFFF, false, 0, Point(100, 10), 1},
        {0, 0xFFFF, false, 1, Point(300, 10), 2},
        {0x8000, 0x8000, true, 1, Point(224, 10), TypeParam(1, 1, 0).type() == FBitmap::Type1Bit ? 2 : -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << " " << c.right << " " << c.compacted << " " << c.blend
                                          << " at " << c.at.x);
        TypeParam b(512, 256, 0);
        b.fill(one(c.left), false);
        // The right group as 16 tiles of one value each.
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
                b.storeBlock(PixBlk16(c.right), Point(256 + 64 * tx, 64 * ty), false);
        if (c.compacted)
            b.compact();
        // Storing the value a uniform group already has leaves it uniform, so equal sides need no
        // compacting.
        EXPECT_EQ(b.groupAt(1, 0).isUniform(), c.compacted || c.left == c.right);
        b.blendMode = static_cast<uint8_t>(c.blend);
        EXPECT_EQ(b.classifyBlock(c.at), c.want);
    }
}

TYPED_TEST(EveryDepth, ReaderRefusesCutAndMisfitTileRecords)
{
    TypeParam b(64, 64, 0);
    // 0xFFFF is nonzero at each depth, which guarantees a real tile record to damage.
    b.setValueAt(Point(1, 1), 0xFFFF, false);   // tile 0 holds samples
    const auto good = bytesOf(b, 2);
    // Group counts (8), the group head (8), then tile 0's length at 16.
    ASSERT_GT(good.size(), size_t{24});
    struct Case { const char* what; size_t cut; size_t at; uint32_t value; };
    // Bytes 16 to 19 hold the length. Cutting at 20 leaves a length with no record, and cutting at
    // 23 leaves 3 bytes of it. A cut of 0 means the word is patched instead.
    const Case cases[] = {
        {"cut in the record", 23, 0, 0},
        {"cut after the length", 20, 0, 0},
        {"empty record", 0, 16, 0},
        {"record longer than any tile", 0, 16, 0x7FFFFFF0},
    };
    for (const Case& c : cases) {
        auto bad = good;
        if (c.cut)
            bad.resize(c.cut);
        else
            storeLE32(bad.data() + c.at, c.value);
        expectRefused<TypeParam>(bad, 64, 64, c.what);
    }
}

} // namespace
} // namespace QV
