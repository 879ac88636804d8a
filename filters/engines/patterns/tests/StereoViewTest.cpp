// The stereogram against a plain form written from its rules: depth from
// the row's own colours, the random-dot row with its fix-ups where the
// depth changes, the tiled pattern row with its source steps, the guide
// marks cut at the picture's sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/tiles/CrtRand.h"
#include "filters/engines/blocks/tests/BlockTestKit.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/patterns/FilterStereoView.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/engines/testing/RenderEndings.h"

namespace QV {
namespace {

using blocktest::Area;
using blocktest::expectSame;
using blocktest::renderChecked;
using testkit::PlainImage;

// The fixture sets the clock to this value and the plain form seeds its generator with it, so both
// sides draw the same dots.
constexpr uint32_t kSeconds = 424242;

// The pattern is borrowed and must outlive the Args. Texture 0 ignores it; texture 1 draws nothing
// when it is null or empty.
struct Args {
    int texture, period, ratio;
    bool marks;
    const StereoPattern* pattern;
};

// The weights add up to 256, so 16-bit samples shifted down by 16 give 0 to 255. For white with p
// 80 and k 5 the divisor is 256 / 20 / 1.0 = 12.8, and the depth is 19. At ratios up to 10 the
// depth stays below 0.41 of the period, so a copy in plainStereo reads from the left of the column
// it writes.
int plainDepth(const PlainImage& img, int x, int y, int p, int k)
{
    const unsigned lum = ((76u * img.at(0, x, y) + 151u * img.at(1, x, y) + 29u * img.at(2, x, y)) >> 16) & 0xFF;
    float divisor = 256.0f / (float(p) * 0.25f);
    divisor = divisor / (0.5f + float(k - 1) * 0.125f);
    return int(float(lum) / divisor);
}

// The rows of the area the engine works on (the opaque content within it).
bool workBox(const PlainImage& in, const Area& a, int& l, int& t, int& r, int& b)
{
    // An area whose right edge lies left of its left edge stands for the whole picture. The box is
    // then narrowed to the opaque content, and on false the caller returns the picture as it was.
    l = a.r >= a.l ? a.l : 0, t = a.r >= a.l ? a.t : 0;
    r = a.r >= a.l ? a.r : in.width - 1, b = a.r >= a.l ? a.b : in.height - 1;
    return in.cutToOpaque(l, t, r, b);
}

// Rows are rendered into a buffer of the box's width and copied to the picture last. Each row
// holds its three channels one after another, channel c starting at c * W.
PlainImage plainStereo(const PlainImage& in, const Area& area, const Args& a)
{
    PlainImage out = in;
    int l, t, r, b;
    if (!workBox(in, area, l, t, r, b))
        return out;
    if (a.texture == 1 && (!a.pattern || a.pattern->empty()))
        return out;
    const int W = r - l + 1, H = b - t + 1, P = a.period;
    CrtRand rnd(kSeconds);
    // Thirteen numbers are dropped before the first dot. One stream then serves the rows from top
    // to bottom, so a single draw too many or too few shifts what follows.
    for (int i = 0; i < 13; ++i)
        rnd.next();
    auto dot = [&] { return (rnd.next() & 0x80) ? 255 : 0; };
    std::vector<std::vector<uint16_t>> rows(size_t(H), std::vector<uint16_t>(size_t(3 * W)));
    for (int n = 0; n < H; ++n) {
        const int y = t + n;
        std::vector<int> d(static_cast<size_t>(W));
        for (int x = 0; x < W; ++x)
            d[size_t(x)] = plainDepth(in, l + x, y, P, a.ratio);
        std::vector<uint16_t>& row = rows[size_t(n)];
        if (a.texture == 0) {
            std::vector<int> v(static_cast<size_t>(W));
            // The whole row is filled before a depth is applied, which uses W numbers whatever the
            // picture holds.
            for (int x = 0; x < W; ++x)
                v[size_t(x)] = dot();
            // Starting at P keeps x - P inside the row. With P at or above W the loop does not run
            // and the row stays as filled.
            for (int x = P; x < W; ++x) {
                // With P 80 and depth 19 at x 100, column 81 takes the dot of column 20, so the
                // repeat there is 61 columns instead of 80.
                if (x - d[size_t(x)] >= 0 && x - d[size_t(x)] < W)
                    v[size_t(x - d[size_t(x)])] = v[size_t(x - P)];
                // Where the depth falls from 5 to 3, neighbouring columns write to x - 5 and x -
                // 2, and the two columns skipped between them get new dots. Where it rises, the
                // new dots land on columns that later copies can overwrite, yet they still use up
                // numbers.
                if (x < W - 1 && d[size_t(x)] != d[size_t(x + 1)])
                    for (int j = 1; j <= std::abs(d[size_t(x)] - d[size_t(x + 1)]); ++j) {
                        const int at = x + j - d[size_t(x)];
                        // The range is tested before the draw, so a column outside the row takes
                        // no number from the stream.
                        if (at >= 0 && at < W)
                            v[size_t(at)] = dot();
                    }
            }
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < W; ++x)
                    row[size_t(c * W + x)] = uint16_t(v[size_t(x)] * 257);
        } else {
            const StereoPattern& p = *a.pattern;
            for (int c = 0; c < 3; ++c) {
                std::vector<uint16_t> v(static_cast<size_t>(W));
                for (int x = 0; x < W; ++x) {
                    // Columns of a period beyond the pattern's width stay 0: a pattern 20 wide at
                    // period 30 leaves ten black columns. A wider pattern is cut at the period.
                    // Rows count from the top of the box, not of the picture.
                    if (x % P >= p.width)
                        continue;
                    const StereoPattern::Pixel& q = p.at(x % P, n % p.height);
                    v[size_t(x)] = c == 0 ? q.r : c == 1 ? q.g : q.b;
                }
                auto get = [&](int i) { return i >= 0 && i < W ? v[size_t(i)] : uint16_t(0); };
                for (int x = P; x < W; ++x) {
                    if (x - d[size_t(x)] >= 0 && x - d[size_t(x)] < W)
                        v[size_t(x - d[size_t(x)])] = get(x - P);
                    if (x < W - 1 && d[size_t(x)] != d[size_t(x + 1)]) {
                        // The source starts on the column being written and then moves by 1 and 2
                        // in turn, so source offsets 0, 1, 3, 4, 6 feed target offsets 0, 1, 2, 3,
                        // 4. A source is thus never left of its target, and this loop has not
                        // overwritten it before it is read.
                        int s = x - d[size_t(x)] + 1;
                        for (int j = 1; j <= std::abs(d[size_t(x)] - d[size_t(x + 1)]); ++j) {
                            const int at = x + j - d[size_t(x)];
                            if (at >= 0 && at < W)
                                v[size_t(at)] = get(s);
                            s += j % 2 == 1 ? 1 : 2;
                        }
                    }
                }
                std::copy(v.begin(), v.end(), row.begin() + c * W);
            }
        }
    }
    if (a.marks) {
        // With W 97 and P 30 the marks start at columns 33 and 63, one period apart. With W 24 the
        // first starts at -3 and loses its left edge, and the second, at 27, falls outside. With H
        // 20 the rows stop at 19, before the lower white edge at row 25.
        const int m = H * 50 / 100, c0 = W / 2 - P / 2;
        for (int n = m; n < m + 16 && n < H; ++n)
            for (int start : {c0, c0 + P})
                for (int i = 0; i < 16; ++i) {
                    const int x = start + i;
                    if (x < 0 || x >= W)
                        continue;
                    const bool white = n == m || n == m + 15 || i == 0 || i == 15;
                    for (int c = 0; c < 3; ++c)
                        rows[size_t(n)][size_t(c * W + x)] = white ? 0xFFFF : 0;
                }
    }
    for (int n = 0; n < H; ++n)
        for (int x = 0; x < W; ++x) {
            const int px = l + x, py = t + n;
            // Transparent or uncovered pixels inside the box keep their colour, although the row
            // was computed straight through them and used numbers for them. Coverage above zero
            // takes the whole new value, without blending.
            if (in.coverageAt(px, py) == 0 || in.opacity[size_t(py) * in.width + px] == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out.at(c, px, py) = rows[size_t(n)][size_t(c * W + x)];
        }
    return out;
}

StereoPattern makePattern(int w, int h, uint32_t seed)
{
    StereoPattern p;
    p.width = w, p.height = h;
    CrtRand rnd(seed);
    p.pixels.resize(size_t(w) * h);
    for (auto& px : p.pixels) {
        // Multiplying by 257 spreads a byte over the full 16-bit range, so 0xFF becomes 0xFFFF.
        px.r = uint16_t((rnd.next() & 0xFF) * 257);
        px.g = uint16_t((rnd.next() & 0xFF) * 257);
        px.b = uint16_t((rnd.next() & 0xFF) * 257);
    }
    return p;
}

PlainImage smoothLayer(int w, int h, uint32_t seed, bool holes, bool selected)
{
    // Smooth depths with steps, so the fix-ups at depth changes run.
    PlainImage img = blocktest::randomLayer(w, h, 3, seed, holes, selected);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The value holds for seven columns, then steps by 0x1F00, and falls from eight steps
            // back to none. The largest sample is 0xF800 + 0xFF + 0x600 = 0xFEFF, so no channel
            // wraps.
            const uint16_t v = uint16_t(((x / 7 + y / 5) % 9) * 0x1F00 + (seed & 0xFF));
            for (int c = 0; c < 3; ++c)
                img.at(c, x, y) = uint16_t(v + c * 0x300);
        }
    return img;
}

// The engine gets its own copy of the pattern, so it does not depend on the caller's. Null stays
// null, which lets the test without a pattern reach that case.
std::unique_ptr<FilterStereoviewWithData> engineFor(const Args& a)
{
    std::shared_ptr<const StereoPattern> p;
    if (a.pattern)
        p = std::make_shared<StereoPattern>(*a.pattern);
    return std::make_unique<FilterStereoviewWithData>(a.texture, a.period, a.ratio, a.marks, p);
}

// The expected dots depend on the clock, so it is fixed before each test and released afterwards
// to keep the fixed time out of other tests in the process.
class StereoView : public ::testing::Test {
protected:
    void SetUp() override { FilterClock::setForTest(kSeconds); }
    void TearDown() override { FilterClock::clearForTest(); }
};

TEST_F(StereoView, DepthFollowsTheDivisor)
{
    // Depths are cut, not rounded: 255 / 12.8 is 19.9 and gives 19. In the last case the
    // brightness is 128 and the divisor about 21.0, which gives 6.
    struct Case {
        uint16_t r, g, b;
        int p, k, depth;
    } cases[] = {
        {0, 0, 0, 80, 5, 0},
        {0xFFFF, 0xFFFF, 0xFFFF, 80, 5, 19},     // 255 / 12.8
        {0xFFFF, 0xFFFF, 0xFFFF, 80, 1, 9},      // half the range at ratio 1
        {0xFFFF, 0xFFFF, 0xFFFF, 400, 10, 161},
        {0xFFFF, 0, 0, 80, 5, 5},                // 76 / 12.8
        {0x8000, 0x8000, 0x8000, 30, 10, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterStereoView::depthOf(c.r, c.g, c.b, c.p, c.k), c.depth)
            << c.r << "," << c.g << "," << c.b << " p " << c.p << " k " << c.k;
}

TEST_F(StereoView, EqualsItsPlainForm)
{
    // One pattern is narrower than the periods tested, one at least as wide as the longest, and
    // one has more rows than the layers.
    const StereoPattern narrow = makePattern(20, 7, 3), wide = makePattern(130, 9, 4), tall = makePattern(40, 200, 5);
    struct LayerCase {
        int w, h;
        bool holes, selected;
        Area area;
    } layers[] = {
        {97, 41, false, false, {}},
        {97, 41, true, true, {}},
        {120, 33, true, false, {6, 4, 110, 30}},
        {24, 20, false, false, {}},   // narrower than the guide marks
    };
    const StereoPattern* patterns[] = {&narrow, &wide, &tall};
    int n = 0;
    // These loops make 128 runs. Periods 97 and 130 also reach the case without copying on the
    // layers 97 wide, where the row is left as first filled.
    for (const LayerCase& l : layers)
        for (int texture : {0, 1})
            for (int period : {30, 45, 97, 130})
                for (int ratio : {1, 10})
                    for (bool marks : {false, true}) {
                        // The counter moves only for texture 1, so the three patterns take turns
                        // over the runs that use one.
                        const Args a{texture, period, ratio, marks, texture ? patterns[n++ % 3] : nullptr};
                        const PlainImage in = smoothLayer(l.w, l.h, uint32_t(period * 3 + ratio), l.holes, l.selected);
                        const std::string what = std::to_string(l.w) + "x" + std::to_string(l.h) + " texture " +
                                                 std::to_string(texture) + " period " + std::to_string(period) +
                                                 " ratio " + std::to_string(ratio) + " marks " +
                                                 std::to_string(marks) +
                                                 (a.pattern ? " pattern " + std::to_string(a.pattern->width) + "x" +
                                                                  std::to_string(a.pattern->height)
                                                            : "");
                        const PlainImage got = renderChecked(in, l.area, [&] { return engineFor(a); }, what);
                        expectSame(got, plainStereo(in, l.area, a), what);
                    }
}

// Depth 0 everywhere means no fix-ups, and each column from 50 on copies the one 50 to its left.
// The pattern is 60 wide, so it is cut to the period first. Marks stay off because they would
// break the repeat.
TEST_F(StereoView, ABlackPictureRepeatsEveryPeriod)
{
    PlainImage in(150, 12, 3);
    for (int texture : {0, 1}) {
        const StereoPattern pat = makePattern(60, 5, 9);
        const Args a{texture, 50, 5, false, texture ? &pat : nullptr};
        const PlainImage got = renderChecked(in, Area{}, [&] { return engineFor(a); }, "black");
        for (int y = 0; y < in.height; ++y)
            for (int x = 50; x < in.width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(got.at(c, x, y), got.at(c, x - 50, y)) << "texture " << texture << " at " << x << "," << y;
    }
}

// With the copying loop skipped, each row uses exactly 40 numbers, so the test can read the stream
// straight through. Ratio 10 and random colours show that depth then has no effect. This relies on
// the box being the whole picture.
TEST_F(StereoView, APeriodAtOrBeyondTheWidthLeavesPureNoise)
{
    PlainImage in(40, 6, 3);
    in.fillRandom(11, false);
    const Args a{0, 40, 10, false, nullptr};
    const PlainImage got = renderChecked(in, Area{}, [&] { return engineFor(a); }, "period = width");
    CrtRand rnd(kSeconds);
    for (int i = 0; i < 13; ++i)
        rnd.next();
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const uint16_t want = (rnd.next() & 0x80) ? 0xFFFF : 0;
            ASSERT_EQ(got.at(0, x, y), want) << x << "," << y;
        }
}

// Periods are held to 30..400 and ratios to 1..10. The run afterwards shows that the held values
// also work on a picture 35 wide, both with five columns to copy and with a period far beyond the
// width.
TEST_F(StereoView, OutOfRangeValuesAreBroughtIn)
{
    struct Case {
        int period, ratio, wantPeriod, wantRatio;
    } cases[] = {{0, 0, 30, 1}, {-5, -3, 30, 1}, {1 << 30, 99, 400, 10}, {80, 5, 80, 5}};
    for (const Case& c : cases) {
        FilterStereoviewWithData e(0, c.period, c.ratio, false, nullptr);
        EXPECT_EQ(e.period, c.wantPeriod);
        EXPECT_EQ(e.ratio, c.wantRatio);
        PlainImage in(35, 5, 3);
        in.fillRandom(2, false);
        testkit::BandRun run;
        EXPECT_TRUE(testkit::runBands(e, in, run));
    }
}

TEST_F(StereoView, WithoutAPatternNothingIsDrawn)
{
    PlainImage in(50, 10, 3);
    in.fillRandom(5, false);
    const StereoPattern empty;
    // Null and empty patterns must behave alike. Marks are on, to show that even they are not
    // drawn.
    for (const StereoPattern* p : {static_cast<const StereoPattern*>(nullptr), &empty}) {
        const Args a{1, 30, 5, true, p};
        const PlainImage got = renderChecked(in, Area{}, [&] { return engineFor(a); }, "no pattern");
        EXPECT_TRUE(got == in);
        // A second engine is asked directly: once margins has run, it must report itself as not
        // enabled.
        auto e = engineFor(a);
        int t, b, l, r, lines, merge;
        e->margins(t, b, l, r, lines, merge);
        EXPECT_FALSE(e->enabled());
    }
}

TEST_F(StereoView, AGreyLayerIsRefused)
{
    // A single channel cannot supply the three colours that depth is computed from, so the run
    // must fail.
    PlainImage in(40, 5, 1);
    FilterStereoviewWithData e(0, 30, 5, false, nullptr);
    testkit::BandRun run;
    EXPECT_FALSE(testkit::runBands(e, in, run));
}

// Both textures run with marks on and the highest ratio, so the dot, pattern and mark steps all
// lie on the path that is cut short. The picture engines share one pattern, which the lambda keeps
// alive.
TEST_F(StereoView, EndingEarlyLeavesTheLayer)
{
    PlainImage base(70, 150, 3);
    base.fillRandom(47, true);
    base.select(5, 9, 60, 140, 0x9000);
    auto pattern = std::make_shared<const StereoPattern>(makePattern(31, 9, 6));
    const testkit::MakeEngine dots = [] { return new FilterStereoviewWithData(0, 30, 10, true, nullptr); };
    const testkit::MakeEngine picture = [pattern] { return new FilterStereoviewWithData(1, 30, 10, true, pattern); };
    testkit::expectOutOfMemoryLeavesTheImage("random dots", dots, base);
    testkit::expectOutOfMemoryLeavesTheImage("picture", picture, base);
    testkit::expectStopLeavesTheImage("random dots", dots, base);
    testkit::expectStopLeavesTheImage("picture", picture, base);
}

} // namespace
} // namespace QV
