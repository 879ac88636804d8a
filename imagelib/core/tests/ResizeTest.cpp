/*
 * These tests cover the axis tables, the resize stage built on them and the scan stage that counts
 * pixels by alpha. Most resize tests go through resizeRow, which makes a fresh stage and pulls a
 * single row from it. Tests that depend on what a stage keeps between rows hold one stage and ask
 * for its rows from the top down. The pictures count their reads, so the tests can check cost as
 * well as pixels.
 */
#include <gtest/gtest.h>

#include "imagelib/core/Resize.h"
#include "imagelib/core/tests/TestParties.h"

using namespace tvtest;

TEST(Axis, Tables)
{
    std::vector<AxisEntry> t;
    EXPECT_EQ(buildAxis(150, 100, t), 2);
    // The table holds 150 * 2 entries plus a closing one. The returned 2 is the number of samples
    // taken per step.
    EXPECT_EQ(t.size(), 301u);
    EXPECT_EQ(buildAxis(300, 100, t), 1);
    EXPECT_EQ(t[0].index, 0);
    EXPECT_EQ(t[0].frac, 0);
    // Entry 299 lies at 299 * 100 / 300 = 99.67. Its index is cut to 99 and its frac is 0, as
    // there is no sample after the last one to blend with.
    EXPECT_EQ(t[299].index, 99);
    EXPECT_EQ(t[299].frac, 0);
    EXPECT_EQ(t[300].index, 100);
    EXPECT_EQ(buildAxis(100, 300, t), 1);
    EXPECT_EQ(t[1].index, 3);
    EXPECT_EQ(t[1].frac, 0);
    EXPECT_EQ(buildAxis(100, 150, t), 2);
    EXPECT_EQ(t.size(), 201u);
    // Large sizes keep 64-bit positions.
    EXPECT_EQ(buildAxis(3, 60000, t), 1);
    EXPECT_EQ(t[2].index, 40000);
}

namespace {
std::vector<RGB32_t> resizeRow(MemPicture& pic, int w, int h, int y, int& flags)
{
    Progress prog;
    // The target copies the source's format and alpha setting and differs in size alone.
    PixInfo_t target = pic.info;
    target.width = w;
    target.height = h;
    PixPort src{pic.info, &pic};
    QViFltResize r(PixCaps_t(), target, src, prog);
    std::vector<RGB32_t> out(static_cast<size_t>(w));
    flags = 0;
    r.getPix(0, y, w, out.data(), flags);
    return out;
}

// A row of the given width whose pixel x has blue x * step, resized to
// the target width.
std::vector<RGB32_t> resizedRamp(int width, int step, int target)
{
    MemPicture pic(width, 1);
    // The product x * step must stay within 255, or the cast wraps and the ramp falls. The callers
    // here reach 198 at most.
    for (int x = 0; x < width; ++x)
        pic.at(x, 0) = RGB32_t{uint8_t(x * step), 0, 0, 255};
    int flags;
    return resizeRow(pic, target, 1, 0, flags);
}

// Blue never falls along the row.
void expectRising(const std::vector<RGB32_t>& row)
{
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_GE(row[i].b, row[i - 1].b) << i;
}
} // namespace

TEST(Resize, EqualSizesPassStraightThrough)
{
    MemPicture pic(3, 2);
    pic.at(2, 1) = RGB32_t{7, 8, 9, 0};
    int flags;
    auto row = resizeRow(pic, 3, 2, 1, flags);
    // The alpha byte of 0 has to survive, and a single read shows that no neighbouring row was
    // fetched.
    EXPECT_EQ(row[2], (RGB32_t{7, 8, 9, 0}));
    EXPECT_EQ(flags, kRunOpaque);
    EXPECT_EQ(pic.gets, 1);
}

TEST(Resize, ShrinkByThreeAverages)
{
    // Blue changes only across and green only down, so the two checks below tell horizontal
    // averaging from vertical.
    MemPicture pic(300, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 300; ++x)
            pic.at(x, y) = RGB32_t{uint8_t(x % 3 * 30), uint8_t(y * 30), 0, 255};
    int flags;
    auto row = resizeRow(pic, 100, 1, 0, flags);
    EXPECT_EQ(row[0].b, 30);   // (0 + 30 + 60) / 3
    EXPECT_EQ(row[0].g, 30);
    EXPECT_EQ(row[99].b, 30);
    EXPECT_EQ(flags, kRunOpaque);
}

TEST(Resize, EnlargeInterpolatesEndsExactly)
{
    auto row = resizedRamp(100, 2, 300);
    EXPECT_EQ(row[0].b, 0);
    // The last target pixel must equal the last source pixel, 99 * 2 = 198, with nothing blended
    // in from beyond the edge.
    EXPECT_EQ(row[299].b, 198);
    expectRising(row);
}

TEST(Resize, TransparentSamplesDoNotTint)
{
    MemPicture pic(4, 1, true);
    pic.at(0, 0) = RGB32_t{0, 0, 255, 255};
    pic.at(1, 0) = RGB32_t{0, 0, 0, 0};     // black, invisible
    pic.at(2, 0) = RGB32_t{0, 0, 0, 0};
    pic.at(3, 0) = RGB32_t{0, 0, 0, 0};
    int flags;
    auto row = resizeRow(pic, 2, 1, 0, flags);
    // Colours are weighted by alpha: (255 * 255 + 0 * 0) / 255 = 255, so the invisible black does
    // not darken the red. Alpha itself is a plain average, 255 / 2 cut to 127.
    EXPECT_EQ(row[0].r, 255);   // only the red sample has colour
    EXPECT_EQ(row[0].a, 127);
    // Where no sample is visible there is no weight to divide by, and the result is transparent
    // white.
    EXPECT_EQ(row[1].word(), 0x00FFFFFFu);
    EXPECT_EQ(flags, 0);
    MemPicture clear(4, 2, true);
    for (auto& p : clear.px)
        p = RGB32_t{};
    row = resizeRow(clear, 2, 1, 0, flags);
    // The transparent mark needs the whole run to be invisible. The row before had one visible
    // pixel and so carried no mark.
    EXPECT_EQ(flags, kRunTransparent);
    EXPECT_EQ(row[0].a, 0);
}

TEST(Resize, TallShrinkKeepsSumsIn64Bits)
{
    // 20,000 white rows into one: sums exceed 32 bits.
    MemPicture pic(1, 20000);
    for (auto& p : pic.px)
        p = RGB32_t{255, 255, 255, 255};
    int flags;
    auto row = resizeRow(pic, 1, 1, 0, flags);
    EXPECT_EQ(row[0], (RGB32_t{255, 255, 255, 255}));
}

TEST(Scan, CountsAndOrder)
{
    MemPicture pic(2, 3, true);
    pic.at(0, 0).a = 0;
    pic.at(1, 0).a = 100;
    Progress prog;
    PixPort src{pic.info, &pic};
    QViFltScan scan(PixCaps_t(), pic.info, src, prog);
    ScanResult r;
    // The scan writes its counts through this pointer, so setup comes before run and the result
    // must outlive the run.
    scan.setup(&r, QViFltScan::kBottomUp | QViFltScan::kFlip);
    scan.run(src, kModeRGB32);
    EXPECT_EQ(r.total, 6);
    EXPECT_EQ(r.opaque, 4);
    EXPECT_EQ(r.transparent, 1);
    EXPECT_EQ(r.partial, 1);
    // The two flags together make the scan read from the last row up to the first.
    EXPECT_EQ(pic.rowsRead, (std::vector<int>{2, 1, 0}));

    MemPicture noAlpha(2, 2);
    PixPort s2{noAlpha.info, &noAlpha};
    QViFltScan scan2(PixCaps_t(), noAlpha.info, s2, prog);
    scan2.setup(&r, 0);
    scan2.run(s2, kModeRGB32);
    EXPECT_EQ(r.opaque, r.total);
    // A source without alpha is opaque by its record, so the totals are known without reading a
    // pixel.
    EXPECT_EQ(noAlpha.gets, 0);
}

TEST(Resize, OversampledAxes)
{
    // 100 to 150 and 150 to 100 both average pairs of interpolated samples;
    // a linear ramp stays monotonic and keeps its ends.
    auto down = resizedRamp(150, 1, 100);
    // Each target pixel averages two samples 0.75 apart. The first pair lies at 0 and 0.75, the
    // last near 149, so the ends may move by a small amount but no further.
    EXPECT_LE(down[0].b, 1);
    EXPECT_GE(down[99].b, 147);
    expectRising(down);
    auto up = resizedRamp(100, 2, 150);
    EXPECT_EQ(up[0].b, 0);
    EXPECT_GE(up[149].b, 196);
    expectRising(up);
}

TEST(Resize, VerticalReadsEachRowAboutOnce)
{
    MemPicture pic(8, 400);
    Progress prog;
    PixInfo_t target = pic.info;
    target.height = 100;
    PixPort src{pic.info, &pic};
    // One stage serves all rows in rising order. Each target row covers 400 / 100 = 4 source rows,
    // so 400 reads mean that no row was fetched twice.
    QViFltResize r(PixCaps_t(), target, src, prog);
    std::vector<RGB32_t> out(8);
    for (int y = 0; y < 100; ++y) {
        int flags = 0;
        r.getPix(0, y, 8, out.data(), flags);
    }
    EXPECT_EQ(pic.gets, 400);
}

TEST(Resize, PollStops)
{
    // No copy stage is involved here: the resize stage itself asks poll while it gathers a row,
    // and an answer of 0 ends the call with an exception.
    struct Stop : iUI {
        int poll() override { return 0; }
    } stop;
    MemPicture pic(4, 4);
    Progress prog;
    prog.ui = &stop;
    PixInfo_t target = pic.info;
    target.width = 2;
    PixPort src{pic.info, &pic};
    QViFltResize r(PixCaps_t(), target, src, prog);
    RGB32_t out[2];
    int flags = 0;
    EXPECT_THROW(r.getPix(0, 0, 2, out, flags), iXERR);
}

// Opaque sources sum whole rows at once; declared with alpha, the same
// opaque pixels go pair by pair. Both give the same pixels, whatever the
// alpha bytes of a source without alpha hold.
TEST(Resize, OpaqueRowSumsMatchPairByPair)
{
    struct Case {
        int w, h, toW, toH;
    };
    // The sizes mix whole and broken ratios, and some leave one axis as it is, such as 50x150 to
    // 50x100.
    const Case cases[] = {{4096, 300, 96, 7},  {300, 4096, 7, 96},  {97, 301, 30, 100}, {50, 150, 50, 100},
                          {640, 480, 120, 90}, {33, 1000, 33, 1},  {5, 20000, 5, 3},    {1000, 3, 999, 2},
                          {31, 64, 31, 21},    {2, 9, 2, 4}};
    uint32_t seed = 1;
    // Unsigned arithmetic wraps by definition, so each run of the test sees the same pixels.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.toW << "x" << c.toH);
        MemPicture opaque(c.w, c.h), declared(c.w, c.h, true);
        for (size_t i = 0; i < opaque.px.size(); ++i) {
            // The shift leaves 28 bits, so the alpha byte of the opaque picture stays between 0
            // and 15. Any use of it as a weight would show up against the other picture.
            uint32_t v = next() >> 4;
            opaque.px[i] = RGB32_t::fromWord(v);   // alpha byte left as noise
            declared.px[i] = RGB32_t::fromWord(v | 0xFF000000u);
        }
        Progress prog;
        PixInfo_t target = opaque.info;
        target.width = c.toW;
        target.height = c.toH;
        PixPort a{opaque.info, &opaque}, b{declared.info, &declared};
        QViFltResize fast(PixCaps_t(), target, a, prog), pairs(PixCaps_t(), target, b, prog);
        std::vector<RGB32_t> got(size_t(c.toW)), want(size_t(c.toW));
        for (int y = 0; y < c.toH; ++y) {
            int f1 = 0, f2 = 0;
            fast.getPix(0, y, c.toW, got.data(), f1);
            pairs.getPix(0, y, c.toW, want.data(), f2);
            ASSERT_EQ(want, got) << "row " << y;
            EXPECT_EQ(kRunOpaque, f1);
        }
        // Both ways of summing must also cost the same number of source reads.
        EXPECT_EQ(declared.gets, opaque.gets);
    }
}
