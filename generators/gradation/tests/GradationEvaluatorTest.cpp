/*
 * Checks the gradation evaluator in two ways: pixel by pixel against a separate plain reference,
 * and through properties that can be worked out by hand. The model helper builds a ToolGradation
 * from the reference's stop type, and expectMatchesReference feeds the same inputs to both sides.
 * Random numbers come from fixed seeds, and noise is compared with a CrtRand started at 1. Other
 * tests look at hue arcs, angles, hard colour edges, clamping and the reuse of converted corner
 * colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/tiles/CrtRand.h"
#include "engine/tiles/colour/HsvColor.h"
#include "generators/gradation/ToolGradation.h"
#include "generators/gradation/tests/GradationReference.h"

namespace QV {
namespace {

using test::RefStop;

ToolGradation model(int type, const std::vector<RefStop>& stops, int p1, int p2, int w, int h)
{
    ToolGradation g;
    g.type = type;
    for (const RefStop& s : stops)
        g.stops.push_back(GradationStop{uint16_t(s.r), uint16_t(s.g), uint16_t(s.b), s.pos, 0xFFFF});
    g.param1 = p1;
    g.param2 = p2;
    g.width = w;
    g.height = h;
    return g;
}

// Every pixel of the evaluator against the plain reference, noise drawn
// from the C runtime's sequence started at 1.
void expectMatchesReference(int type, const std::vector<RefStop>& stops, int p1, int p2, int w, int h)
{
    ToolGradation g = model(type, stops, p1, p2, w, h);
    // Both sequences start at the same place, and the loops below must then visit the pixels in
    // one order for both.
    g.restartNoise();
    CrtRand rnd(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Draws a number just where colorAt would. With fewer than four stops colorAt returns
            // black before it reaches the noise, so an extra draw here would put the two sequences
            // out of step.
            const int draw = type == 5 && stops.size() >= 4 ? rnd.next() : 0;
            const GradationRgb want = test::referenceColour(type, stops, p1, p2, w, h, x, y, draw);
            const GradationRgb got = g.colorAt(x, y);
            // The match is exact, without tolerance, and the first differing pixel ends this
            // comparison.
            ASSERT_EQ(got, want) << "type " << type << " p1 " << p1 << " p2 " << p2 << " size " << w << "x" << h
                                 << " at " << x << "," << y;
        }
}

// Builds a stop list for one random case. Unpositioned lists keep position 0 throughout;
// positioned ones are ordered and span 0 to 1000.
std::vector<RefStop> randomStops(std::mt19937& rng, int count, bool positioned)
{
    std::uniform_int_distribution<int> ch(0, 65535), pos(1, 999);
    std::vector<RefStop> s;
    // Braces evaluate their items from left to right, so the three channel draws have a fixed
    // order.
    for (int i = 0; i < count; ++i)
        s.push_back(RefStop{ch(rng), ch(rng), ch(rng), 0});
    // Greys and pure hues both matter to the arcs.
    if (count >= 2 && rng() % 3 == 0)
        s[1] = RefStop{40000, 40000, 40000, 0};
    if (positioned) {
        std::vector<int> p;
        for (int i = 0; i < count; ++i)
            p.push_back(pos(rng));
        // Sorting comes before the ends are set: the inner positions lie in 1..999, so replacing
        // the first with 0 and the last with 1000 keeps the order.
        std::sort(p.begin(), p.end());
        p.front() = 0;
        p.back() = 1000;
        // At least four stops are needed so that index 2 is not the last one, which has to stay at
        // 1000. Copying the earlier position keeps the list sorted.
        if (count > 3 && rng() % 2)
            p[2] = p[1];  // two stops at one place
        for (int i = 0; i < count; ++i)
            s[i].pos = p[i];
    }
    return s;
}

TEST(GradationEvaluator, EveryTypeMatchesThePlainReferenceOverRandomCases)
{
    struct Size {
        int w, h;
    };
    // The one-pixel sides matter, because width - 1 or height - 1 is then 0 and cannot be divided
    // by.
    const Size sizes[] = {{2, 2}, {1, 7}, {9, 1}, {1, 1}, {17, 17}, {40, 3}, {3, 33}, {31, 12}};
    std::mt19937 rng(58);
    for (int type = 0; type <= 10; ++type)
        for (const Size& sz : sizes)
            for (int rep = 0; rep < 3; ++rep) {
                // Two to seven stops for the multi-colour type, and the exact minimum for the
                // others.
                const int count = type == 10 ? 2 + int(rng() % 6) : (type <= 5 ? 4 : 2);
                const std::vector<RefStop> stops = randomStops(rng, count, type == 10);
                int p1 = 0, p2 = 1;
                // The parameters cover the range of each type, for example -3600..3600 for the
                // spiral. The remainder is cast to int before the subtraction, since unsigned
                // arithmetic would wrap instead of going negative.
                switch (type) {
                case 6: p1 = int(rng() % 7201) - 3600; break;
                case 7: p1 = int(rng() % 21) - 10; p2 = 1 + int(rng() % 5); break;
                case 8: p1 = int(rng() % 361) - 180; p2 = 5 + int(rng() % 96); break;
                case 9: p1 = 1 + int(rng() % 20); p2 = 1 + int(rng() % 100); break;
                case 10: p1 = int(rng() % 359) - 179; break;
                default: break;
                }
                expectMatchesReference(type, stops, p1, p2, sz.w, sz.h);
            }
}

TEST(GradationEvaluator, DirectionsAndAnglesAtTheirLimitsMatchTheReference)
{
    // Two stops share position 300, so each direction is also tried with a hard edge.
    const std::vector<RefStop> stops = {{0, 0, 0, 0}, {65535, 0, 0, 300}, {0, 65535, 0, 300}, {65535, 65535, 65535, 1000}};
    // The angles gather at multiples of 45 degrees and their neighbours, on a square, a wide and a
    // tall area.
    for (int theta : {-179, -135, -91, -90, -89, -45, -1, 0, 1, 44, 45, 46, 89, 90, 91, 134, 135, 179})
        for (auto [w, h] : {std::pair{31, 31}, std::pair{50, 9}, std::pair{7, 40}})
            expectMatchesReference(10, stops, theta, 0, w, h);
}

TEST(GradationEvaluator, TypesThatDoNotExistAndTooFewStopsGiveBlack)
{
    const std::vector<RefStop> four = {{65535, 1, 2, 0}, {3, 65535, 4, 0}, {5, 6, 65535, 0}, {7, 8, 9, 1000}};
    // One below the first type, one past the last and one far outside; minimumStops gives 0 for
    // these.
    for (int type : {-1, 11, 1000}) {
        ToolGradation g = model(type, four, 0, 1, 10, 10);
        EXPECT_EQ(g.colorAt(3, 4), GradationRgb{}) << type;
    }
    for (int type = 0; type <= 10; ++type) {
        // One stop fewer than the type needs: three for the corner types, one for the rest.
        const size_t few = type <= 5 ? 3 : 1;
        ToolGradation g = model(type, std::vector<RefStop>(four.begin(), four.begin() + few), 90, 20, 10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(g.colorAt(x, y), GradationRgb{}) << type;
    }
}

TEST(GradationEvaluator, BilinearCornersGiveTheirStopsExactly)
{
    const std::vector<RefStop> four = {{65535, 0, 0, 0}, {65535, 65535, 0, 0}, {0, 0, 65535, 0}, {12345, 54321, 777, 0}};
    for (auto [w, h] : {std::pair{2, 2}, std::pair{100, 37}, std::pair{13, 300}}) {
        ToolGradation g = model(0, four, 0, 0, w, h);
        // Listed in the order of the stops: top-left, top-right, bottom-left, bottom-right. The
        // corner fractions are exactly 0 or 1 here, so the test can ask for equality.
        const int xs[4] = {0, w - 1, 0, w - 1}, ys[4] = {0, 0, h - 1, h - 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g.colorAt(xs[i], ys[i]), (GradationRgb{uint16_t(four[i].r), uint16_t(four[i].g), uint16_t(four[i].b)}))
                << w << "x" << h << " corner " << i;
    }
}

// A 16-bit colour of a hue at full saturation and value.
RefStop pureHue(int degrees)
{
    uint16_t r, g, b;
    hsvToRgb16(degrees, 100, 100, &r, &g, &b);
    return RefStop{r, g, b, 0};
}

TEST(GradationEvaluator, HueArcsRunShortOrLongAcrossZeroDegrees)
{
    // Left column hue 350, right column hue 10: the top edge alone varies.
    for (bool leftFirst : {true, false}) {
        // The hues are 20 degrees apart across zero and 340 degrees apart the other way. Halfway
        // the short arc is at 0, red, and the long arc at 180, cyan. Swapping the ends must not
        // change that.
        const RefStop a = pureHue(leftFirst ? 350 : 10), b = pureHue(leftFirst ? 10 : 350);
        const std::vector<RefStop> corners = {a, b, a, b};
        ToolGradation shortArc = model(1, corners, 0, 0, 101, 101);
        ToolGradation longArc = model(2, corners, 0, 0, 101, 101);
        // Column 50 of 101 is the exact middle. The rows should agree, since each column has the
        // same colour at its top and bottom corners.
        for (int y : {0, 50, 100}) {
            const GradationRgb s = shortArc.colorAt(50, y);
            EXPECT_EQ(s.red, 65535);
            EXPECT_LT(s.green, 0x2000);
            EXPECT_LT(s.blue, 0x2000);
            // The long way passes cyan at the middle.
            const GradationRgb l = longArc.colorAt(50, y);
            EXPECT_GT(l.green, 0x7000);
            EXPECT_GT(l.blue, 0x7000);
            EXPECT_LT(l.red, 0xA000);
        }
    }
}

// White has no hue of its own. On the short arc the red hue must hold across the whole row, which
// keeps green equal to blue; on the long arc the hue goes round, so the two must part clearly in
// more than 20 of the 64 columns.
TEST(GradationEvaluator, GreyCornersKeepTheHueOrTurnOnce)
{
    const RefStop red = {65535, 0, 0, 0}, white = {65535, 65535, 65535, 0};
    const std::vector<RefStop> corners = {red, white, red, white};
    ToolGradation shortArc = model(1, corners, 0, 0, 64, 8);
    ToolGradation longArc = model(2, corners, 0, 0, 64, 8);
    int turned = 0;
    for (int x = 0; x < 64; ++x) {
        const GradationRgb s = shortArc.colorAt(x, 0);
        EXPECT_GE(s.red, 65534) << x;  // float truncation may lose one
        EXPECT_EQ(s.green, s.blue) << x;
        const GradationRgb l = longArc.colorAt(x, 0);
        if (std::abs(int(l.green) - int(l.blue)) > 0x1000)
            ++turned;
    }
    EXPECT_GT(turned, 20);
}

// Compares whole areas, so the last row and column, where the corner fractions reach 1, are
// included for both the short and the long arc.
TEST(GradationEvaluator, HueLumaChromaEdgesHoldOnEveryBorder)
{
    const std::vector<RefStop> corners = {{60000, 2000, 9000, 0}, {1000, 50000, 3000, 0}, {8000, 7000, 64000, 0}, {50000, 50000, 100, 0}};
    for (int type : {3, 4})
        for (auto [w, h] : {std::pair{23, 23}, std::pair{40, 6}})
            expectMatchesReference(type, corners, 0, 0, w, h);
}

TEST(GradationEvaluator, HueExactlyAtTheWrapStaysInTheConversionRange)
{
    // 0 degrees to 0 degrees the long way ends at 360 on the far corner.
    const RefStop red = {65535, 0, 0, 0};
    const std::vector<RefStop> corners = {red, red, red, red};
    ToolGradation g = model(4, corners, 0, 0, 9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const GradationRgb c = g.colorAt(x, y);
            ASSERT_EQ(c, test::referenceColour(4, corners, 0, 0, 9, 9, x, y, 0));
        }
}

TEST(GradationEvaluator, PlainAngularRampPutsColourBClockwiseOfUp)
{
    const std::vector<RefStop> ab = {{65535, 0, 0, 0}, {0, 0, 65535, 0}};
    // With a first parameter of 0 the ramp is not twisted. One pixel beside straight up at a
    // distance of 50 is about 1.1 degrees, or 1/314 of a turn, which is roughly 209 of 65535
    // levels and within the 500 allowed.
    ToolGradation g = model(6, ab, 0, 0, 101, 101);
    const GradationRgb right = g.colorAt(51, 0), left = g.colorAt(49, 0);
    EXPECT_GT(right.blue, 65000);
    EXPECT_LT(right.red, 500);
    EXPECT_GT(left.red, 65000);
    EXPECT_LT(left.blue, 500);
}

TEST(GradationEvaluator, SteppedRingsShareOneRotationPerRing)
{
    const std::vector<RefStop> ab = {{65535, 0, 0, 0}, {0, 65535, 0, 0}};
    // Rings ten pixels wide, each turned 90 degrees further than the last; the centre of the area
    // is (50, 50).
    ToolGradation g = model(8, ab, 90, 10, 101, 101);
    // Straight right of the centre at radii 5 and 9 (ring 0) and 15 (ring 1):
    // the ring turns the ramp by a quarter.
    EXPECT_EQ(g.colorAt(55, 50), g.colorAt(59, 50));
    EXPECT_NE(g.colorAt(59, 50), g.colorAt(65, 50));
    ToolGradation bad = model(8, ab, 90, 0, 11, 11);
    EXPECT_EQ(bad.colorAt(0, 0), bad.colorAt(0, 0));  // no division by a zero ring width
    // The colour is not compared here: the call has to return although the second parameter is 0.
    ToolGradation badSpiral = model(7, ab, 3, 0, 11, 11);
    (void)badSpiral.colorAt(0, 0);
}

TEST(GradationEvaluator, LinearStopsRunInTheRequestedDirection)
{
    const std::vector<RefStop> bw = {{0, 0, 0, 0}, {65535, 65535, 65535, 1000}};
    auto grey = [&](int theta, int x, int y) {
        ToolGradation g = model(10, bw, theta, 0, 101, 101);
        return int(g.colorAt(x, y).red);
    };
    struct Case {
        int theta;
        int x0, y0;  // darkest
        int x1, y1;  // lightest
    };
    // Since y grows downwards, positive angles turn clockwise on the screen: 90 runs from top to
    // bottom and 45 from top-left to bottom-right.
    const Case cases[] = {
        {90, 50, 0, 50, 100}, {-90, 50, 100, 50, 0}, {45, 0, 0, 100, 100}, {135, 100, 0, 0, 100},
        {-45, 0, 100, 100, 0}, {-135, 100, 100, 0, 0}, {0, 0, 50, 100, 50},
    };
    for (const Case& c : cases) {
        // The tolerance of 0x400, 1024 levels, is under 2 percent of the full range.
        EXPECT_LT(grey(c.theta, c.x0, c.y0), 0x400) << c.theta;
        EXPECT_GT(grey(c.theta, c.x1, c.y1), 65535 - 0x400) << c.theta;
    }
}

TEST(GradationEvaluator, HorizontalRampHasItsMeanInTheMiddleColumnOfEveryRow)
{
    const std::vector<RefStop> ry = {{65535, 0, 0, 0}, {65535, 65535, 0, 1000}};
    ToolGradation g = model(10, ry, 0, 0, 101, 7);
    // Halfway green is 65535 / 2 = 32767.5, and gradationChannel truncates it to 32767.
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(g.colorAt(50, y), (GradationRgb{65535, 32767, 0})) << y;
}

TEST(GradationEvaluator, StopsAtOnePlaceChangeColourAbruptly)
{
    const std::vector<RefStop> s = {{0, 0, 0, 0}, {65535, 0, 0, 500}, {0, 65535, 0, 500}, {0, 0, 65535, 1000}};
    // With 1001 columns there is about one for each per mille. Column 501 then lies 1/500 into the
    // second segment, where green is about 65535 * 499 / 500 = 65404; red at column 499 is the
    // mirror case.
    ToolGradation g = model(10, s, 0, 0, 1001, 3);
    // Just past the shared place the second of the pair starts its segment.
    const GradationRgb after = g.colorAt(501, 1);
    EXPECT_EQ(after.red, 0);
    EXPECT_GT(after.green, 65000);
    const GradationRgb before = g.colorAt(499, 1);
    EXPECT_GT(before.red, 65000);
    EXPECT_EQ(before.green, 0);
}

TEST(GradationEvaluator, StopsShortOfTheEndsAreClampedNotWrapped)
{
    const std::vector<RefStop> s = {{0, 0, 0, 200}, {65535, 65535, 65535, 800}};
    // Extending the ramp to position 0 would give 65535 * (0 - 200) / 600 = -21845, and position
    // 1000 would give 87380. As plain 16-bit casts these would not give the end colours.
    ToolGradation g = model(10, s, 0, 0, 101, 2);
    EXPECT_EQ(g.colorAt(0, 0), (GradationRgb{0, 0, 0}));
    EXPECT_EQ(g.colorAt(100, 0), (GradationRgb{65535, 65535, 65535}));
    EXPECT_EQ(gradationChannel(-5.0f), 0);
    EXPECT_EQ(gradationChannel(70000.0f), 65535);
    EXPECT_EQ(gradationChannel(std::nanf("")), 0);
}

TEST(GradationEvaluator, AnglesOutsideTheEditorRangeStayInTheOctants)
{
    const std::vector<RefStop> bw = {{0, 0, 0, 0}, {65535, 65535, 65535, 1000}};
    for (int theta : {180, -180, 100000, -100000}) {
        ToolGradation g = model(10, bw, theta, 0, 20, 20);
        // Angles beyond the range must act like the nearest limit, not be taken modulo a turn:
        // 100000 would otherwise become 280 degrees.
        ToolGradation limit = model(10, bw, theta > 0 ? 179 : -179, 0, 20, 20);
        EXPECT_EQ(g.colorAt(3, 17), limit.colorAt(3, 17)) << theta;
    }
}

TEST(GradationEvaluator, NoiseFollowsTheSequenceFromItsStart)
{
    // The red values 1 to 4 tell which stop was picked; the low two bits of each draw choose it.
    const std::vector<RefStop> four = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}};
    ToolGradation g = model(5, four, 0, 0, 8, 8);
    g.restartNoise();
    CrtRand r(1);
    // For noise the number of calls matters, not the position, so 64 calls use up 64 draws.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(g.colorAt(i % 8, i / 8).red, 1 + (r.next() & 3));
    // Starting with an offset of 10 must equal a fresh sequence with ten draws thrown away.
    g.restartNoise(10);
    CrtRand skipped(1);
    for (int i = 0; i < 10; ++i)
        skipped.next();
    EXPECT_EQ(g.colorAt(0, 0).red, 1 + (skipped.next() & 3));
}

TEST(HsvColorWrap, HuesAndSaturationsLandInRange)
{
    struct Case {
        float in, hue;
    };
    // Whole turns are added or removed until the hue lies in 0 up to but not including 360: -30
    // becomes 330 and 725 becomes 5. Saturation is clamped to 0..100 instead, and a NaN becomes 0
    // in both.
    for (const Case& c : {Case{-30, 330}, Case{360, 0}, Case{725, 5}, Case{-720, 0}, Case{0, 0}, Case{359.5f, 359.5f}})
        EXPECT_EQ(HsvColor::wrapHue(c.in), c.hue) << c.in;
    EXPECT_EQ(HsvColor::wrapHue(std::nanf("")), 0.0f);
    EXPECT_EQ(HsvColor::clampSaturation(-1), 0.0f);
    EXPECT_EQ(HsvColor::clampSaturation(150), 100.0f);
    EXPECT_EQ(HsvColor::clampSaturation(std::nanf("")), 0.0f);
    EXPECT_EQ(HsvColor::clampSaturation(42.5f), 42.5f);
}

} // namespace
} // namespace QV

namespace QV {
namespace {

// Guards the stored corner conversions. The first colorAt call may fill them from the old colours;
// after the stops are replaced, the same object must agree with one that never saw the old ones.
// Two of the four corners differ between the lists, so a partial change has to be noticed too.
TEST(GradationEvaluator, ChangedCornersAreConvertedAgain)
{
    const std::vector<test::RefStop> a = {{65535, 0, 0, 0}, {0, 65535, 0, 0}, {0, 0, 65535, 0}, {9, 9, 9, 0}};
    const std::vector<test::RefStop> b = {{100, 200, 60000, 0}, {0, 65535, 0, 0}, {50000, 0, 65535, 0}, {9, 9, 9, 0}};
    for (int type : {1, 2, 3, 4}) {
        ToolGradation g = model(type, a, 0, 0, 16, 16);
        (void)g.colorAt(5, 7);
        ToolGradation fresh = model(type, b, 0, 0, 16, 16);
        g.stops = fresh.stops;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(g.colorAt(x, y), fresh.colorAt(x, y)) << type << " " << x << "," << y;
    }
}

} // namespace
} // namespace QV
