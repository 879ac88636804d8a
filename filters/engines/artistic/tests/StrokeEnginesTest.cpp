// Oil painting, scratch and line drawing against plain references written
// one mark at a time, through the band driver with both poison values and
// through the framework.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"
#include "ArtisticCases.h"

namespace QV::stroke_test {
namespace {

using testkit::BandRun;
using testkit::PlainImage;
using artistic_test::Area;
using artistic_test::Case;
using artistic_test::kCases;
using artistic_test::imageFor;
using artistic_test::againstReference;

// --- plain references, straight from the filters' rules ---

void oilReference(PlainImage& img, int l, int t, int r, int b, int touch)
{
    if (img.channels != 3)
        return;
    Area a(img, l, t, r, b);
    // S is both the number of marks set around one sample and the span of their random offsets.
    // Touch 5 gives 7, 9 gives 11 and anything from 10 up gives 12. The ends are tested before 2
    // is added, so INT_MAX cannot overflow.
    const int S = touch <= 1 ? 3 : touch < 10 ? touch + 2 : 12;
    // The loop starts at 1, so an area gets N - 1 samples: 17 pixels give none, 18 give one. The
    // product is taken in 64 bits.
    const long long N = (long long)a.W * a.H / 9;
    CrtRand rnd;
    for (long long i = 1; i < N; ++i) {
        // Row before column, each in its own statement: all draws come from one sequence, and
        // swapping two of them would move the marks that follow.
        int y = rnd.next() % a.H;
        int x = rnd.next() % a.W;
        uint16_t m = a.srcMask[size_t(y) * a.W + x];
        // A transparent sample uses up just the two numbers of its coordinates. Drawing more
        // before this test would shift the rest of the sequence.
        if (m == 0)
            continue;
        for (int k = 0; k < S; ++k) {
            // The offset starts at -S/2: for S = 7 it covers -3 to 3, for S = 4 it covers -2 to 1.
            int ty = y + rnd.next() % S - S / 2;
            int tx = x + rnd.next() % S - S / 2;
            // Paints one pixel with the colour and opacity of the sample (x, y), not of the pixel
            // it covers. A mark may hang over the edge of the area, so each of its pixels is
            // tested on its own.
            auto write = [&](int px, int py, bool dark) {
                if (!a.inside(px, py))
                    return;
                for (int c = 0; c < 3; ++c) {
                    int v = a.s(c, x, y);
                    // Subtraction with a floor at 0: 2561 becomes 1, 1000 becomes 0.
                    if (dark)
                        v = v < 2560 ? 0 : v - 2560;
                    a.put(c, px, py, uint16_t(v));
                }
                a.dstMask[size_t(py) * a.W + px] = m;
            };
            write(tx, ty, false);
            // The third number of each mark picks its shape. In all four the plain pixels lie
            // mostly above and to the left and the darkened ones mostly below and to the right, so
            // the dab gets a lit and a shaded side.
            switch (rnd.next() & 3) {
            case 0:
                write(tx, ty - 1, false), write(tx - 1, ty - 1, false), write(tx - 1, ty, false);
                write(tx, ty + 1, true), write(tx + 1, ty + 1, true), write(tx + 1, ty, true);
                break;
            case 1:
                // The large shape: ten pixels around the centre, reaching two rows up and two rows
                // down, where the other shapes have six and reach one.
                write(tx, ty - 2, false), write(tx, ty - 1, false), write(tx - 1, ty - 1, false);
                write(tx - 1, ty, false), write(tx - 1, ty + 1, false);
                write(tx, ty + 2, true), write(tx, ty + 1, true), write(tx + 1, ty + 1, true);
                write(tx + 1, ty, true), write(tx + 1, ty - 1, true);
                break;
            case 2:
                write(tx - 1, ty, false), write(tx, ty - 1, false), write(tx + 1, ty - 1, false);
                write(tx - 1, ty + 1, true), write(tx, ty + 1, true), write(tx + 1, ty, true);
                break;
            default:
                write(tx - 1, ty - 1, false), write(tx, ty - 1, false), write(tx + 1, ty, false);
                write(tx - 1, ty, true), write(tx, ty + 1, true), write(tx + 1, ty + 1, true);
                break;
            }
        }
    }
    a.writeBack(img);
}

void scratchReference(PlainImage& img, int l, int t, int r, int b, int lengthField)
{
    Area a(img, l, t, r, b);
    // Field 7 gives 10, 19 gives 22, and from 20 up it stays at 23; 1 and below give 4.
    const int L = lengthField <= 1 ? 4 : lengthField < 20 ? lengthField + 3 : 23;
    const int h = L / 2;
    CrtRand rnd;
    // Each full 20 rows of height bring one pass of a.W scratches, so an area 45 rows tall gets
    // two passes and one of 19 rows gets none.
    for (int pass = 0; pass < a.H / 20; ++pass)
        for (int s = 0; s < a.W; ++s) {
            const int x0 = rnd.next() % a.W;
            const int y0 = rnd.next() % a.H;
            // The reach n runs from L to 2L, and the k loop includes n itself.
            const int n = L + rnd.next() % (L + 1);
            for (int k = 0; k <= n; ++k) {
                // One number is drawn per step even when both rows fall outside the area; clipping
                // must not change how many numbers are used.
                const int rr = rnd.next();
                // One arm climbs from y0 and drifts right by a column per row, the other descends
                // and drifts left. When the number divides by 3 the two starts change places for
                // this step alone, which frays the scratch.
                int up = x0 - h + k, low = x0 - h - k;
                if (rr % 3 == 0)
                    std::swap(up, low);
                // Both ends count, so a band is 2h + 1 pixels wide: 11 for L = 10. Its colour is
                // that of the sample point, and opacity is not written here.
                for (int x = up; x <= up + 2 * h; ++x)
                    if (a.inside(x, y0 - k))
                        for (int c = 0; c < img.channels; ++c)
                            a.put(c, x, y0 - k, a.s(c, x0, y0));
                for (int x = low; x <= low + 2 * h; ++x)
                    if (a.inside(x, y0 + k))
                        for (int c = 0; c < img.channels; ++c)
                            a.put(c, x, y0 + k, a.s(c, x0, y0));
            }
        }
    a.writeBack(img);
}

// The hue of a 16-bit colour in degrees, ties to red then green; -1 for
// grey or black.
double plainHue(double r, double g, double b)
{
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Must come before the division by mx - mn, which is 0 for a grey. The caller tells the -1
    // apart with h >= 0.
    if (mx == 0 || mx == mn)
        return -1;
    const double d = mx - mn;
    double h;
    if (r == mx)
        h = (g - b) / d * 60;
    else if (g == mx)
        h = 120 + (b - r) / d * 60;
    else
        h = 240 + (r - g) / d * 60;
    // Only the red branch can go below 0: magenta (65535, 0, 65535) gives -60 there and leaves as
    // 300.
    return h < 0 ? h + 360 : h;
}

void byLineReference(PlainImage& img, int l, int t, int r, int b, int length, int divisions, int base)
{
    if (img.channels != 3)
        return;
    Area a(img, l, t, r, b);
    // The lower bound of 4 also keeps length / 4 from being 0 in the stroke count below.
    length = length < 4 ? 4 : length > 500 ? 500 : length;
    divisions = divisions <= 0 ? 1 : divisions > 180 ? 180 : divisions;
    // The remainder of a negative int is negative in C++, so the angle is lifted first: -10
    // becomes 170, INT_MIN becomes 52.
    while (base < 0)
        base += 180;
    base %= 180;
    // Strokes per pass, at least 25. With a width of 150 and length 30 the quotient is 150 / 7 =
    // 21, so 25 are drawn; with length 4 it is 150.
    int s = a.W / (length / 4);
    if (s <= 25)
        s = 25;
    // counter and g live across passes, so the shade of a stroke depends on how many came before
    // it.
    long long counter = 0;
    int g = 0;
    CrtRand rnd;
    for (int pass = 0; pass < a.H; ++pass)
        for (int k = 0; k < s; ++k) {
            const int x0 = rnd.next() % a.W;
            const int y0 = rnd.next() % a.H;
            unsigned col[3] = {a.s(0, x0, y0), a.s(1, x0, y0), a.s(2, x0, y0)};
            const uint16_t m = a.srcMask[size_t(y0) * a.W + x0];
            // Every second stroke moves g on by one and is shifted by g percent: odd g brightens,
            // even g darkens, 0 leaves the colour alone. From 10000, g = 1 gives 10100 and g = 2
            // gives 9800. The other strokes keep the sampled colour.
            if (counter % 2 == 1) {
                g = (g + 1) % 8;
                for (unsigned& v : col)
                    v = g % 2 ? std::min(v + v * g / 100, 65535u) : v - v * g / 100;
            }
            ++counter;
            int angle = 0;
            // The hue is taken from the shifted colour, not the sampled one; a channel stopped at
            // 65535 can turn the stroke.
            const double h = plainHue(col[0], col[1], col[2]);
            if (h >= 0) {
                const double folded = h >= 180 ? h - 180 : h;
                const double step = 180.0 / divisions;
                // Rounds the folded hue down to a division. With 16 divisions a step is 11.25
                // degrees, so hue 120 falls in step 10 and gives 112.
                angle = int(std::trunc(folded / step) * step);
            }
            const int theta = (angle + base) % 180;
            const double rad = theta * 3.14159265358979323846 / 180.0;
            // Casting to int cuts toward zero. At theta 0 and length 8 this gives dx = 0 and dy =
            // -4, a stroke from y0 - 4 down to y0 + 3.
            const int dx = int(-(length / 2) * std::sin(rad));
            const int dy = int(-(length / 2) * std::cos(rad));
            // From (x0 - dx, y0 + dy) to (x0 + dx, y0 - dy), end excluded.
            const int n = std::max(std::abs(2 * dx), std::abs(2 * dy));
            for (int i = 0; i < n; ++i) {
                long long fx, fy;
                // Steps one pixel at a time along the longer axis and by a 16.16 fraction along
                // the other. A tie goes to the vertical branch. The fraction is cut once and then
                // multiplied by i, so its rounding error grows along the stroke.
                if (std::abs(2 * dx) > std::abs(2 * dy)) {
                    fx = (long long)(x0 - dx) * 65536 + (dx > 0 ? i : -i) * 65536LL;
                    fy = (long long)(y0 + dy) * 65536 + i * ((-2LL * dy * 65536) / std::abs(2 * dx));
                } else {
                    fy = (long long)(y0 + dy) * 65536 + (dy > 0 ? -i : i) * 65536LL;
                    fx = (long long)(x0 - dx) * 65536 + i * ((2LL * dx * 65536) / std::abs(2 * dy));
                }
                // Floor, not a cast: -0.5 must become pixel -1 and be clipped, while a cast would
                // put it in column 0.
                const int px = int(std::floor(fx / 65536.0)), py = int(std::floor(fy / 65536.0));
                if (!a.inside(px, py))
                    continue;
                for (int c = 0; c < 3; ++c)
                    a.put(c, px, py, uint16_t(col[c]));
                // The stroke carries its sample's opacity even when that is 0; unlike the oil
                // dabs, transparent samples are not skipped.
                a.dstMask[size_t(py) * a.W + px] = m;
            }
        }
    a.writeBack(img);
}

TEST(OilpictureEngine, EqualsThePlainReference)
{
    // The list crosses both ends of the touch range, and the int limits show that the range is
    // applied before any addition.
    for (int touch : {5, 1, 10, 0, INT_MIN, INT_MAX, 7})
        againstReference([touch] { return new FilterOilpictureWithData(touch); },
                         [touch](PlainImage& img, int l, int t, int r, int b) { oilReference(img, l, t, r, b, touch); });
}

// A picture many strips tall, with transparent points inside an opaque
// frame (so the work area is the whole image), on one worker and on several.
TEST(OilpictureEngine, EqualsThePlainReferenceOnEveryWorkerCount)
{
    PlainImage base(150, 301, 3);
    base.fillRandom(41, false);
    for (int y = 1; y + 1 < base.height; ++y)
        for (int x = 1; x + 1 < base.width; ++x)
            if ((x * 7 + y * 3) % 23 == 0)
                base.opacity[size_t(y) * base.width + x] = 0;
    for (int touch : {1, 5, 10}) {
        PlainImage want = base;
        // Computed once per touch: the number of workers must have no influence on the picture.
        oilReference(want, 0, 0, base.width - 1, base.height - 1, touch);
        for (int workers : {1, 2, 3, 0}) {
            setWorkerCount(workers);
            PlainImage got = base;
            FilterOilpictureWithData engine(touch);
            BandRun run;
            EXPECT_TRUE(runBands(engine, got, run));
            EXPECT_TRUE(got == want) << "touch " << touch << " workers " << workers;
        }
    }
    // The worker count is not tied to an engine or to this test, so 0 is put back. The checks
    // above are EXPECT, which lets a failing run still get here.
    setWorkerCount(0);
}

TEST(ScratchEngine, EqualsThePlainReference)
{
    for (int length : {7, 1, 20, -5, INT_MIN, INT_MAX, 13})
        againstReference([length] { return new FilterScratchWithData(length); },
                         [length](PlainImage& img, int l, int t, int r, int b) {
                             scratchReference(img, l, t, r, b, length);
                         });
}

TEST(ByLineEngine, EqualsThePlainReference)
{
    struct P {
        int length, divisions, base;
    };
    // Covers lengths outside 4 to 500, divisions outside 1 to 180, and base angles that need
    // reducing from either side.
    for (P p : {P{30, 16, 0}, P{1, 1, 200}, P{400, 180, -10}, P{4, 0, 179}, P{INT_MAX, INT_MIN, INT_MIN},
                P{17, 7, INT_MAX}, P{100, 181, 90}}) {
        SCOPED_TRACE(testing::Message() << p.length << " " << p.divisions << " " << p.base);
        againstReference([p] { return new FilterByLineWithData(p.length, p.divisions, p.base); },
                         [p](PlainImage& img, int l, int t, int r, int b) {
                             byLineReference(img, l, t, r, b, p.length, p.divisions, p.base);
                         });
    }
}

// Through the real framework on an engine tree: same pixels as the kit.
TEST(StrokeEngines, FrameworkEqualsTheKit)
{
    auto both = [](auto make) { artistic_test::expectFrameworkEqualsTheKit(make); };
    both([] { return new FilterOilpictureWithData(6); });
    both([] { return new FilterScratchWithData(4); });
    both([] { return new FilterByLineWithData(20, 12, 33); });
}

TEST(StrokeEngines, TwoRendersAreEqual)
{
    PlainImage base(50, 45, 3);
    base.fillRandom(99, true);
    auto twice = [&](auto make) {
        PlainImage a = base, b = base;
        // The factories hand back bare new pointers; the unique_ptrs own them.
        std::unique_ptr<Pinsel::FilterBuff> e1(make()), e2(make());
        BandRun r1, r2;
        runBands(*e1, a, r1);
        runBands(*e2, b, r2);
        EXPECT_TRUE(a == b);
        // Without this an engine that draws nothing would pass the equality checks.
        EXPECT_FALSE(a == base);
        // The same engine run again starts its numbers over.
        PlainImage c = base;
        BandRun r3;
        runBands(*e1, c, r3);
        EXPECT_TRUE(a == c);
    };
    twice([] { return new FilterOilpictureWithData(5); });
    twice([] { return new FilterScratchWithData(7); });
    twice([] { return new FilterByLineWithData(30, 16, 0); });
}

// --- edges ---

TEST(OilpictureEngine, Edges)
{
    struct Row {
        int touch, size;
    };
    for (Row row : {Row{10, 12}, Row{9, 11}, Row{1, 3}, Row{0, 3}, Row{-4, 3}, Row{INT_MAX, 12}, Row{2, 4}})
        EXPECT_EQ(FilterOilpictureWithData(row.touch).strokeSize, row.size) << row.touch;
    struct Dark {
        uint16_t in, out;
    };
    for (Dark d : {Dark{0, 0}, Dark{2559, 0}, Dark{2560, 0}, Dark{2561, 1}, Dark{65535, 62975}})
        EXPECT_EQ(FilterOilpicture::darker(d.in), d.out) << d.in;

    // Grey and wholly transparent layers are left alone.
    PlainImage grey(40, 40, 1);
    grey.fillRandom(3, false);
    PlainImage clear(40, 40, 3);
    clear.fillRandom(4, false);
    std::fill(clear.opacity.begin(), clear.opacity.end(), 0);
    for (PlainImage* img : {&grey, &clear}) {
        const PlainImage before = *img;
        FilterOilpictureWithData e(10);
        BandRun run;
        // The oil engine reports success for a grey layer although it changes nothing; the line
        // engine, tested below, returns false for one.
        EXPECT_TRUE(runBands(e, *img, run));
        EXPECT_TRUE(*img == before);
    }

    // Dark sides of a colour below 2560 are black, never wrapped.
    PlainImage dim(30, 30, 3);
    for (auto& p : dim.planes)
        std::fill(p.begin(), p.end(), uint16_t(1000));
    FilterOilpictureWithData e(5);
    BandRun run;
    runBands(e, dim, run);
    for (auto& p : dim.planes)
        for (uint16_t v : p)
            EXPECT_TRUE(v == 1000 || v == 0) << v;
}

TEST(ScratchEngine, Edges)
{
    struct Row {
        int field, length, half;
    };
    for (Row row : {Row{20, 23, 11}, Row{25, 23, 11}, Row{19, 22, 11}, Row{1, 4, 2}, Row{0, 4, 2},
                    Row{INT_MIN, 4, 2}, Row{7, 10, 5}}) {
        FilterScratchWithData e(row.field);
        EXPECT_EQ(e.length, row.length) << row.field;
        EXPECT_EQ(e.halfWidth, row.half) << row.field;
    }
    // Under 20 rows nothing is drawn; 20 rows draw.
    for (int h : {1, 19, 20}) {
        PlainImage img(40, h, 3);
        img.fillRandom(uint32_t(h), false);
        const PlainImage before = img;
        FilterScratchWithData e(7);
        BandRun run;
        runBands(e, img, run);
        // Tests both directions at once: unchanged at 1 and 19 rows, changed at 20.
        EXPECT_EQ(img == before, h < 20) << h;
    }
}

TEST(ScratchEngine, ABandClippedAtTheLeftKeepsItsRightEnd)
{
    // One colour per column: every written pixel shows which column its
    // band sampled; on a clipped row the band still ends at start + 2h.
    PlainImage img(30, 20, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            img.at(0, x, y) = uint16_t(1000 + x);
    PlainImage expected = img;
    // Field 20 gives L = 23 and h = 11. A band around x0 = 5 starts at -6 and ends at 16; had it
    // been restarted at column 0 with its full width, it would reach 22.
    scratchReference(expected, 0, 0, 29, 19, 20);
    FilterScratchWithData e(20);
    BandRun run;
    runBands(e, img, run);
    EXPECT_TRUE(img == expected);
}

TEST(ByLineEngine, Edges)
{
    struct Angle {
        int in, out;
    };
    for (Angle a : {Angle{200, 20}, Angle{-10, 170}, Angle{0, 0}, Angle{179, 179}, Angle{180, 0}, Angle{-180, 0},
                    Angle{-1, 179}, Angle{INT_MAX, INT_MAX % 180}, Angle{INT_MIN, 52}})
        EXPECT_EQ(FilterByLineWithData::reduceAngle(a.in), a.out) << a.in;

    struct Cycle {
        uint16_t v;
        int g;
        uint16_t out;
    };
    // The last row shows the integer cut: 99 * 6 / 100 is 5, so 94 is left. At 65535 the
    // brightening stops at the top.
    for (Cycle c : {Cycle{10000, 1, 10100}, Cycle{10000, 2, 9800}, Cycle{65535, 7, 65535}, Cycle{65000, 1, 65535},
                    Cycle{10000, 0, 10000}, Cycle{99, 6, 94}})
        EXPECT_EQ(FilterByLine::cycled(c.v, c.g), c.out) << c.v << " " << c.g;

    // Grey and black run at the base angle; h and h + 180 agree; one
    // division turns every colour to the base angle.
    FilterByLineWithData e(30, 16, 25);
    EXPECT_EQ(e.angleFor(30000, 30000, 30000), 25);
    EXPECT_EQ(e.angleFor(0, 0, 0), 25);
    // Red is hue 0 and cyan 180, and the fold brings both to 0. On the next line green is 120 and
    // magenta 300, which folds to 120.
    EXPECT_EQ(e.angleFor(65535, 0, 0), e.angleFor(0, 65535, 65535));
    EXPECT_EQ(e.angleFor(0, 65535, 0), e.angleFor(65535, 0, 65535));
    FilterByLineWithData one(30, 1, 40);
    for (uint16_t g : {uint16_t(0), uint16_t(20000), uint16_t(65535)})
        EXPECT_EQ(one.angleFor(65535, g, 0), 40);
    FilterByLineWithData fine(30, 180, 0);
    EXPECT_EQ(fine.angleFor(65535, 0, 0), 0);
    EXPECT_EQ(fine.angleFor(0, 65535, 0), 120);
    EXPECT_EQ(fine.angleFor(0, 0, 65535), 60);   // 240 folded
    // Base angle plus hue beyond the half turn wraps.
    FilterByLineWithData turned(30, 180, 170);
    // 170 + 120 = 290, less a half turn is 110.
    EXPECT_EQ(turned.angleFor(0, 65535, 0), 110);

    // A grey layer refuses and stays as it was.
    PlainImage grey(20, 20, 1);
    grey.fillRandom(1, false);
    const PlainImage before = grey;
    BandRun run;
    EXPECT_FALSE(runBands(e, grey, run));
    EXPECT_TRUE(grey == before);
}

TEST(ByLineEngine, AVerticalStrokeLeavesOutItsEndPoint)
{
    // A grey column: every stroke is vertical. Each row's opacity names
    // the row, and a stroke carries its sample's opacity unchanged, so a
    // row painted by a stroke of length 8 sampled at y0 lies in
    // y0 - 4 .. y0 + 3.
    PlainImage img(1, 60, 3);
    for (int y = 0; y < 60; ++y) {
        for (int c = 0; c < 3; ++c)
            img.at(c, 0, y) = uint16_t(y * 1000);
        // Opacity is stored as y + 1 so that row 0 is not transparent. Colour could not name the
        // row, since every second stroke has its colour shifted.
        img.opacity[size_t(y)] = uint16_t(y + 1);
    }
    PlainImage expected = img;
    byLineReference(expected, 0, 0, 0, 59, 8, 16, 0);
    FilterByLineWithData e(8, 16, 0);
    BandRun run;
    runBands(e, img, run);
    EXPECT_TRUE(img == expected);
    int reachedBelow = 0, reachedAbove = 0;
    for (int y = 0; y < 60; ++y) {
        // A row no stroke reached still names itself, so from equals y and the bounds hold for it
        // too.
        const int from = img.opacity[size_t(y)] - 1;
        EXPECT_GE(y, from - 4) << y;
        EXPECT_LE(y, from + 3) << y;
        reachedAbove = std::max(reachedAbove, from - y);
        reachedBelow = std::max(reachedBelow, y - from);
    }
    // The bounds alone would pass for shorter strokes; these two lines demand that the full reach
    // occurs.
    EXPECT_EQ(reachedAbove, 4);
    EXPECT_EQ(reachedBelow, 3);
}

} // namespace
} // namespace QV::stroke_test
