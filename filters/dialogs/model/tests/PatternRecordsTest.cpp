// The maze, notch, pileup and spread records: blocks byte for byte, exact
// sizes and tags, the mappings onto the engines with their clamps, and
// the spread dial's and lattice's arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "RecordBytes.h"
#include "filters/dialogs/model/DialMath.h"
#include "filters/dialogs/model/PatternEngineFactory.h"
#include "filters/dialogs/model/PatternRecords.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/engines/patterns/FilterMaze.h"
#include "filters/engines/patterns/FilterNotch.h"
#include "filters/engines/patterns/FilterPileup.h"
#include "filters/engines/patterns/FilterSpread.h"

namespace QV {
namespace {

using RecordBytes::blockOf;
using RecordBytes::Bytes;
using RecordBytes::ints;

// Appends 16-bit values behind the integers, which is where the maze and pileup records keep red,
// green, blue and alpha. The bytes are taken by value, so the caller's list stays as it is.
Bytes withHalves(Bytes b, std::initializer_list<uint16_t> hs)
{
    for (uint16_t h : hs)
        RecordBytes::half(b, h);
    return b;
}

TEST(PatternRecords, DefaultsAsWrittenByHand)
{
    // The first integer of each record is its tag. The lists are spelled out instead of computed,
    // so a field that moves in a record shows up here.
    EXPECT_EQ(blockOf(FilterMazeParam::defaults()), withHalves(ints({3540, 0, 16, 10, 50, 0}), {0, 0, 0, 0xFFFF}));
    EXPECT_EQ(blockOf(FilterNotchParam::defaults()), ints({3550, 0, 16, 50, 0}));
    EXPECT_EQ(blockOf(FilterPileupParam::defaults()), withHalves(ints({3500, 0, 24, 0}), {0, 0, 0, 0xFFFF}));
    EXPECT_EQ(blockOf(FilterSpreadParam::defaults()), ints({3560, 75, 0}));
}

// Runs one record through every size and tag check. The sample should differ from the defaults, or
// a read that stored nothing would pass. A failing ASSERT leaves only this function, so the caller
// goes on with its next record.
template <class R>
void checkSizesAndTag(const R& sample, const char* what)
{
    const Bytes good = blockOf(sample);
    R out = R::defaults();
    ASSERT_TRUE(RecordBlock::fromBlock(good.data(), int(good.size()), out)) << what;
    EXPECT_EQ(out, sample) << what;
    // The spare byte keeps a read of one byte too many inside the buffer.
    Bytes longer = good;
    longer.push_back(0);
    for (int size : {int(good.size()) - 1, int(good.size()) + 1, 0}) {
        R kept = R::defaults();
        EXPECT_FALSE(RecordBlock::fromBlock(longer.data(), size, kept)) << what << " size " << size;
        // A refused block must not change the record, not even in part.
        EXPECT_EQ(kept, R::defaults()) << what;
    }
    Bytes wrongTag = good;
    // Flips the lowest bit of the tag, so 3540 turns into 3541; everything else stays valid.
    wrongTag[0] ^= 1;
    R kept = R::defaults();
    EXPECT_FALSE(RecordBlock::fromBlock(wrongTag.data(), int(wrongTag.size()), kept)) << what;
    EXPECT_FALSE(RecordBlock::fromBlock(nullptr, int(good.size()), kept)) << what;
}

TEST(PatternRecords, OnlyExactSizesAndTagsAreTaken)
{
    FilterMazeParam maze;
    maze.shape = 1, maze.size = 33, maze.fill = 3, maze.ratio = 70, maze.colourOnly = 1;
    // Four different values, so that swapped colour channels cannot cancel out.
    maze.r = 0x1234, maze.g = 0x5678, maze.b = 0x9ABC, maze.a = 0xDEF0;
    checkSizesAndTag(maze, "maze");
    // The round trip alone would miss two fields that are swapped both in writing and in reading;
    // the explicit bytes do not.
    EXPECT_EQ(blockOf(maze), withHalves(ints({3540, 1, 33, 3, 70, 1}), {0x1234, 0x5678, 0x9ABC, 0xDEF0}));
    FilterNotchParam notch;
    notch.curved = 1, notch.size = 9, notch.variation = 100, notch.sway = 7;
    checkSizesAndTag(notch, "notch");
    FilterPileupParam pileup;
    pileup.shape = 2, pileup.size = 200, pileup.vary = 1, pileup.r = 0x8000, pileup.a = 0xFFFF;
    checkSizesAndTag(pileup, "pileup");
    FilterSpreadParam spread;
    spread.scale = 20, spread.direction = -90;
    checkSizesAndTag(spread, "spread");
}

// Builds the engine for a record and hands over ownership. The result is empty when the factory
// refuses the record, and also when the engine is not an E.
template <class E, class R>
std::unique_ptr<E> engineOf(const R& r)
{
    Pinsel::Filter* f = PatternEngineFactory::engineFor(&r);
    auto* e = dynamic_cast<E*>(f);
    // The failed cast has lost the only typed handle, so the filter is deleted through f;
    // otherwise it would leak.
    if (f && !e)
        delete f;
    return std::unique_ptr<E>(e);
}

TEST(PatternRecords, MazeMapping)
{
    // Record and engine number the two shapes the other way round. Other values give -1, which
    // makes the factory refuse the record.
    EXPECT_EQ(PatternRecords::mazeKind(0), 1);
    EXPECT_EQ(PatternRecords::mazeKind(1), 0);
    for (int bad : {-1, 2, INT_MIN, INT_MAX})
        EXPECT_EQ(PatternRecords::mazeKind(bad), -1) << bad;
    struct Case {
        int32_t shape, size, fill, ratio, only;
        int kind, cellSize, fillDegree, weight, colourOnly;
    };
    // Size is held to 4 to 100 and fill to 0 to 10, and any nonzero flag becomes 1. The weight is
    // 100 minus the clamped ratio: 150 is held to 100 and gives 0, -5 is held to 0 and gives 100.
    // Clamping has to come first, as 100 - INT_MIN would overflow.
    const Case cases[] = {
        {0, 16, 10, 50, 0, 1, 16, 10, 50, 0},     {1, 16, 10, 50, 0, 0, 16, 10, 50, 0},
        {0, 3, -1, 150, 1, 1, 4, 0, 0, 1},        {1, 101, 11, -5, 7, 0, 100, 10, 100, 1},
        {0, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 1, 4, 0, 100, 1},
        {1, INT_MAX, INT_MAX, INT_MAX, 0, 0, 100, 10, 0, 0},
    };
    for (const Case& c : cases) {
        auto e = engineOf<FilterMaze>(FilterMazeParam{.shape = c.shape, .size = c.size, .fill = c.fill, .ratio = c.ratio,
                                                      .colourOnly = c.only, .r = 1, .g = 2, .b = 3, .a = 4});
        ASSERT_TRUE(e) << c.size;
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->cellSize, c.cellSize);
        EXPECT_EQ(e->fillDegree, c.fillDegree);
        EXPECT_EQ(e->weightPercent, c.weight);
        EXPECT_EQ(e->colourOnly, c.colourOnly);
        EXPECT_EQ(e->wall, Color16(1, 2, 3, 4));
        EXPECT_STREQ(e->displayName(), "迷路");
    }
    // A shape has no nearest valid value, so it is refused, whereas sizes are clamped.
    EXPECT_FALSE(engineOf<FilterMaze>(FilterMazeParam{.shape = 2}));
    EXPECT_FALSE(engineOf<FilterMaze>(FilterMazeParam{.tag = 3541}));
    EXPECT_EQ(PatternEngineFactory::engineFor(static_cast<const FilterMazeParam*>(nullptr)), nullptr);
}

TEST(PatternRecords, NotchMapping)
{
    struct Case {
        int32_t curved, size, variation, sway;
        int c, s, v, w, peakLimit, amplitude;
    };
    // Size is held to 8 to 200, variation and sway to 0 to 100. The peak limits fit 2.4 * size *
    // variation / 100, cut to an integer and at least 2: 16 at 50 gives 19.2, so 19. The amplitude
    // runs from 16384 at variation 0 to 32768 at 100, and a curved notch has five eighths of that,
    // 10240 to 20480.
    const Case cases[] = {
        {0, 16, 50, 0, 0, 16, 50, 0, 19, 32768 * 75 / 100},
        {1, 16, 0, 0, 1, 16, 0, 0, 2, 10240},
        {0, 16, 0, 0, 0, 16, 0, 0, 2, 16384},
        {0, 5, 100, 100, 0, 8, 100, 100, 19, 32768},
        {1, 250, 101, -1, 1, 200, 100, 0, 480, 20480},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 1, 8, 0, 0, 2, 10240},
        {0, INT_MAX, INT_MAX, INT_MAX, 0, 200, 100, 100, 480, 32768},
    };
    for (const Case& c : cases) {
        FilterNotchParam r;
        r.curved = c.curved, r.size = c.size, r.variation = c.variation, r.sway = c.sway;
        auto e = engineOf<FilterNotch>(r);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->curved, c.c);
        EXPECT_EQ(e->size, c.s);
        EXPECT_EQ(e->variation, c.v);
        EXPECT_EQ(e->sway, c.w);
        int t, b, l, rr, lines, merge;
        // margins returns its results through the references; the right margin and merge are not
        // checked here.
        e->margins(t, b, l, rr, lines, merge);
        EXPECT_EQ(t, int(2.5 * c.s));
        EXPECT_EQ(b, 2 * c.s);
        EXPECT_EQ(l, c.s);
        EXPECT_EQ(lines, c.s);
        EXPECT_EQ(e->peakLimit(), c.peakLimit) << c.size << " " << c.variation;
        // The margin is 2.5 times the size against a peak of at most 2.4 times, so it holds at
        // both ends: 19 of 20 rows at size 8, 480 of 500 at size 200.
        EXPECT_LE(e->peakLimit(), t) << "teeth stay in the top margin";
        EXPECT_EQ(e->amplitude(), c.amplitude);
    }
    EXPECT_FALSE(engineOf<FilterNotch>(FilterNotchParam{.tag = 0}));
}

TEST(PatternRecords, PileupMapping)
{
    struct Case {
        int32_t shape, size, vary;
        int baseSize, bandSize, smallest, margin;
    };
    // Size is held to 6 to 200. With vary set, the band is one and a half times the base and the
    // smallest piece half of it: 200 gives 300 and 100. Without it, the band equals the base and
    // the smallest is 12, even for a base of 6. Only the low byte of vary counts, so 0x100 and
    // INT_MIN mean off and INT_MAX means on.
    const Case cases[] = {
        {0, 24, 0, 24, 24, 12, 48},   {1, 6, 0, 6, 6, 12, 12},      {2, 200, 1, 200, 300, 100, 600},
        {0, 2, 1, 6, 9, 3, 18},       {0, 7, 0x100, 7, 7, 12, 14},  {1, INT_MIN, INT_MIN, 6, 6, 12, 12},
        {2, INT_MAX, INT_MAX, 200, 300, 100, 600},
    };
    for (const Case& c : cases) {
        auto e = engineOf<FilterPileup>(
            FilterPileupParam{.shape = c.shape, .size = c.size, .vary = c.vary, .r = 9, .g = 8, .b = 7, .a = 6});
        ASSERT_TRUE(e) << c.size;
        EXPECT_EQ(e->shape, c.shape);
        EXPECT_EQ(e->baseSize, c.baseSize);
        EXPECT_EQ(e->bandSize, c.bandSize) << c.size << " " << c.vary;
        EXPECT_EQ(e->smallestSize, c.smallest);
        int t, b, l, rr, lines, merge;
        e->margins(t, b, l, rr, lines, merge);
        // Two bands above and below, 2 * 24 = 48 in the first case, and nothing at the left.
        EXPECT_EQ(t, c.margin);
        EXPECT_EQ(b, c.margin);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(lines, c.bandSize);
        PixelValues fill;
        uint16_t mask = 0;
        // Both pointers are null, so the fill has to come from the engine's own colour.
        ASSERT_TRUE(e->initialFill(nullptr, nullptr, fill, mask));
        ASSERT_EQ(fill.count(), 3);
        EXPECT_EQ(*fill.at(0), 9);
        EXPECT_EQ(*fill.at(2), 7);
        EXPECT_EQ(mask, 0xFFFF) << "the ground is opaque whatever the record's alpha";
    }
    // Shapes outside 0 to 2 are refused and not clamped.
    for (int32_t shape : {-1, 3, INT_MIN})
        EXPECT_FALSE(engineOf<FilterPileup>(FilterPileupParam{.shape = shape})) << shape;
}

TEST(PatternRecords, SpreadMapping)
{
    struct Case {
        int32_t scale, direction;
        int s, d;
    };
    // The engine turns the other way: its direction is 360 minus the record's, wrapped to 0 to
    // 359, so 30 gives 330 and -90 gives 90. The last wrap brings 360 back to 0. INT_MIN is
    // reduced before the subtraction, because negating it would overflow.
    const Case cases[] = {
        {75, 0, 75, 0},      {0, 0, 0, 0},          {-5, 90, 1, 270},   {101, -90, 100, 90},
        {20, 270, 20, 90},   {20, 630, 20, 90},     {50, 30, 50, 330},  {1, 360, 1, 0},
        {INT_MIN, INT_MIN, 1, (360 - ((INT_MIN % 360) + 360) % 360) % 360},
        {INT_MAX, INT_MAX, 100, (360 - INT_MAX % 360) % 360},
    };
    for (const Case& c : cases) {
        auto e = engineOf<FilterSpread>(FilterSpreadParam{.scale = c.scale, .direction = c.direction});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->scale, c.s) << c.scale;
        // The angle keeps the record's own value, unwrapped, next to the converted direction.
        EXPECT_EQ(e->angle, c.direction);
        EXPECT_EQ(e->direction, c.d) << c.direction;
        EXPECT_GE(e->direction, 0);
        EXPECT_LT(e->direction, 360);
    }
    // A typed 0 becomes 1, although a record holding 0 passes it on to the engine as 0.
    EXPECT_EQ(PatternRecords::spreadScaleTyped(0), 1);
    EXPECT_EQ(PatternRecords::spreadScaleTyped(-3), 1);
    EXPECT_EQ(PatternRecords::spreadScaleTyped(100), 100);
    EXPECT_EQ(PatternRecords::spreadScaleTyped(150), 100);
    EXPECT_FALSE(engineOf<FilterSpread>(FilterSpreadParam{.tag = 3561}));
}

TEST(PatternRecords, SpreadDialDirection)
{
    // With y growing downward, the angle runs clockwise from the left and 90 is taken off, so
    // results go from -90 to 269. The point (100, 100) lies 225 degrees past the left, which gives
    // 135. An angle that rounds to 360 counts as 0 and gives -90, not 270.
    struct Case {
        int x, y, direction;
    };
    // Centre (50, 50).
    const Case cases[] = {
        {0, 50, -90},  {50, 0, 0},    {100, 50, 90},  {50, 100, 180}, {0, 0, -45},
        {100, 0, 45},  {100, 100, 135}, {0, 100, 225},
        {50, 50, -90},   // the centre itself: an angle of 0
        {0, 51, 269},    // just below the left: 359.4 degrees rounds to 359
        {-1000, 49, -90},  // just above the left: 0.06 degrees
        {-200, 51, -90},   // 359.77 rounds up to a whole turn
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialMath::spreadDirection(c.x, c.y, 50, 50), c.direction) << c.x << "," << c.y;
}

TEST(PatternRecords, SpreadNeedleAndLattice)
{
    struct Needle {
        int direction;
        double x, y;
    };
    // d = 100: centre 50, length 45.
    const Needle needles[] = {{0, 50, 5}, {90, 95, 50}, {180, 50, 95}, {-90, 5, 50}};
    // The points confirm that 0 is up and 90 is right. The tolerance allows for the rounding in
    // sine and cosine.
    for (const Needle& n : needles) {
        double x, y;
        DialMath::spreadNeedleEnd(n.direction, 100, x, y);
        EXPECT_NEAR(x, n.x, 1e-5) << n.direction;
        EXPECT_NEAR(y, n.y, 1e-5) << n.direction;
    }
    // The spacing is scale percent of the size less one, cut to an integer and at least 1: 60 * 20
    // / 100 = 12 for a size of 61, while a size of 1 would give 0 and is raised to 1.
    EXPECT_EQ(DialMath::latticeSpacing(101, 75), 75);
    EXPECT_EQ(DialMath::latticeSpacing(101, 1), 1);
    EXPECT_EQ(DialMath::latticeSpacing(1, 100), 1);
    EXPECT_EQ(DialMath::latticeSpacing(61, 20), 12);
    EXPECT_EQ(DialMath::latticeLineCount(101, 75), 2);
    EXPECT_EQ(DialMath::latticeLineCount(60, 12), 7);
    // Size 60 gives 59 * 20 / 100 = 11.8, so a spacing of 11. Steps 0 to 8 add four lines each, 36
    // in all.
    const auto lines = DialMath::latticeLines(60, 20, 0);
    // p = 11, count 8: two sides, a vertical and a horizontal line each.
    ASSERT_EQ(lines.size(), size_t(4 * 9));
    // The first lines stand half a spacing, 11 / 2 = 5 in integers, to either side of the centre
    // at 30.
    EXPECT_DOUBLE_EQ(lines[0].x0, 30 - 5);
    // Each line overhangs the square by its full size at both ends. It reaches 90 from the centre,
    // and a corner is only about 42 away, so the lines still span the square when turned.
    EXPECT_DOUBLE_EQ(lines[0].y0, -60);
    EXPECT_DOUBLE_EQ(lines[0].y1, 120);
    EXPECT_DOUBLE_EQ(lines[1].y0, 25);
    EXPECT_DOUBLE_EQ(lines[2].x0, 35);
    // The next group of four starts one spacing further out.
    EXPECT_DOUBLE_EQ(lines[4].x0, 30 - 5 - 11);
    // Seen from the centre, (-5, -90) turns into (90, -5), which is where the expected point comes
    // from.
    const auto turned = DialMath::latticeLines(60, 20, 90);
    // A quarter turn clockwise about (30, 30): (25, -60) goes to (120, 25),
    // as near as the single-precision degree allows.
    EXPECT_NEAR(turned[0].x0, 120, 1e-5);
    EXPECT_NEAR(turned[0].y0, 25, 1e-5);
}

} // namespace
} // namespace QV
