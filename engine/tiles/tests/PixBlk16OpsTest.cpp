/*
 * Checks the operations that work on a whole 64 by 64 tile of 16-bit samples: arithmetic,
 * conversion, shifting, downsampling, turning, masks and histograms. A tile is either uniform,
 * with one fill value, or refers to a block of 4096 samples that copies share. The tests therefore
 * look beyond the samples, at whether a result collapsed to uniform, shares a block with its
 * input, or set the changed flag. Inputs mostly come from a ramp with distinct samples, and
 * results are read through a helper that handles both forms.
 */
#include "engine/tiles/PixBlk16.h"

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk8.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using QV::MaskBuffer;
using QV::PixBlk1;
using QV::PixBlk16;
using QV::PixBlk8;

// Sample (x, y) is (y * 64 + x) * 16 + 1. The values run from 1 to 4095 * 16 + 1 = 65521, so none
// wraps, repeats or is zero, and a sample that lands in the wrong place shows up.
PixBlk16 ramp()
{
    PixBlk16 t(0);
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = static_cast<uint16_t>(i * 16 + 1);
    return t;
}

uint16_t at(const PixBlk16& t, int x, int y)
{
    // A uniform tile has no block to index, so its fill answers for every position.
    return t.hasBlock() ? t.data()[y * 64 + x] : t.fill;
}

struct Probe {
    int x, y;
    uint16_t value;
};

void expectSamples(const PixBlk16& t, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(at(t, p.x, p.y), p.value) << p.x << ", " << p.y;
}

TEST(PixBlk16Ops, ScalePairRules)
{
    PixBlk16 t(0);
    uint16_t* p = t.writableDataExpanded();
    p[0] = p[1] = 0xFFFF;
    p[2] = 0xFFFF;
    p[3] = 5;
    t.changed = 0;
    // Samples are treated in pairs. Where both are 0xFFFF they become the factor exactly, 100. In
    // a mixed pair each is multiplied and truncated: 65535 * 100 / 65536 gives 99, and 5 * 100 /
    // 65536 gives 0.
    t.scale(100);
    EXPECT_EQ(t.data()[0], 100);
    EXPECT_EQ(t.data()[1], 100);
    EXPECT_EQ(t.data()[2], 99);
    EXPECT_EQ(t.data()[3], 0);
    EXPECT_EQ(t.changed, 1);
    PixBlk16 u(0xFFFF);
    u.scale(0x1234);
    EXPECT_EQ(u.fill, 0x1234);
    EXPECT_TRUE(u.isUniform());
    t.scale(0);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0);
}

TEST(PixBlk16Ops, DivideValue)
{
    PixBlk16 t = ramp();
    // Dividing by zero does not fail; it gives a uniform full tile.
    t.divideValue(0);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0xFFFF);
    PixBlk16 u(0);
    u.writableDataExpanded()[0] = 0x4000;
    u.divideValue(0x8000);
    // 0x4000 / 0x8000 is one half, and half of 0xFFFF is 32767.5, which is cut to 0x7FFF.
    EXPECT_EQ(u.data()[0], 0x7FFF);
}

TEST(PixBlk16Ops, BinarizeCompactsAndClearsChanged)
{
    PixBlk16 t = ramp();
    // The threshold is inclusive: the smallest ramp sample is 1, so all samples become 0xFFFF and
    // the tile collapses.
    t.binarize(1);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0xFFFF);
    EXPECT_EQ(t.changed, 0);
    PixBlk16 u = ramp();
    u.binarize(0x8000);
    EXPECT_TRUE(u.hasBlock());
    EXPECT_EQ(u.changed, 0);
    EXPECT_EQ(at(u, 0, 0), 0);
    EXPECT_EQ(at(u, 63, 63), 0xFFFF);
}

TEST(PixBlk16Ops, MultiplySharesOrKeeps)
{
    PixBlk16 o = ramp();
    PixBlk16 full(0xFFFF);
    full.multiply(o);
    // A full tile is neutral in the product, so it takes a share of the other tile's block instead
    // of computing a new one.
    EXPECT_EQ(full.data(), o.data());
    PixBlk16 zero(0);
    zero.multiply(o);
    EXPECT_TRUE(zero.isUniform());
    EXPECT_EQ(zero.fill, 0);
}

TEST(PixBlk16Ops, FromPixBlk8And1)
{
    PixBlk8 b(0);
    uint8_t* p = b.writableDataExpanded();
    p[0] = 0xAB;
    b.changed = 0;
    PixBlk16 t(5);
    t.fromPixBlk8(b);
    // A byte is widened by repeating it, which is 0xAB * 257, so 0xFF would map to exactly 0xFFFF.
    EXPECT_EQ(t.data()[0], 0xABAB);
    EXPECT_EQ(t.changed, 0);

    PixBlk1 bits(0);
    bits.expand();
    // The most significant bit is the leftmost pixel, so 0x40 sets pixel 1 and leaves pixel 0
    // clear.
    bits.data[0] = 0x40;
    bits.changed = 0;
    t.fromPixBlk1(bits);
    EXPECT_EQ(t.data()[0], 0);
    EXPECT_EQ(t.data()[1], 0xFFFF);
    // The flag is 1 although the source's was cleared, unlike the conversion from the 8-bit tile
    // above.
    EXPECT_EQ(t.changed, 1);
    t.fromPixBlk1(PixBlk1(0xFFFF));
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0xFFFF);
}

TEST(PixBlk16Ops, FromQuarters)
{
    std::vector<uint16_t> q(32 * 32, 0x1111);
    q[32 + 2] = 0x2222;   // row 1, column 2 of the quarter
    // The order is top left, top right, bottom left, bottom right. A null entry takes its constant
    // from values. Entry 1 starts at column 32, so its sample (2, 1) ends up at (34, 1).
    const uint16_t* quarters[4] = {nullptr, q.data(), nullptr, nullptr};
    const uint16_t values[4] = {1, 0, 3, 4};
    PixBlk16 t(0);
    t.fromQuarters(quarters, values);
    expectSamples(t, {{0, 0, 1}, {32, 0, 0x1111}, {34, 1, 0x2222}, {0, 32, 3}, {63, 63, 4}});
    EXPECT_EQ(t.changed, 1);
}

TEST(PixBlk16Ops, CopyShifted)
{
    PixBlk16 s = ramp();
    PixBlk16 d(7);
    // A shift by a full tile size leaves no overlap, so the destination must stay as it was,
    // without even getting a block.
    PixBlk16::copyShifted(s, d, 0, 64);
    EXPECT_TRUE(d.isUniform());
    EXPECT_EQ(d.fill, 7);
    // Destination (x, y) takes source (x + 3, y - 2). Rows 0 and 1 and columns 61 to 63 have no
    // source and keep their 7.
    PixBlk16::copyShifted(s, d, 3, -2);
    EXPECT_EQ(at(d, 0, 2), at(s, 3, 0));
    EXPECT_EQ(at(d, 0, 0), 7);
    EXPECT_EQ(at(d, 63, 63), 7);   // source column 66 does not exist
    EXPECT_EQ(d.changed, 0);
    // With no shift the whole tile is taken, so the block is shared rather than copied.
    PixBlk16::copyShifted(s, d, 0, 0);
    EXPECT_EQ(d.data(), s.data());
    // A shift that leaves one value collapses the tile.
    PixBlk16 e(9);
    PixBlk16::copyShifted(PixBlk16(9), e, 5, 5);
    EXPECT_TRUE(e.isUniform());
    PixBlk16 f(0);
    PixBlk16::copyShifted(PixBlk16(9), f, 0, 1);
    EXPECT_TRUE(f.hasBlock());
    // Row 62 takes source row 63, while row 63 would need row 64 and keeps its old 0. Two values
    // remain, so the block stays.
    EXPECT_EQ(at(f, 0, 62), 9);
    EXPECT_EQ(at(f, 0, 63), 0);
}

TEST(PixBlk16Ops, CopyShiftedOntoItself)
{
    PixBlk16 s = ramp();
    // A second ramp is needed for comparison, as the shift overwrites s. Source and destination
    // are the same tile, so samples must not be overwritten before they are read.
    PixBlk16 expect = ramp();
    PixBlk16::copyShifted(s, s, 1, 0);
    EXPECT_EQ(at(s, 0, 0), at(expect, 1, 0));
    EXPECT_EQ(at(s, 62, 5), at(expect, 63, 5));
}

TEST(PixBlk16Ops, MaskBufferCopies)
{
    MaskBuffer buf(10, 10, 0x10);
    PixBlk16 t(0x10);
    // The tile's value equals the buffer's fill, so the copy changes nothing and the buffer need
    // not get samples.
    t.copyToMaskBuffer(0, 0, 0, 0, 5, 5, buf);
    EXPECT_FALSE(buf.hasSamples());
    PixBlk16 r = ramp();
    // The source position comes first, then the destination and the size: tile (1, 2) goes to
    // buffer (3, 4), 2 by 2 samples.
    r.copyToMaskBuffer(1, 2, 3, 4, 2, 2, buf);
    ASSERT_TRUE(buf.hasSamples());
    EXPECT_EQ(buf.at(3, 4), at(r, 1, 2));
    EXPECT_EQ(buf.at(4, 5), at(r, 2, 3));
    EXPECT_EQ(buf.at(0, 0), 0x10);

    PixBlk16 d(0x10);
    MaskBuffer uni(4, 4, 0x10);
    d.copyFromMaskBuffer(0, 0, 0, 0, 4, 4, uni);
    EXPECT_TRUE(d.isUniform());
    PixBlk16 e = ramp();
    e.changed = 0;
    // The source is now the buffer, so (3, 4) is the buffer position. It holds what was copied
    // there from (1, 2) of the ramp.
    e.copyFromMaskBuffer(3, 4, 0, 0, 1, 1, buf);
    EXPECT_EQ(at(e, 0, 0), at(r, 1, 2));
    EXPECT_EQ(e.changed, 0);   // only the expansion sets it
    PixBlk16 g(0);
    // The buffer's 0x10 differs from the tile's 0, so the uniform tile has to be expanded, and
    // that sets the flag.
    g.copyFromMaskBuffer(0, 0, 0, 0, 1, 1, buf);
    EXPECT_EQ(g.changed, 1);
}

TEST(PixBlk16Ops, CombineCoverageUniform)
{
    PixBlk16 t(0);
    t.combineCoverage(PixBlk16(1), PixBlk16(2), PixBlk16(3), PixBlk16(0), PixBlk16(0x8000));
    EXPECT_EQ(t.fill, 2);
    t.combineCoverage(PixBlk16(1), PixBlk16(2), PixBlk16(3), PixBlk16(0x4000), PixBlk16(0x4000));
    EXPECT_EQ(t.fill, 3);
}

TEST(PixBlk16Ops, DownsampleExactMean)
{
    // The mean of full samples must be exactly 0xFFFF for divisors that are not powers of two as
    // well, such as 9, 25 or 49. Expanded tiles are used so that real blocks are averaged.
    for (int step : {2, 3, 5, 7, 10}) {
        std::vector<PixBlk16> tiles;
        tiles.reserve(static_cast<size_t>(step * step));
        for (int i = 0; i < step * step; ++i) {
            tiles.emplace_back(0xFFFF);
            tiles.back().expand();
        }
        // Pointers are collected only once all tiles are in the vector, as growth could move them.
        std::vector<const PixBlk16*> ptrs;
        for (auto& t : tiles)
            ptrs.push_back(&t);
        PixBlk16 out(0);
        out.downsample(step, ptrs.data(), nullptr, false);
        EXPECT_TRUE(out.isUniform()) << step;
        EXPECT_EQ(out.fill, 0xFFFF) << step;
    }
    PixBlk16 a(0x1234), b(0x1234), c(0x1234), d(0x1234);
    const PixBlk16* src[4] = {&a, &b, &c, &d};
    PixBlk16 out(0);
    out.downsample(2, src, src, true);
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0x1234);
}

TEST(PixBlk16Ops, DownsampleWeightsAndPointSampling)
{
    PixBlk16 a = ramp(), b(100), c(200), d(300);
    PixBlk16 wa(0), wb(0xFFFF), wc(0), wd(0);
    uint16_t* w = wa.writableDataExpanded();
    w[0] = 1;   // only sample (0, 0) of tile a counts in the first cell
    // The grid is row by row, so each tile covers one 32 by 32 quarter of the output: a top left,
    // b top right, c bottom left, d bottom right.
    const PixBlk16* src[4] = {&a, &b, &c, &d};
    const PixBlk16* wts[4] = {&wa, &wb, &wc, &wd};
    PixBlk16 out(0);
    out.downsample(2, src, wts, false);
    EXPECT_EQ(at(out, 0, 0), at(a, 0, 0));
    EXPECT_EQ(at(out, 1, 0), 0);     // no weight: 0
    EXPECT_EQ(at(out, 32, 0), 100);
    EXPECT_EQ(at(out, 0, 32), 0);
    PixBlk16 pt(0);
    pt.downsample(2, src, nullptr, true);
    // Point sampling takes the first sample of each cell, so cell (1, 1) reads source (2, 2) and
    // not a mean.
    EXPECT_EQ(at(pt, 1, 1), at(a, 2, 2));
    PixBlk16 mean(0);
    mean.downsample(2, src, nullptr, false);
    // With no weights all four samples count equally: (1 + 17 + 1025 + 1041) / 4 = 521.
    EXPECT_EQ(at(mean, 0, 0), (at(a, 0, 0) + at(a, 1, 0) + at(a, 0, 1) + at(a, 1, 1)) / 4);
}

TEST(PixBlk16Ops, FlipsAndRotations)
{
    PixBlk16 t = ramp();
    uint16_t tl = at(t, 0, 0);
    // All four copies share the ramp's block, so each turn has to write to a block of its own.
    PixBlk16 r1(t), r5(t), r3(t), r2(t);
    r1.rotate(1);
    EXPECT_EQ(at(r1, 63, 0), tl);
    // Turns are counted modulo 4, so 5 gives the same result as 1: the top left sample goes to the
    // top right.
    r5.rotate(5);
    EXPECT_EQ(at(r5, 63, 0), tl);
    r3.rotate(3);
    EXPECT_EQ(at(r3, 0, 63), tl);
    r2.rotate(2);
    EXPECT_EQ(at(r2, 63, 63), tl);
    EXPECT_EQ(at(t, 0, 0), tl);   // the shared original is untouched
    PixBlk16 h(t);
    h.flipHorizontal();
    EXPECT_EQ(at(h, 63, 7), at(t, 0, 7));
    PixBlk16 v(t);
    v.flipVertical();
    EXPECT_EQ(at(v, 7, 63), at(t, 7, 0));
    PixBlk16 u(5);
    u.rotate(1);
    EXPECT_TRUE(u.isUniform());
}

TEST(PixBlk16Ops, SetRectMask)
{
    PixBlk16 t(0);
    // The first two arguments place the tile, the last four are the rectangle's edges. Right and
    // bottom are inclusive, so (30, 40) is set and (31, 40) is not.
    t.setRectMask(0, 0, true, 10, 20, 30, 40);
    expectSamples(t, {{10, 20, 0xFFFF}, {30, 40, 0xFFFF}, {9, 20, 0}, {31, 40, 0}, {10, 41, 0}});
    EXPECT_EQ(t.changed, 1);
    t.setRectMask(0, 0, false, 10, 20, 30, 40);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0);
    // At (64, 64) the tile covers 64 to 127, which lies wholly inside 0 to 200, so it becomes
    // uniform full. The next rectangle ends at 10 and misses it, giving uniform 0.
    t.setRectMask(64, 64, true, 0, 0, 200, 200);
    EXPECT_EQ(t.fill, 0xFFFF);
    t.setRectMask(64, 64, true, 0, 0, 10, 10);
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0);
}

TEST(PixBlk16Ops, Histogram)
{
    uint32_t h[256] = {};
    PixBlk16 t(0x1234);
    EXPECT_EQ(t.histogram(h, nullptr), 4096);
    // Bins go by the high byte, so 0x1234 counts in bin 0x12. A uniform tile still counts all 4096
    // samples.
    EXPECT_EQ(h[0x12], 4096u);
    PixBlk16 zeroMask(0);
    EXPECT_EQ(t.histogram(h, &zeroMask), 0);
    PixBlk16 m(0);
    m.writableDataExpanded()[3] = 1;
    PixBlk16 r = ramp();
    uint32_t g[256] = {};
    // The mask selects and does not weight: a mask value of 1 counts its sample once in full.
    EXPECT_EQ(r.histogram(g, &m), 1);
    EXPECT_EQ(g[at(r, 3, 0) >> 8], 1u);
}

} // namespace
