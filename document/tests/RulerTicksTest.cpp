/*
 * Checks the tick intervals and tick positions of the ruler in pixels and in millimetres. Fixed
 * cases pin down single positions, kinds and numbers, while a random run compares whole tick lists
 * with two slower reference layouts written here. Both references take their intervals from
 * ruler::intervalsFor, so a wrong interval would pass the random run and is caught by the interval
 * table instead. Floor division and floor remainder carry the references and some fixed checks
 * across coordinates left of zero.
 */
#include "document/rulers/RulerTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using ruler::Intervals;
using ruler::Scale;
using ruler::Tick;
using ruler::TickKind;

namespace {

// The third argument has two meanings. With magnification 1 and a value of 2 or more it is the
// reduction, so 4 means 1:4; otherwise it is the phase, the number of screen pixels by which the
// first image pixel is scrolled off.
Scale scale(int unit, int origin, int redOrPhase, int mag, int dpi = 72)
{
    Scale s;
    s.unit = unit;
    s.origin = origin;
    s.reductionOrPhase = redOrPhase;
    s.magnification = mag;
    s.resolution = dpi;
    return s;
}

// Rounds towards minus infinity, where the integer operator rounds towards zero: -198 by 200 gives
// -1 here and 0 there. The detour through double is exact enough for the coordinates used in these
// tests.
int64_t floorDiv(int64_t a, int64_t b)
{
    return int64_t(std::floor(double(a) / double(b)));
}

// For a positive b the result lies in 0 to b - 1, also when a is negative: -597 and 200 give 3,
// where the % operator gives -197. A negative remainder would pass every "less than tolerance"
// test.
int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Allows lookup by screen position. If two ticks share a position the first one stays, so
// duplicates and wrong order do not show in tests that use this map alone.
std::map<int, Tick> byPos(const std::vector<Tick>& ticks)
{
    std::map<int, Tick> m;
    for (const Tick& t : ticks)
        m.emplace(t.pos, t);
    return m;
}

// Pixels, written straight from the painting steps: a reduction tests each
// screen pixel's coordinate against the intervals with the reduction as
// tolerance; otherwise each image coordinate is placed on the screen.
std::vector<Tick> pixelReference(const Scale& s, int length, int thickness, int lead)
{
    const Intervals iv = ruler::intervalsFor(s);
    std::vector<Tick> out;
    auto add = [&](int pos, int64_t c, bool tolerant, int64_t tol) {
        // With the reduction as tolerance, one pixel is hit for each multiple. At 1:3 from origin
        // 0, pixel 66 is coordinate 198 with remainder 198 and misses 200; pixel 67 is 201 with
        // remainder 1 and hits.
        auto hit = [&](int64_t step) { return tolerant ? floorMod(c, step) < tol : floorMod(c, step) == 0; };
        // The largest interval is tested first, since a multiple of it is usually a multiple of
        // the smaller ones too and must give a single tick.
        if (hit(iv.large)) {
            // The number is the multiple itself and not the pixel's coordinate: a hit at 201 is
            // labelled 200.
            int64_t n = floorDiv(c, iv.large) * iv.large;
            out.push_back({pos, TickKind::Long, thickness, n});
        } else if (hit(iv.middle)) {
            out.push_back({pos, TickKind::Middle, thickness / 3, 0});
        } else if (hit(iv.small)) {
            out.push_back({pos, TickKind::Short, thickness / 5, 0});
        }
    };
    if (s.magnification == 1 && s.reductionOrPhase >= 2) {
        for (int p = -lead; p < length; ++p)
            add(p, int64_t(s.origin) + int64_t(s.reductionOrPhase) * p, true, s.reductionOrPhase);
        return out;
    }
    const int m = s.magnification;
    const int phase = s.reductionOrPhase;
    // Starts early enough for any magnification and leaves the surplus to the test against -lead.
    // With a phase, the coordinate at the origin begins left of screen 0, so with no lead the
    // first candidate is the next one. The loop has no condition of its own; it ends because the
    // position grows by m with each step.
    for (int64_t c = int64_t(s.origin) - lead + (phase ? 1 : 0);; ++c) {
        const int64_t pos = m * (c - s.origin) - phase;
        if (pos >= length)
            break;
        if (pos >= -lead)
            add(int(pos), c, false, 0);
    }
    return out;
}

// Millimetres by search: every multiple of the small interval in view is
// marked on the first screen pixel whose millimetre value reaches it.
std::vector<Tick> millimetreReference(const Scale& s, int length, int thickness, int lead)
{
    const Intervals iv = ruler::intervalsFor(s);
    const bool reduced = s.magnification == 1 && s.reductionOrPhase >= 2;
    const int dpi = s.resolution > 0 ? s.resolution : 72;
    // Gives the whole millimetre reached at screen pixel p. The value never falls as p grows,
    // which the search below depends on. When enlarged, u counts screen pixels from image
    // coordinate 0, so origin and phase both enter before the scaling.
    auto mm = [&](int64_t p) {
        if (reduced)
            return int64_t(std::floor(double(s.origin + int64_t(s.reductionOrPhase) * p) * 25.4 / dpi));
        const int64_t m = s.magnification;
        const int64_t u = m * s.origin + s.reductionOrPhase + p;
        return int64_t(std::floor(double(u) * 25.4 / (double(dpi) * double(m))));
    };
    std::map<int, Tick> at;
    // Begins with the first multiple above the value of the pixel just before the view, so a
    // multiple already passed there is not marked again. From origin 0 without lead that value is
    // -1, and with a small interval of 2 the first multiple is 0.
    const int64_t first = floorDiv(mm(-lead - 1), iv.small) * iv.small + iv.small;
    int p = -lead;
    for (int64_t v = first; v <= mm(length - 1); v += iv.small) {
        // p carries over from one multiple to the next and never moves back. It cannot run past
        // the view, because v is at most the value of the last pixel.
        while (mm(p) < v)
            ++p;
        Tick t{p, TickKind::Short, thickness / 5, 0};
        if (floorMod(v, iv.large) == 0)
            t = {p, TickKind::Long, thickness, v};
        else if (floorMod(v, iv.middle) == 0)
            t = {p, TickKind::Middle, thickness / 3, 0};
        // The comparison below needs the tick kinds ordered from strongest to weakest, Long first.
        // At 1 dpi and 1:9 from origin 0, pixel 6 is 1371 mm and pixel 7 is 1600 mm, so 1400 and
        // 1600 both fall on pixel 7 and the number kept is 1600.
        auto [it, fresh] = at.emplace(p, t);
        // Several multiples on one pixel: the strongest, the last long one.
        if (!fresh && (t.kind < it->second.kind || t.kind == TickKind::Long))
            it->second = t;
    }
    std::vector<Tick> out;
    for (auto& [p, t] : at)
        out.push_back(t);
    return out;
}

void expectSame(const std::vector<Tick>& got, const std::vector<Tick>& want, const std::string& what)
{
    // A failed size check leaves only this helper, not the calling test. It also protects the loop
    // from indexing past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].pos, want[i].pos) << what << " tick " << i;
        EXPECT_EQ(int(got[i].kind), int(want[i].kind)) << what << " at " << got[i].pos;
        EXPECT_EQ(got[i].length, want[i].length) << what << " at " << got[i].pos;
        EXPECT_EQ(got[i].number, want[i].number) << what << " at " << got[i].pos;
        // Stops at the first differing tick, as one shift would otherwise report every tick after
        // it.
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace

TEST(RulerTicks, IntervalTable)
{
    struct Case {
        int unit, red, mag;
        Intervals want;
    };
    // The columns are unit (0 pixels, 1 millimetres), reduction or phase, and magnification. Rows
    // sit on both sides of the steps, such as reductions 5 and 6. Rows with a phase, such as 15 at
    // 16:1, show that it is not taken for a reduction.
    const Case cases[] = {
        {0, 2, 1, {10, 50, 100}},   {0, 3, 1, {20, 100, 200}},  {0, 4, 1, {20, 100, 200}},
        {0, 5, 1, {50, 100, 200}},  {0, 6, 1, {50, 100, 500}},  {0, 8, 1, {50, 100, 500}},
        {0, 9, 1, {100, 500, 1000}}, {0, 16, 1, {100, 500, 1000}}, {1, 2, 1, {5, 10, 50}},
        {1, 3, 1, {10, 50, 100}},   {1, 5, 1, {10, 50, 100}},   {1, 6, 1, {50, 100, 200}},
        {1, 9, 1, {50, 100, 200}},  {1, 10, 1, {50, 100, 500}}, {1, 16, 1, {50, 100, 500}},
        {0, 0, 1, {5, 10, 50}},     {0, 1, 2, {5, 10, 20}},     {0, 0, 3, {2, 10, 20}},
        {0, 3, 4, {2, 10, 20}},     {0, 0, 5, {1, 5, 10}},      {0, 15, 16, {1, 5, 10}},
        {1, 0, 1, {2, 10, 20}},     {1, 0, 2, {1, 5, 10}},      {1, 7, 16, {1, 5, 10}},
    };
    for (const Case& c : cases) {
        Intervals got = ruler::intervalsFor(scale(c.unit, 0, c.red, c.mag));
        EXPECT_EQ(got.small, c.want.small) << c.unit << " " << c.red << " " << c.mag;
        EXPECT_EQ(got.middle, c.want.middle) << c.unit << " " << c.red << " " << c.mag;
        EXPECT_EQ(got.large, c.want.large) << c.unit << " " << c.red << " " << c.mag;
    }
}

TEST(RulerTicks, OneToOneFromZero)
{
    // Thickness 15 divides evenly, giving lengths of 15, 5 and 3 for long, middle and short ticks.
    auto ticks = byPos(ruler::layoutTicks(scale(0, 0, 0, 1), 200, 15, 0));
    for (int p = 0; p < 200; ++p) {
        auto it = ticks.find(p);
        if (p % 50 == 0) {
            ASSERT_NE(it, ticks.end()) << p;
            EXPECT_EQ(it->second.kind, TickKind::Long);
            EXPECT_EQ(it->second.length, 15);
            EXPECT_EQ(it->second.number, p);
        } else if (p % 10 == 0) {
            ASSERT_NE(it, ticks.end()) << p;
            EXPECT_EQ(it->second.kind, TickKind::Middle);
            EXPECT_EQ(it->second.length, 5);
        } else if (p % 5 == 0) {
            ASSERT_NE(it, ticks.end()) << p;
            EXPECT_EQ(it->second.kind, TickKind::Short);
            EXPECT_EQ(it->second.length, 3);
        } else {
            EXPECT_EQ(it, ticks.end()) << p;
        }
    }
}

TEST(RulerTicks, QuarterZoomNumbersEveryFiftyScreenPixels)
{
    std::vector<int64_t> numbers;
    std::vector<int> at;
    // At 1:4 the long interval is 200 image pixels, which is 50 on screen. The last pixel, 299, is
    // coordinate 1196, so 1000 is the last number.
    for (const Tick& t : ruler::layoutTicks(scale(0, 0, 4, 1), 300, 16, 0))
        if (t.kind == TickKind::Long) {
            at.push_back(t.pos);
            numbers.push_back(t.number);
        }
    EXPECT_EQ(at, (std::vector<int>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 200, 400, 600, 800, 1000}));
}

TEST(RulerTicks, NegativeOriginAtReductionHasNoBandAndSignedNumbers)
{
    // A centred small image at 1:3: the ruler starts 600 image pixels left
    // of the origin. A truncating remainder would mark every pixel there.
    auto ticks = ruler::layoutTicks(scale(0, -600, 3, 1), 400, 16, 20);
    int longTicks = 0;
    for (const Tick& t : ticks) {
        if (t.kind != TickKind::Long)
            continue;
        ++longTicks;
        // The long tick for -200 falls on pixel 134, coordinate -198: its remainder is 2, within
        // the tolerance of 3, and its number is -200. Rounding towards zero would label it 0.
        const int64_t c = -600 + 3 * int64_t(t.pos);
        EXPECT_LT(floorMod(c, 200), 3) << t.pos;
        // Left of the origin the numbers count down with their sign.
        EXPECT_EQ(t.number, floorDiv(c, 200) * 200) << t.pos;
    }
    // Coordinates -660 .. 597: long ticks at -600, -400, -200, 0, 200, 400.
    EXPECT_EQ(longTicks, 6);
    auto m = byPos(ticks);
    ASSERT_TRUE(m.count(0));
    EXPECT_EQ(m[0].number, -600);
    ASSERT_TRUE(m.count(200));
    EXPECT_EQ(m[200].number, 0);
}

TEST(RulerTicks, EnlargedWithPhase)
{
    // 4:1 scrolled 6 screen pixels: image pixel 1 starts at screen -2.
    auto m = byPos(ruler::layoutTicks(scale(0, 1, 2, 4), 100, 16, 0));
    // The position is 4 * (c - 1) - 2, so coordinates 2, 10 and 20 land on 2, 34 and 74.
    ASSERT_TRUE(m.count(2)); // coordinate 2
    EXPECT_EQ(m[2].kind, TickKind::Short);
    ASSERT_TRUE(m.count(34)); // coordinate 10
    EXPECT_EQ(m[34].kind, TickKind::Middle);
    ASSERT_TRUE(m.count(74)); // coordinate 20
    EXPECT_EQ(m[74].kind, TickKind::Long);
    EXPECT_EQ(m[74].number, 20);
    // Screen pixels 2 to 5 all show coordinate 2, but only the first of them carries the tick.
    EXPECT_FALSE(m.count(3));
}

TEST(RulerTicks, MillimetresMarkEachValueOnce)
{
    // 1:1 at 72 dpi: a millimetre is about 2.83 pixels; 10 mm falls on
    // pixel 29 (28.3 rounded up), 20 mm on 57.
    auto m = byPos(ruler::layoutTicks(scale(1, 0, 0, 1, 72), 120, 16, 0));
    ASSERT_TRUE(m.count(29));
    EXPECT_EQ(m[29].kind, TickKind::Middle);
    ASSERT_TRUE(m.count(57));
    EXPECT_EQ(m[57].kind, TickKind::Long);
    EXPECT_EQ(m[57].number, 20);
    // Pixel 28 is 9.88 mm and has not reached 10. Pixel 58 still reads 20 mm, which pixel 57 has
    // already marked.
    EXPECT_FALSE(m.count(28));
    EXPECT_FALSE(m.count(58));
}

TEST(RulerTicks, MillimetresAtLowResolutionMissNoMultiple)
{
    // 10 dpi at 1:1: 2.54 mm per pixel, so the value jumps over most
    // multiples of 2; each is still marked where it was passed.
    auto ticks = ruler::layoutTicks(scale(1, 0, 0, 1, 10), 40, 16, 0);
    auto m = byPos(ticks);
    // Pixel 7 is 17.78 mm, so both 18 and 20 are passed at pixel 8 and the long tick wins over the
    // short one.
    ASSERT_TRUE(m.count(8)); // 20.32 mm
    EXPECT_EQ(m[8].kind, TickKind::Long);
    EXPECT_EQ(m[8].number, 20);
    ASSERT_TRUE(m.count(4)); // 10.16 mm
    EXPECT_EQ(m[4].kind, TickKind::Middle);
}

TEST(RulerTicks, ResolutionZeroOrLessCountsAs72)
{
    // Millimetres are used because the resolution has no part in the pixel layout of the
    // reference.
    for (int dpi : {0, -5}) {
        auto a = ruler::layoutTicks(scale(1, 13, 3, 1, dpi), 300, 16, 10);
        auto b = ruler::layoutTicks(scale(1, 13, 3, 1, 72), 300, 16, 10);
        expectSame(a, b, "dpi " + std::to_string(dpi));
    }
}

TEST(RulerTicks, DegenerateSizesAreSafe)
{
    EXPECT_TRUE(ruler::layoutTicks(scale(0, 0, 0, 1), 0, 16, 0).empty());
    // A negative lead puts the start at 3, beyond the end at -50, and the result must still be
    // empty.
    EXPECT_TRUE(ruler::layoutTicks(scale(0, 0, 0, 1), -50, 16, -3).empty());
    // Values the view never sends still stay bounded and ordered.
    for (const Scale& s : {scale(0, 2147483000, 16, 1), scale(1, -2147483000, 0, 16, 1), scale(0, 5, -7, -3)}) {
        // In the first scale the coordinate passes the largest 32-bit int from screen pixel 41 on.
        // In the second, origin times magnification already lies outside that range.
        auto t = ruler::layoutTicks(s, 500, 16, 30);
        for (size_t i = 1; i < t.size(); ++i)
            EXPECT_LT(t[i - 1].pos, t[i].pos);
    }
}

TEST(RulerTicks, MatchesReferenceOverRandomScales)
{
    // The fixed seed makes a failing case come back on the next run with the same library.
    std::mt19937 rng(4207);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int dpis[] = {72, 96, 150, 300, 350, 600, 1, 2880};
    for (int i = 0; i < 3000; ++i) {
        Scale s;
        s.unit = pick(0, 1);
        s.origin = pick(-6000, 9000);
        // Zooms -1, 0 and 1 all mean 1:1, while -5 becomes a reduction of 5.
        const int zoom = pick(-16, 16); // below -1: 1:r, above 1: m:1
        if (zoom < -1) {
            s.reductionOrPhase = -zoom;
            s.magnification = 1;
        } else if (zoom > 1) {
            s.magnification = zoom;
            // The phase stays below the magnification, as a whole image pixel scrolled off belongs
            // in the origin.
            s.reductionOrPhase = pick(0, zoom - 1);
        } else {
            s.reductionOrPhase = 0;
            s.magnification = 1;
        }
        // Two of three rounds take a listed resolution, the third any value from 1 to 2880.
        s.resolution = i % 3 ? dpis[pick(0, 7)] : pick(1, 2880);
        const int length = pick(0, 700), lead = pick(0, 40), thickness = pick(8, 20);
        const std::string what = "unit " + std::to_string(s.unit) + " origin " + std::to_string(s.origin) + " r/p " +
                                 std::to_string(s.reductionOrPhase) + " m " + std::to_string(s.magnification) +
                                 " dpi " + std::to_string(s.resolution) + " len " + std::to_string(length) +
                                 " lead " + std::to_string(lead);
        const auto got = ruler::layoutTicks(s, length, thickness, lead);
        expectSame(got, s.unit ? millimetreReference(s, length, thickness, lead)
                               : pixelReference(s, length, thickness, lead),
                   what);
        // A failure inside expectSame does not end this loop, so it is asked for here.
        if (HasFailure())
            return;
    }
}
