// Stained glass against a plain reference over the whole work area, and the
// rules of its seeds, borders and jitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BlockTestKit.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/blocks/FilterStainedGlass.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/testing/FrameworkRun.h"

namespace QV::blocktest {
namespace {

using Rgb = FilterStainedGlass::Rgb;

// Compares the stained glass engine with a slow per-pixel reference and pins down its seeds,
// border widths and jitter. A GlassCase holds raw settings, which may lie out of range: makeGlass
// passes them to the engine's setters, while glassReference clamps size and ratio itself. Engine
// and reference must run on the same clock value, since it starts the random sequence that places
// the seeds. The fixture's TearDown resets the clock and worker count that the tests change.
struct GlassCase {
    int size, ratio, jitter;
};

std::unique_ptr<FilterStainedGlass> makeGlass(const GlassCase& g)
{
    auto e = std::make_unique<FilterStainedGlassWithData>();
    e->setSize(g.size);
    e->setRatio(g.ratio);
    e->jitter = g.jitter;
    return e;
}

// Straight from the rules: every pixel looks at the nine list entries around
// its cell, largest index first.
PlainImage glassReference(const PlainImage& in, const Area& a, const GlassCase& g, uint32_t clock)
{
    // An area whose right edge lies left of its left edge stands for the whole picture, so {} can
    // be passed for it. Seeds and cells count from (l, t), not from the picture's corner.
    const int l = a.r < a.l ? 0 : a.l, t = a.r < a.l ? 0 : a.t;
    const int W = (a.r < a.l ? in.width - 1 : a.r) - l + 1, H = (a.r < a.l ? in.height - 1 : a.b) - t + 1;
    const int c = std::clamp(g.size, 4, 300), ratio = std::clamp(g.ratio, 0, 100);
    // The width reaches to each side of a border. Size 40 at ratio 20 gives 20 * 10 * 0.01 = 2,
    // while size 30 at ratio 1 gives 0.075 and is raised to 0.6.
    const float w = ratio ? std::max(0.6f, float(ratio) * (float(c) * 0.25f) * 0.01f) : 0.5f;
    CrtRand rnd(clock);
    // Thirteen values are drawn and dropped before the first seed. Another count would shift every
    // seed.
    for (int i = 0; i < 13; ++i)
        rnd.next();
    // A remainder adds one column, and so does a width below one cell. Width 37 gives 4 columns at
    // size 10 and 2 at size 300; width 40 at size 10 gives exactly 4.
    const int cols = std::max(1, W / c) + (c * std::max(1, W / c) != W ? 1 : 0);
    const int rows = std::max(1, H / c) + (c * std::max(1, H / c) != H ? 1 : 0);
    struct P {
        int x, y;
    };
    std::vector<P> seeds;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // The order of draws matters: y comes before x, row by row. The remainder runs from 0
            // to c - 2, so a seed misses the last line of its cell unless the clamp moves it.
            // Clamping can put several seeds on the same pixel.
            const int y = std::min(rnd.next() % (c - 1) + i * c, H - 1);
            const int x = std::min(rnd.next() % (c - 1) + j * c, W - 1);
            seeds.push_back({x, y});
        }
    auto seedColour = [&](const P& s) {
        int sum[3] = {0, 0, 0};
        const P around[5] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const P& d : around) {
            P q{s.x + d.x, s.y + d.y};
            // A neighbour outside the work area is replaced by the seed pixel, so the divisor
            // stays 5 at the edges.
            if (q.x < 0 || q.y < 0 || q.x >= W || q.y >= H)
                q = s;
            for (int k = 0; k < 3; ++k)
                sum[k] += in.at(k, l + q.x, t + q.y);
        }
        return Rgb{uint16_t(sum[0] / 5), uint16_t(sum[1] / 5), uint16_t(sum[2] / 5)};
    };
    // Two pixels of the work area are always closer together than W * H, so the first candidate is
    // sure to become the nearest seed.
    const float far = float(W * H);
    PlainImage out = in;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Unselected pixels keep both their colour and their opacity.
            if (in.coverageAt(l + x, t + y) == 0)
                continue;
            // This is the list index of the cell up and to the left. With 4 columns of size 10,
            // pixel (25, 13) gives 4 * 0 + 2 - 1 = 1 and looks at 1-3, 5-7 and 9-11. Only the list
            // bounds are checked, so a pixel in the first column also sees the last cell of the
            // row above.
            const int base = cols * (y / c - 1) + x / c - 1;
            std::vector<int> cand;
            for (int m = 0; m < 3; ++m)
                for (int k = 0; k < 3; ++k)
                    if (base + k + m * cols >= 0 && base + k + m * cols < int(seeds.size()))
                        cand.push_back(base + k + m * cols);
            // The comparisons below are strict, so of two equally distant seeds the one with the
            // larger index wins.
            std::sort(cand.rbegin(), cand.rend());
            int n1 = -1, n2 = -1;
            float d1 = far, d2 = far;
            for (int i : cand) {
                const float dx = float(x - seeds[size_t(i)].x), dy = float(y - seeds[size_t(i)].y);
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d < d1)
                    n2 = n1, d2 = d1, n1 = i, d1 = d;
                else if (d < d2)
                    n2 = i, d2 = d;
            }
            const P A = seeds[size_t(n1)];
            float u = 1;
            // A work area of exactly one cell has a single seed, hence no second one and no
            // border.
            if (n2 >= 0 && n2 != n1)
                for (int i : cand) {
                    const P B = seeds[size_t(i)];
                    // A seed on the same pixel as A has no border with it. Without this test it
                    // would enter the equal-row branch and draw an upright line through A.
                    if (i == n1 || (B.x == A.x && B.y == A.y))
                        continue;
                    // K is the distance from the pixel to the line midway between A and B. For A
                    // (2, 3) and B (10, 3) that line is x = 6, so a pixel at x = 5 has K = 1.
                    float K;
                    if (B.y == A.y)
                        K = std::fabs(float(x) - float(A.x + B.x) * 0.5f);
                    else if (B.x == A.x)
                        K = std::fabs(float(y) - float(A.y + B.y) * 0.5f);
                    else {
                        const float ex = float(B.x - A.x), ey = float(B.y - A.y);
                        K = std::fabs((float(x) - float(A.x + B.x) * 0.5f) * ex +
                                      (float(y) - float(A.y + B.y) * 0.5f) * ey) /
                            std::sqrt(ex * ex + ey * ey);
                    }
                    if (ratio == 0) {
                        // On the line u is 0.5, an even mix of both panes; half a pixel away it
                        // reaches 1 and the mix ends.
                        if (K <= 0.5f)
                            u = std::min(u, 0.5f + K);
                    } else if (w >= 1) {
                        if (K <= w) {
                            // Wide borders have a black core and a ramp one pixel wide. At w = 2,
                            // K = 0.9 is black, K = 1.5 gives u = 0.5 and K = 2 gives 1. Black
                            // cannot get darker, so the loop stops there.
                            if (w - K > 1) {
                                u = -1;
                                break;
                            }
                            u = std::min(u, 1 - (w - K));
                        }
                    } else if (K <= 1) {
                        // A thin border never turns fully black: at w = 0.6 the line itself keeps
                        // u = 0.4, rising to 1 at a distance of one pixel.
                        u = std::min(u, 1 - w + K * w);
                    }
                }
            Rgb near = seedColour(A);
            // Jitter depends on the pixel's offset from the seed, so it is applied per pixel after
            // averaging. The engine's own function is used here; JitterConvertsBothWays checks its
            // numbers.
            if (g.jitter)
                near = FilterStainedGlass::jittered(near, A.x, A.y, x, y, c);
            uint16_t o[3] = {near.r, near.g, near.b};
            if (u < 0) {
                o[0] = o[1] = o[2] = 0;
            } else if (u != 1 && ratio == 0) {
                // u differs from 1 only if a second seed exists, so n2 is valid. The mix takes the
                // second nearest seed, whichever line set u.
                const P S = seeds[size_t(n2)];
                Rgb s = seedColour(S);
                if (g.jitter)
                    s = FilterStainedGlass::jittered(s, S.x, S.y, x, y, c);
                const uint16_t sv[3] = {s.r, s.g, s.b};
                // The conversion cuts off the fraction; rounding here would give values one higher
                // than the rule.
                for (int k = 0; k < 3; ++k)
                    o[k] = uint16_t(float(o[k]) * u + float(sv[k]) * (1 - u));
            } else if (u != 1) {
                for (int k = 0; k < 3; ++k)
                    o[k] = uint16_t(float(o[k]) * u);
            }
            for (int k = 0; k < 3; ++k)
                out.at(k, l + x, t + y) = o[k];
            out.opacity[size_t(t + y) * in.width + l + x] = 0xFFFF;
        }
    return out;
}

class StainedGlassEngine : public ::testing::Test {
protected:
    void TearDown() override
    {
        setWorkerCount(0);
        FilterClock::clearForTest();
    }
};

TEST_F(StainedGlassEngine, MatchesReferenceOnEveryLayerAndWorkerCount)
{
    // The cases cover the three border branches: ratio 0, widths raised to 0.6 such as size 7 at
    // ratio 1, and widths from 1 up such as 4 for size 16 at ratio 100. Size 2 goes through the
    // clamp to 4.
    const GlassCase cases[] = {{4, 20, 0},  {4, 0, 1},   {7, 1, 0},    {16, 100, 1}, {40, 20, 0},
                               {23, 0, 0},  {30, 1, 1},  {300, 100, 0}, {90, 0, 1},  {2, 50, 0},
                               {61, 100, 0}, {47, 0, 0}, {12, 5, 1}};
    uint32_t clock = 1000;
    for (const Layer& layer : kLayers) {
        if (layer.channels != 3)
            continue;
        for (const GlassCase& g : cases) {
            const PlainImage in = randomLayer(layer.w, layer.h, 3, clock, layer.holes, layer.selected);
            FilterClock::setForTest(++clock);
            const PlainImage want = glassReference(in, layer.area, g, clock);
            // If the reference changed nothing, an engine that draws nothing would pass as well.
            EXPECT_FALSE(want == in) << "the reference drew nothing";
            // Both worker counts are held to the same picture, so the result may not depend on how
            // the work is split.
            for (int workers : {1, 3}) {
                setWorkerCount(workers);
                const std::string what = "size " + std::to_string(g.size) + " ratio " + std::to_string(g.ratio) +
                                         " jitter " + std::to_string(g.jitter) + " workers " +
                                         std::to_string(workers) + " on " + std::to_string(layer.w) + "x" +
                                         std::to_string(layer.h);
                const PlainImage got = renderChecked(in, layer.area, [&] { return makeGlass(g); }, what);
                expectSame(got, want, what);
            }
        }
    }
}

TEST_F(StainedGlassEngine, GreySeedsAndTinyPictures)
{
    // Grey layers take the jitter through the value; pictures smaller than
    // a cell still get two seed columns and rows.
    for (int w : {1, 3, 5}) {
        PlainImage in(w, 4, 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    in.at(k, x, y) = uint16_t(0x3000 + 0x1000 * x + 0x100 * y);
        FilterClock::setForTest(77);
        // At size 5 the picture of width 5 is exactly one cell wide and gets one column, but its
        // height of 4 still gives two rows.
        for (const GlassCase& g : {GlassCase{4, 0, 1}, GlassCase{300, 100, 1}, GlassCase{5, 30, 0}}) {
            const std::string what = "width " + std::to_string(w) + " size " + std::to_string(g.size);
            expectSame(renderChecked(in, {}, [&] { return makeGlass(g); }, what), glassReference(in, {}, g, 77),
                       what);
        }
    }
}

TEST_F(StainedGlassEngine, SeedsFollowTheClock)
{
    const PlainImage in = randomLayer(80, 60, 3, 5, false, false);
    auto render = [&](uint32_t clock) {
        FilterClock::setForTest(clock);
        return renderChecked(in, {}, [] { return makeGlass({8, 20, 0}); }, "clock " + std::to_string(clock));
    };
    EXPECT_TRUE(render(42) == render(42));
    EXPECT_FALSE(render(42) == render(43));
}

TEST_F(StainedGlassEngine, SeedsSitInsideTheirCells)
{
    FilterClock::setForTest(9);
    for (int size : {4, 10, 300}) {
        PlainImage in(37, 29, 3);
        auto e = makeGlass({size, 20, 0});
        testkit::BandRun run;
        ASSERT_TRUE(testkit::runBands(*e, in, run));
        const int c = e->size(), cols = 37 / c ? 37 / c + (37 % c != 0) : 2;
        for (size_t i = 0; i < e->seeds().size(); ++i) {
            const auto s = e->seeds()[i];
            const int row = int(i) / cols, col = int(i) % cols;
            // Either the seed was clamped to the last column, 36, or it lies in its cell's range:
            // at size 10, column 2 allows 20 to 28.
            EXPECT_TRUE(s.x == 36 || (s.x >= col * c && s.x <= col * c + c - 2)) << size << " seed " << i;
            EXPECT_TRUE(s.y == 28 || (s.y >= row * c && s.y <= row * c + c - 2)) << size << " seed " << i;
        }
    }
}

TEST_F(StainedGlassEngine, BorderWidthFromTheMapping)
{
    struct Row {
        int size, ratio;
        float width;
    } rows[] = {{30, 1, 0.6f}, {300, 100, 75.0f}, {40, 0, 0.5f}, {40, 20, 2.0f}, {1, 200, 1.0f}, {999, -5, 0.5f}};
    // Out of range settings must act like the nearest limit: size 1 at ratio 200 counts as 4 at
    // 100, giving 1.0, and ratio -5 counts as 0.
    for (const Row& r : rows) {
        FilterStainedGlass e;
        e.setSize(r.size);
        e.setRatio(r.ratio);
        EXPECT_FLOAT_EQ(e.borderWidth(), r.width) << r.size << "/" << r.ratio;
        EXPECT_GE(e.size(), 4);
        EXPECT_LE(e.size(), 300);
    }
}

TEST_F(StainedGlassEngine, JitterConvertsBothWays)
{
    struct Row {
        Rgb in;
        int dx, dy;   // seed minus pixel
        Rgb want;
    } rows[] = {
        {{0xFFFF, 0, 0}, 0, 0, {0xFFFF, 0, 0}},
        {{0, 0xFFFF, 0}, 0, 0, {0, 0xFFFF, 0}},
        {{0, 0, 0xFFFF}, 0, 0, {0, 0, 0xFFFF}},
        {{0x8000, 0x8000, 0x8000}, 0, 0, {0x8000, 0x8000, 0x8000}},
        // Grey changes its value (lighter below its seed) and keeps no hue.
        {{0x8000, 0x8000, 0x8000}, 0, -40, {0xA000, 0xA000, 0xA000}},
        // A quarter turn of the sextant from red: a hue of 25 degrees.
        {{0xFFFF, 0, 0}, 40, 0, {0xFFFF, 0x6AAA, 0}},
        {{0, 0, 0}, 0, 40, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        // The pixel stays at (100, 100) and the seed moves around it, with 40 as the cell size.
        // For the hue of 25 degrees, green is 25/60 of 0xFFFF, or 0x6AAA. The tolerance of 1
        // absorbs rounding in the conversion.
        const Rgb got = FilterStainedGlass::jittered(r.in, 100 + r.dx, 100 + r.dy, 100, 100, 40);
        EXPECT_NEAR(got.r, r.want.r, 1) << r.in.r << "," << r.in.g << "," << r.in.b << " by " << r.dx << "," << r.dy;
        EXPECT_NEAR(got.g, r.want.g, 1) << r.in.r << "," << r.in.g << "," << r.in.b << " by " << r.dx << "," << r.dy;
        EXPECT_NEAR(got.b, r.want.b, 1) << r.in.r << "," << r.in.g << "," << r.in.b << " by " << r.dx << "," << r.dy;
    }
}

TEST_F(StainedGlassEngine, WideBordersAreSolidBlack)
{
    // Size 300 at ratio 100 draws lines 75 pixels to each side of a border.
    PlainImage in(600, 20, 3);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 600; ++x)
            in.at(0, x, y) = in.at(1, x, y) = in.at(2, x, y) = 0xFFFF;
    FilterClock::setForTest(3);
    const PlainImage out = renderChecked(in, {}, [] { return makeGlass({300, 100, 0}); }, "wide");
    int black = 0;
    // The picture is white and jitter is off, so a zero in this row can only come from a border.
    // The upper limit makes sure some glass is left.
    for (int x = 0; x < 600; ++x)
        black += out.at(0, x, 10) == 0;
    EXPECT_GT(black, 100);
    EXPECT_LT(black, 600);
}

TEST_F(StainedGlassEngine, OtherLayersAreLeftAlone)
{
    PlainImage grey = randomLayer(30, 20, 1, 4, false, false);
    const PlainImage before = grey;
    FilterClock::setForTest(1);
    renderChecked(grey, {}, [] { return makeGlass({8, 20, 0}); }, "grey");
    expectSame(grey, before, "grey");
}

TEST_F(StainedGlassEngine, ThroughTheFrameworkAsThroughTheKit)
{
    // Bands of 40 rows straddle the 64-row blocks of the layer.
    PlainImage in = randomLayer(150, 170, 3, 12, false, false);
    FilterClock::setForTest(555);
    const PlainImage want = glassReference(in, {}, {40, 20, 1}, 555);
    PlainImage got = in;
    // The filter is handed over with release() because the call takes a raw pointer. The render
    // changes got in place, hence the copy.
    testkit::runThroughFramework(makeGlass({40, 20, 1}).release(), got);
    expectSame(got, want, "framework");
}

} // namespace
} // namespace QV::blocktest
