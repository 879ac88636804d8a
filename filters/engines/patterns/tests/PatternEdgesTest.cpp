// The edges the pattern filters' rules name: degenerate mazes, budgets and
// blocking, the notch's peak limits, the pileup's layout and triangle
// count, the spread's tile cases, and memory that runs out mid-render.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "FailingAllocator.h"
#include "PatternReference.h"
#include "engine/tiles/Err.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/patterns/FilterMaze.h"
#include "filters/engines/patterns/FilterNotch.h"
#include "filters/engines/patterns/FilterPileup.h"
#include "filters/engines/patterns/FilterSpread.h"
#include "filters/engines/patterns/MazeGenerator.h"
#include "filters/engines/testing/BandDriver.h"

namespace QV {
namespace {

using testkit::PlainImage;

// Filters a copy, so the caller's input stays available for comparison. The checks are EXPECTs: a
// failed run is reported under the filter's class name, and the test goes on with whatever the
// copy holds.
PlainImage run(Pinsel::FilterBuff& e, const PlainImage& in)
{
    PlainImage out = in;
    testkit::BandRun r;
    EXPECT_TRUE(testkit::runBands(e, out, r)) << e.className();
    EXPECT_FALSE(r.guardWritten) << e.className();
    return out;
}

class PatternEdges : public ::testing::Test {
protected:
    // The filters seed their random source from this clock, so a fixed value makes every run in a
    // test repeatable.
    void SetUp() override { FilterClock::setForTest(777); }
    void TearDown() override
    {
        // Both the clock override and the triangle counter outlive a test, so they are put back
        // here to keep the tests independent of their order.
        FilterClock::clearForTest();
        FilterPileup::setTriangleCounterForTest(0);
    }
};

// ---- maze ----

TEST_F(PatternEdges, MazeUnderThreeCellsIsAllWallWithoutBevel)
{
    // 20 x 60 at size 8: two columns of cells, W = 4.
    for (int kind : {0, 1}) {
        // Open cells would need x from 3 to W - 3 = 1, so there are none. With no open neighbour
        // anywhere the frontier stays empty, and the fill of 10 changes nothing.
        PlainImage in(20, 60, 3);
        in.fillRandom(1, false);
        const Color16 wall(0x4000, 0x8000, 0xC000, 0xFFFF);
        FilterMazeWithData e(kind, 1, 8, 10, 100, wall);
        const PlainImage out = run(e, in);
        EXPECT_EQ(e.maze().width(), 4);
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x) {
                ASSERT_EQ(out.at(0, x, y), 0x4000) << x << "," << y;
                ASSERT_EQ(out.at(2, x, y), 0xC000) << x << "," << y;
            }
    }
}

TEST_F(PatternEdges, MazeFillZeroLeavesOneFieldInsideTheRings)
{
    PlainImage in(96, 80, 3);
    in.fillRandom(2, false);
    // A fill of 0 gives no budget, so the grid shows only what the reset and the two openings
    // leave.
    FilterMazeWithData e(0, 0, 8, 0, 50, Color16(0, 0, 0, 0xFFFF));
    run(e, in);
    const MazeGenerator& m = e.maze();
    EXPECT_EQ(e.budget(), 0);
    ASSERT_EQ(m.width(), 14);
    ASSERT_EQ(m.height(), 12);
    int openRows = 0;
    for (int y = 0; y <= m.height(); ++y)
        for (int x = 0; x <= m.width(); ++x) {
            const bool field = x >= 3 && x <= m.width() - 3 && y >= 3 && y <= m.height() - 3;
            // The entrance scan goes down from row 2, which is still ring, and meets its first
            // open cell at (3, 3), clearing columns 0 to 2. The exit scan comes up from the bottom
            // and stops at row 9, clearing columns 12 to 14.
            const bool entrance = y == 3 && x < 3, exit = y == m.height() - 3 && x > m.width() - 3;
            if (x == 0 && m.cell(x, y) == 0)
                ++openRows;
            EXPECT_EQ(m.cell(x, y), field || entrance || exit ? 0 : 1) << x << "," << y;
        }
    // The exit is cut to the right only, so column 0 can show just the entrance.
    EXPECT_EQ(openRows, 1) << "one entrance";
}

TEST_F(PatternEdges, MazeFillTenGrowsUntilTheFrontierIsEmpty)
{
    for (int kind : {0, 1}) {
        PlainImage in(120, 100, 3);
        in.fillRandom(3, false);
        FilterMazeWithData e(kind, 0, 4, 10, 50, Color16(0, 0, 0, 0xFFFF));
        run(e, in);
        // Each step walls at least one open cell, and the grid has far fewer than a million, so
        // growth can end only when the frontier empties.
        EXPECT_EQ(e.budget(), 1000000);
        EXPECT_EQ(e.maze().frontierCount(), 0) << kind;
        // No free cell is left where a wall could still grow.
        const MazeGenerator& m = e.maze();
        int open = 0;
        for (int y = 3; y <= m.height() - 3; ++y)
            for (int x = 3; x <= m.width() - 3; ++x)
                open += m.cell(x, y) == 0;
        EXPECT_GT(open, 0) << "paths remain";
    }
}

TEST_F(PatternEdges, MazeBudgetFollowsTheFillDegree)
{
    struct Case {
        int kind, fill, w, h;
        long long budget;
    };
    // 160 x 96 at size 8: W = 22, H = 14; 5 * 308 * 4 / 43 = 143.25.
    const Case cases[] = {{0, 5, 160, 96, 71}, {1, 5, 160, 96, 35}, {0, 1, 160, 96, 14}, {1, 0, 160, 96, 0}};
    // The expected budgets are 143.25 halved and cut to 71 for free walls, and quartered and cut
    // to 35 for lattice walls, whose steps wall two cells. Fill 1 starts from 28.65 and gives 14.
    // The images are left unfilled because only their size matters here.
    for (const Case& c : cases) {
        PlainImage in(c.w, c.h, 3);
        FilterMazeWithData e(c.kind, 0, 8, c.fill, 50, Color16(0, 0, 0, 0xFFFF));
        run(e, in);
        EXPECT_EQ(e.maze().width(), 22);
        EXPECT_EQ(e.maze().height(), 14);
        EXPECT_EQ(e.budget(), c.budget) << c.kind << " " << c.fill;
    }
}

TEST_F(PatternEdges, MazeBlockedLatticeCellBlocksItsBlock)
{
    // One unselected pixel in cell column 6 (x 40..47), cell row 5.
    PlainImage in(160, 128, 3);
    in.fillRandom(4, false);
    in.coverage.assign(size_t(in.width) * in.height, 0xFFFF);
    // The value is only a little below 0xFFFF, so the test also shows that a nearly full selection
    // already blocks.
    in.coverage[size_t(36) * in.width + 44] = 0xFF00;
    for (int kind : {0, 1}) {
        // With no budget, any wall found inside the field must come from blocking.
        FilterMazeWithData e(kind, 0, 8, 0, 50, Color16(0, 0, 0, 0xFFFF));
        run(e, in);
        const MazeGenerator& m = e.maze();
        std::set<std::pair<int, int>> walls;
        for (int y = 3; y <= m.height() - 3; ++y)
            for (int x = 3; x <= m.width() - 3; ++x)
                if (m.cell(x, y))
                    walls.insert({x, y});
        if (kind == 1) {
            std::set<std::pair<int, int>> block;
            // Cell (6, 5) falls back to the even cell (6, 4), whose block covers columns 6 to 8
            // and rows 4 to 6.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    block.insert({6 + i, 4 + j});
            EXPECT_EQ(walls, block);
        } else {
            // The window reaches a cell to the left and above, half a
            // cell to the right and below.
            EXPECT_EQ(walls, (std::set<std::pair<int, int>>{{6, 5}, {7, 5}, {6, 6}, {7, 6}}));
        }
    }
}

TEST_F(PatternEdges, MazeBevelAndPathShiftBySize)
{
    // Colour only: walls black plus the bevel, paths white.
    struct Case {
        int cs, d, shift;
    };
    const Case cases[] = {{4, 1, 1}, {100, 25, 37}};
    for (const Case& c : cases) {
        PlainImage in(c.cs * 9, c.cs * 8, 3);
        in.fillRandom(5, false);
        FilterMazeWithData only(0, 1, c.cs, 0, 100, Color16(0, 0, 0, 0xFFFF));
        const PlainImage out = run(only, in);
        std::set<uint16_t> values;
        for (uint16_t v : out.planes[0])
            values.insert(v);
        // An open field has no one-cell corners: bevels of one and two sides.
        EXPECT_EQ(values, (std::set<uint16_t>{0, 10922, 21845, 0xFFFF})) << c.cs;
        // Without colour only, a path pixel shows the source shift rows up.
        FilterMazeWithData mixed(0, 0, c.cs, 0, 0, Color16(0, 0, 0, 0xFFFF));
        const PlainImage m = run(mixed, in);
        // The count proves that the comparison below really ran; without it, a picture with no
        // path pixels would pass.
        int checked = 0;
        // The colour-only picture serves as a mask: white marks the path pixels. Rows nearer the
        // top than the shift are skipped, as their source row would lie above the picture.
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                if (out.at(0, x, y) == 0xFFFF && y - c.shift >= 0 && checked < 50) {
                    ASSERT_EQ(m.at(1, x, y), in.at(1, x, y - c.shift)) << c.cs << " at " << x << "," << y;
                    ++checked;
                }
        EXPECT_EQ(checked, 50);
    }
}

TEST_F(PatternEdges, MazeRunsAtOneClockAgreeAndOthersDiffer)
{
    PlainImage in(90, 70, 3);
    in.fillRandom(6, true);
    // Two separate objects with equal settings show that the result depends on no state kept from
    // an earlier run.
    FilterMazeWithData a(0, 0, 6, 5, 50, Color16(1, 2, 3, 0xFFFF)), b(0, 0, 6, 5, 50, Color16(1, 2, 3, 0xFFFF));
    const PlainImage first = run(a, in);
    EXPECT_TRUE(first == run(b, in));
    FilterClock::setForTest(778);
    // The settings match those of a and b, so the clock is the only thing that can make this
    // picture differ.
    FilterMazeWithData c(0, 0, 6, 5, 50, Color16(1, 2, 3, 0xFFFF));
    EXPECT_FALSE(run(c, in) == first);
}

// ---- notch ----

TEST_F(PatternEdges, NotchPeaksStayWithinTheirLimit)
{
    struct Case {
        int variation, curved, limit, amplitude;
    };
    // Full variation doubles the amplitude, and a curved tooth has 0.625 of the straight one's
    // (10240 against 16384), while the limit is the same for both forms.
    const Case cases[] = {{0, 0, 2, 16384}, {0, 1, 2, 10240}, {100, 0, 38, 32768}, {100, 1, 38, 20480}};
    for (const Case& c : cases) {
        FilterNotchWithData e(c.curved, 16, c.variation, 0);
        int t, b, l, r, lines, merge;
        // No picture is needed: the limit and the amplitude can be read once margins has been
        // called.
        e.margins(t, b, l, r, lines, merge);
        EXPECT_EQ(e.peakLimit(), c.limit);
        EXPECT_EQ(e.amplitude(), c.amplitude);
    }
}

// ---- pileup ----

TEST_F(PatternEdges, PileupTrianglesCarryTheirCountAcrossRuns)
{
    PlainImage in(48, 24, 3);
    in.fillRandom(8, false);
    const Color16 ground(0, 0, 0, 0xFFFF);
    // The counter is shared by all pileup filters, so it is set to a known start before the first
    // run.
    FilterPileup::setTriangleCounterForTest(0);
    FilterPileupWithData a(2, 12, 0, ground);
    const PlainImage first = run(a, in);
    const int afterOne = FilterPileup::triangleCounter();
    // 48 / 12 + 1 = 5, ten per row, two rows, two bands.
    EXPECT_EQ(afterOne, 40);
    // Nothing resets the counter in between, so this run begins at 40 and ends at 80.
    FilterPileupWithData b(2, 12, 0, ground);
    const PlainImage second = run(b, in);
    EXPECT_EQ(FilterPileup::triangleCounter(), 80);
    EXPECT_TRUE(first == second) << "an even count repeats the orientations";
    FilterPileup::setTriangleCounterForTest(1);
    FilterPileupWithData c(2, 12, 0, ground);
    EXPECT_FALSE(run(c, in) == first) << "an odd count turns every triangle";
}

TEST_F(PatternEdges, PileupGroundIsOpaqueAndTransparentSamplesAreBlack)
{
    PlainImage in(40, 30, 3);
    in.fillRandom(9, false);
    std::fill(in.opacity.begin(), in.opacity.end(), 0);
    // The ground's own alpha is nearly zero on purpose: the result must be opaque all the same.
    FilterPileupWithData e(1, 6, 0, Color16(0x1111, 0x2222, 0x3333, 0x0100));
    const PlainImage out = run(e, in);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            ASSERT_EQ(out.opacity[size_t(y) * in.width + x], 0xFFFF);
            const uint16_t v = out.at(0, x, y);
            // Black pieces, or the ground halved by any number of shadows.
            bool ground = v == 0;
            // Each shadow halves the ground once, so the allowed values are 0x1111, 0x888, 0x444
            // and so on; from the 13th halving on the value is 0.
            for (int k = 0; k < 16 && !ground; ++k)
                ground = v == (0x1111 >> k);
            ASSERT_TRUE(ground) << x << "," << y << " " << v;
        }
}

// ---- spread ----

TEST_F(PatternEdges, SpreadTileCases)
{
    PlainImage in(50, 40, 3);
    in.fillRandom(10, true);
    struct Case {
        int scale, angle;
        bool captures;
        int tileW, tileH;
    };
    const Case cases[] = {
        {100, 0, false, 0, 0},   // nothing at all
        {100, 45, true, 50, 40}, // the picture turned as its own tile
        {50, 0, true, 50, 40},   // e = 2: the capture is sampled
        {20, 30, true, 10, 8},   // e = 5: four samples per tile pixel
        {0, 0, true, 1, 1},      // from a record: one pixel
    };
    // At 20 percent, 50 x 40 gives a 10 x 8 tile, and at 0 percent each side is held at one pixel.
    // A buffer that was never allocated has size 0, which is how the case without a capture is
    // recognised.
    for (const Case& c : cases) {
        FilterSpreadWithData e(c.scale, c.angle);
        const PlainImage out = run(e, in);
        EXPECT_EQ(e.pixels().size() != 0, c.captures) << c.scale << "/" << c.angle;
        if (c.captures) {
            EXPECT_EQ(e.tileWidth(), c.tileW) << c.scale;
            EXPECT_EQ(e.tileHeight(), c.tileH) << c.scale;
        } else {
            EXPECT_TRUE(out == in);
        }
    }
}

TEST_F(PatternEdges, SpreadDirectionsAgreeAndTransparentIsBlack)
{
    PlainImage in(45, 33, 3);
    in.fillRandom(11, true);
    // All three angles mean the same turn: -90 taken positive is 270, and 630 - 360 is 270, so
    // directionOf gives 90 for each.
    FilterSpreadWithData a(30, -90), b(30, 270), c(30, 630);
    const PlainImage ra = run(a, in);
    EXPECT_TRUE(ra == run(b, in));
    EXPECT_TRUE(ra == run(c, in));
    PlainImage clear = in;
    std::fill(clear.opacity.begin(), clear.opacity.end(), 0);
    FilterSpreadWithData d(20, 30);
    PlainImage out = clear;
    testkit::BandRun r;
    ASSERT_TRUE(testkit::runBands(d, out, r));
    // The kit keeps the colour where the result is transparent; the
    // engine's planes hold black, as the capture's samples show.
    for (uint16_t v : out.opacity)
        ASSERT_EQ(v, 0);
    // 20 percent of 45 x 33 is 9 x 6.6, and the height is cut to 6. The tile occupies the first 54
    // entries of the capture, which the loop then reads.
    ASSERT_EQ(d.tileWidth() * d.tileHeight(), 9 * 6);
    for (int i = 0; i < 9 * 6; ++i) {
        const FilterSpread::Pixel& p = d.pixels()[size_t(i)];
        ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0) << i;
    }
}

// ---- memory ----

TEST_F(PatternEdges, RunningOutOfMemoryLeavesTheImage)
{
    PlainImage in(70, 50, 3);
    in.fillRandom(12, true);
    std::function<Pinsel::FilterBuff*()> makes[] = {
        [] { return new FilterMazeWithData(0, 0, 4, 10, 50, Color16(0, 0, 0, 0xFFFF)); },
        [] { return new FilterSpreadWithData(20, 30); },
    };
    // Each round lets a later allocation fail, so the failure strikes at different stages of the
    // set-up.
    for (auto& make : makes)
        for (long failAt = 0; failAt < 3; ++failAt) {
            // A new filter for each round keeps buffers from a failed run out of the next. It and
            // the image copy are made before the failing allocator, so they cannot trip it.
            std::unique_ptr<Pinsel::FilterBuff> e(make());
            PlainImage out = in;
            bool threw = false;
            {
                testing::FailingAllocator fail(failAt);
                try {
                    testkit::BandRun r;
                    testkit::runBands(*e, out, r);
                } catch (const OutOfMemory&) {
                    threw = true;
                }
                // The failure did not fire, so this filter makes no more allocations than were
                // already tried; the break leaves the failAt loop and moves on to the next filter.
                if (!fail.fired())
                    break;
            }
            EXPECT_TRUE(threw) << e->className() << " " << failAt;
            // The error must reach the caller, and the picture must be exactly as before, with no
            // band half written.
            EXPECT_TRUE(out == in) << e->className();
        }
}

} // namespace
} // namespace QV
