// Wind and light and shadow against plain references written one pixel at
// a time, through the band driver with both poison values.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "ArtisticCases.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/engines/testing/RenderEndings.h"

namespace QV::wind_shadow_test {
namespace {

using artistic_test::againstReference;
using artistic_test::Area;
using testkit::BandRun;
using testkit::PlainImage;

// --- wind ---

struct Display {
    // The colours and the channels pair up by index. plainLuma stops at the shorter of the two
    // lists.
    std::vector<Color16> colours;
    // With 0 the channels combine as a screen, with 1 as a product. Any other value leaves the
    // first channel's share alone, because neither branch in plainLuma touches the sums after it.
    int mode = 0;
};

Display rgb() { return {{Color16(0xFFFF, 0, 0, 0xFFFF), Color16(0, 0xFFFF, 0, 0xFFFF), Color16(0, 0, 0xFFFF, 0xFFFF)}, 0}; }

// Scales each channel's display colour by the channel's value, folds the results together in
// channel order and weighs the three sums into one luma. windReference compares two of these to
// find where a streak starts.
uint32_t plainLuma(const Area& a, int x, int y, const Display& d)
{
    // A layer with two channels and a list of one colour is judged by its first channel only.
    const int n = std::min<int>(int(a.src.size()), int(d.colours.size()));
    uint32_t acc[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const uint32_t v = a.s(i, x, y);
        // Adding v >> 15 turns 65535 into 65536, so a full value returns the colour itself after
        // the shift. The largest product, 65535 * 65536, still fits 32 bits.
        const uint32_t c[3] = {d.colours[size_t(i)].r * (v + (v >> 15)) >> 16,
                               d.colours[size_t(i)].g * (v + (v >> 15)) >> 16,
                               d.colours[size_t(i)].b * (v + (v >> 15)) >> 16};
        for (int k = 0; k < 3; ++k) {
            // The first channel sets the sums. Starting from the zeros instead would make every
            // product in mode 1 zero.
            if (i == 0)
                acc[k] = c[k];
            else if (d.mode == 0)
                acc[k] = 65535 - (((65535 - c[k]) + ((65535 - c[k]) >> 15)) * (65535 - acc[k]) >> 16);
            else if (d.mode == 1)
                acc[k] = (c[k] + (c[k] >> 15)) * acc[k] >> 16;
        }
    }
    // The weights add up to 256, so three equal sums come back unchanged: (76 + 151 + 29) * 65535
    // >> 8 is 65535.
    return (76 * acc[0] + 151 * acc[1] + 29 * acc[2]) >> 8;
}

// Record direction 0 left, 1 up, 2 right, 3 down.
void windReference(PlainImage& img, int l, int t, int r, int b, int recordDirection, int strength, const Display& d)
{
    Area a(img, l, t, r, b);
    // The longest streak grows with the longer side: strength 60 on 40 x 12 gives 60 * 20 / 100 =
    // 12. Strength 20 on 8 x 8 gives 80 / 100 = 0, which is raised to 1 because L is a divisor
    // below.
    int L = strength * (std::max(a.W, a.H) / 2) / 100;
    if (L == 0)
        L = 1;
    const bool rows = recordDirection == 0 || recordDirection == 2;
    // Left and up walk each line from its far end towards 0, so a streak always runs the way the
    // walk goes.
    const int s = recordDirection <= 1 ? -1 : 1;
    // One generator serves the whole area and is drawn from only when a streak starts. The order
    // of the lines and of the starts therefore decides every length after the first.
    CrtRand rnd;
    const int lines = rows ? a.H : a.W, len = rows ? a.W : a.H;
    for (int line = 0; line < lines; ++line) {
        auto xy = [&](int c, int& x, int& y) { x = rows ? c : line, y = rows ? line : c; };
        // The loop has no step of its own. The body moves one position on when nothing starts and
        // n positions after a streak, so the pixels a streak covers cannot start another.
        for (int c = s > 0 ? 0 : len - 1; c >= 0 && c < len;) {
            int x, y, qx, qy;
            xy(c, x, y);
            const uint32_t m = a.srcMask[size_t(y) * a.W + x];
            // Only covered interior positions can start a streak, which also keeps c + s inside
            // the line for the comparison below. Lines of one or two pixels have no such position.
            if (m == 0 || c == 0 || c >= len - 1) {
                c += s;
                continue;
            }
            xy(c + s, qx, qy);
            // Both lumas and both opacities compare the pixel with the next one in the walking
            // direction, so a rise in brightness along the walk starts nothing.
            const uint32_t lp = plainLuma(a, x, y, d), lq = plainLuma(a, qx, qy, d);
            const uint32_t mq = a.srcMask[size_t(qy) * a.W + qx];
            // The lumas are unsigned, so lp > lq has to be tested before the difference or a
            // darker start would wrap to a huge number. The second way in needs an opacity below
            // 40000 that drops towards the next pixel.
            if (!((lp > lq && lp - lq > 2048) || (m < 40000 && m > mq))) {
                c += s;
                continue;
            }
            // Lengths run from 2 to L + 1. With L = 4 that is 2 to 5 pixels, the start included.
            const int n = rnd.next() % L + 2;
            // The length is drawn before the line's end is considered and the streak is cut here,
            // so a cut streak still uses exactly one number.
            for (int k = 0; k < n && c + k * s >= 0 && c + k * s < len; ++k) {
                int vx, vy;
                xy(c + k * s, vx, vy);
                // The fade starts at 0, which rewrites the start with its own value, and ends at
                // (n - 1) / n. With n = 2 the second pixel is an even mix of the start and what
                // lies under it.
                const float tt = float(k) / float(n);
                const uint32_t mv = a.srcMask[size_t(vy) * a.W + vx];
                for (size_t ch = 0; ch < a.src.size(); ++ch) {
                    // The start's value comes from the first pixel of the streak for every k. Only
                    // the value underneath moves along.
                    const float start = a.s(int(ch), x, y), under = a.s(int(ch), vx, vy);
                    // A pixel with zero opacity has no colour worth mixing, so it takes the
                    // start's colour in full and only its opacity fades.
                    a.put(int(ch), vx, vy, mv == 0 ? uint16_t(start) : uint16_t(start * (1 - tt) + under * tt));
                }
                // The opacity fades from the start's to the pixel's own: m = 30000 over mv = 0
                // with n = 2 leaves 15000 on the second pixel.
                a.dstMask[size_t(vy) * a.W + vx] = uint16_t(float(mv) * tt + (1 - tt) * float(m));
            }
            // This moves by the full n even when the streak was cut, which ends the loop for that
            // line.
            c += n * s;
        }
    }
    a.writeBack(img);
}

// Turns a record direction into the engine's constructor code: left is 2, up 0, right 3 and down
// 1. Tests below that pass code 3 directly compare with record direction 2 for this reason.
constexpr int kWindCode[4] = {2, 0, 3, 1};

TEST(WindEngine, EqualsThePlainReference)
{
    struct P {
        int direction, strength;
    };
    for (P p : {P{0, 20}, P{1, 100}, P{2, 1}, P{3, 55}, P{0, 100}, P{3, 8}}) {
        SCOPED_TRACE(testing::Message() << p.direction << " " << p.strength);
        againstReference(
            [p] {
                auto* e = new FilterWindWithData(kWindCode[p.direction], p.strength);
                return e;
            },
            [p](PlainImage& img, int l, int t, int r, int b) {
                Display d = rgb();
                // A one-channel layer needs a one-colour list, since with rgb() its luma would
                // count as red only and steps would shrink to 76 / 256.
                if (img.channels == 1)
                    d.colours = {Color16(0xFFFF)};
                windReference(img, l, t, r, b, p.direction, p.strength, d);
            });
    }
}

// A two-channel layer's lumas come through its own list, in both modes.
TEST(WindEngine, DisplayColoursOfTheChannelList)
{
    struct Row {
        std::vector<Color16> colours;
        int mode;
        uint16_t v0, v1;
        uint32_t luma;
    };
    const Color16 cyan(0, 0xFFFF, 0xFFFF, 0xFFFF), magenta(0xFFFF, 0, 0xFFFF, 0xFFFF);
    // The expected lumas are worked out by hand. At full values cyan and magenta screen to white,
    // while their product keeps blue alone, hence 29 * 65535 >> 8. Mode 7 leaves cyan by itself,
    // the same luma as the list that holds only cyan.
    const Row rows[] = {
        {{Color16(0xFFFF)}, 0, 0x8000, 0, (76u * 0x8000 + 151u * 0x8000 + 29u * 0x8000) >> 8},
        {{cyan, magenta}, 0, 0xFFFF, 0xFFFF, (76u * 65535 + 151u * 65535 + 29u * 65535) >> 8},
        {{cyan, magenta}, 1, 0xFFFF, 0xFFFF, (29u * 65535) >> 8},
        {{cyan, magenta}, 1, 0xFFFF, 0, 0},
        {{cyan, magenta}, 7, 0xFFFF, 0xFFFF, (151u * 65535 + 29u * 65535) >> 8},
        {{cyan}, 0, 0xFFFF, 0xFFFF, (151u * 65535 + 29u * 65535) >> 8},
    };
    for (const Row& row : rows) {
        const uint16_t v[2] = {row.v0, row.v1};
        EXPECT_EQ(FilterWind::lumaOf(v, 2, row.colours, row.mode), row.luma) << row.mode;
    }
    // Through the engine: a two-channel layer streaks by its own lumas.
    PlainImage img(40, 12, 3);
    img.fillRandom(21, false);
    // The planes and the channel count have to shrink together, because windReference loops over
    // the source planes while other code goes by the count.
    img.planes.resize(2);
    img.channels = 2;
    PlainImage expected = img;
    FilterWindWithData e(3, 60);
    // The colours and the mode must be set before the render, and the reference gets the same
    // pair.
    e.setDisplayColours({cyan, magenta}, 1);
    BandRun run;
    ASSERT_TRUE(runBands(e, img, run));
    windReference(expected, 0, 0, 39, 11, 2, 60, Display{{cyan, magenta}, 1});
    EXPECT_TRUE(img == expected);
}

// Three equal planes make the luma follow the value directly, so the tests can state luma steps as
// plain value steps.
PlainImage flat(int w, int h, uint16_t value, uint16_t opacity)
{
    PlainImage img(w, h, 3);
    for (auto& p : img.planes)
        std::fill(p.begin(), p.end(), value);
    std::fill(img.opacity.begin(), img.opacity.end(), opacity);
    return img;
}

TEST(WindEngine, Edges)
{
    // A uniform opaque layer gets nothing, whatever the direction.
    for (int code = 0; code < 4; ++code) {
        // Neighbouring lumas are equal and the opacity is above 40000, so neither condition for a
        // start can hold.
        PlainImage img = flat(30, 20, 30000, 0xFFFF);
        const PlainImage before = img;
        FilterWindWithData e(code, 100);
        BandRun run;
        runBands(e, img, run);
        EXPECT_TRUE(img == before) << code;
    }
    // A luma step of exactly 2048 starts nothing, one more starts a streak
    // running right (code 3) from the bright pixel.
    for (uint16_t step : {uint16_t(2048), uint16_t(2049)}) {
        PlainImage img = flat(20, 1, 10000, 0xFFFF);
        for (int c = 0; c < 3; ++c)
            img.at(c, 5, 0) = uint16_t(10000 + step);
        const PlainImage before = img;
        FilterWindWithData e(3, 100);
        BandRun run;
        runBands(e, img, run);
        // Pixel 6 is the first that can show a streak, as the start at 5 only gets its own value
        // back. At least half of the step survives there, since a streak has two or more pixels.
        EXPECT_EQ(img.at(0, 6, 0) != 10000, step == 2049) << step;
        EXPECT_EQ(img == before, step == 2048);
    }
    // The first and last position of a line never start one.
    {
        PlainImage img = flat(10, 1, 0, 0xFFFF);
        for (int c = 0; c < 3; ++c)
            img.at(c, 0, 0) = img.at(c, 9, 0) = 65535;
        const PlainImage before = img;
        // These codes are left and right. Walking right from 0 and left from 9 would both meet a
        // drop of 65535, so only the rule about the line's ends prevents a streak.
        for (int code : {2, 3}) {
            PlainImage copy = img;
            FilterWindWithData e(code, 100);
            BandRun run;
            runBands(e, copy, run);
            EXPECT_TRUE(copy == before) << code;
        }
    }
    // A soft edge of the opacity starts a streak without a luma step; over
    // transparent pixels it paints the start's values, fading out.
    {
        // The colour is the same everywhere and the opacity falls from 30000 to 0 after pixel 4,
        // which leaves the opacity condition as the only way to start.
        PlainImage img = flat(12, 1, 20000, 0);
        for (int x = 0; x <= 4; ++x)
            img.opacity[size_t(x)] = 30000;
        FilterWindWithData e(3, 100);
        BandRun run;
        runBands(e, img, run);
        EXPECT_EQ(img.at(0, 4, 0), 20000);
        // Here L is 6, so n lies between 2 and 7 and the faded opacity between 15000 and about
        // 25714, strictly inside both bounds.
        EXPECT_GT(img.opacity[5], 0);
        EXPECT_LT(img.opacity[5], 30000);
    }
    // Small areas take a bound of 1 instead of a remainder by zero: streaks
    // of two pixels.
    for (auto [w, h] : {std::pair{8, 8}, std::pair{1, 1}, std::pair{1, 30}, std::pair{3, 2}}) {
        PlainImage img(w, h, 3);
        img.fillRandom(uint32_t(w * 100 + h), true);
        PlainImage expected = img;
        FilterWindWithData e(3, 20);
        BandRun run;
        // The 1 x 1 and 1 x 30 areas have rows of a single pixel, so nothing can start there and
        // the render must still succeed.
        EXPECT_TRUE(runBands(e, img, run));
        windReference(expected, 0, 0, w - 1, h - 1, 2, 20, rgb());
        EXPECT_TRUE(img == expected) << w << "x" << h;
    }
    // A streak cut at the end of its line; no direction code, no change.
    {
        // The bright pixel sits at the last position that may start a streak. Only one pixel
        // follows it, so any length above 2 is cut.
        PlainImage img = flat(6, 1, 0, 0xFFFF);
        for (int c = 0; c < 3; ++c)
            img.at(c, 4, 0) = 65535;
        PlainImage expected = img;
        FilterWindWithData e(3, 100);
        BandRun run;
        runBands(e, img, run);
        windReference(expected, 0, 0, 5, 0, 2, 100, rgb());
        EXPECT_TRUE(img == expected);
        EXPECT_EQ(img.at(0, 5, 0) != 0, true);
        PlainImage none = flat(6, 1, 0, 0xFFFF);
        // One bright channel is enough for a luma step of 19455, so a valid direction would have
        // changed this row.
        none.at(0, 3, 0) = 65535;
        const PlainImage before = none;
        FilterWindWithData bad(7, 100);
        runBands(bad, none, run);
        EXPECT_TRUE(none == before);
    }
    // Strength is held to 1..100.
    EXPECT_EQ(FilterWindWithData(0, 0).strength, 1);
    EXPECT_EQ(FilterWindWithData(0, 500).strength, 100);
    EXPECT_EQ(FilterWindWithData(0, INT_MIN).strength, 1);
}

// --- light and shadow ---

constexpr int kLightCode[4] = {0, 1, 3, 2};

// Rebuilds the bevel band by band: a map of inverted coverage with 32 cells of margin on each side
// is blurred across and then down, and a seven-point difference on it becomes one offset for all
// channels of a pixel.
void lightReference(PlainImage& img, int l, int t, int r, int b, int recordDirection, int height, int strength)
{
    if (img.channels != 1 && img.channels != 3)
        return;
    height = std::clamp(height, 1, 10);
    strength = std::clamp(strength, 1, 100);
    const int gain = int(double(strength) * 131070 * double(0.01f) + 8192);
    const int w = r - l + 1, h = b - t + 1;
    // The map's width is the band plus both margins, rounded up to a multiple of 4: w = 20 gives
    // 84 and w = 1 gives 68.
    const int W = (w + 64 + 3) / 4 * 4;
    auto cov = [&](int x, int y) -> int {
        if (x < l || x > r || y < t || y > b)
            return 0;
        return img.coverageAt(x, y);
    };
    const int rad = 2 * height;
    std::vector<int> wt(size_t(2 * rad + 1));
    // The two outermost weights on each side are forced to 0, so height 1 keeps only the centre
    // weight and its blur changes nothing. The centre is always 8, which keeps the total from
    // being zero.
    const double sigma = (rad + 1) / 3.0;
    int total = 0;
    for (int k = -rad; k <= rad; ++k) {
        const int i = std::abs(k);
        wt[size_t(k + rad)] = i > rad - 2 ? 0 : int(8 * std::exp(-double(i * i) / (2 * sigma * sigma)) + 0.001);
        total += wt[size_t(k + rad)];
    }
    // Column 0 moves the centre point away from the pixel and columns 1 to 6 are neighbours
    // relative to that centre, not to the pixel.
    const int dx[4][7] = {{-1, 1, 2, 0, 0, 2, 1}, {1, -1, -2, -1, -2, 0, 0}, {1, -2, 0, -1, -2, -1, 0},
                          {-1, 2, 1, 2, 1, 0, 0}};
    const int dy[4][7] = {{-1, 1, 2, 1, 2, 0, 0}, {-1, 0, 0, 1, 2, 1, 2}, {1, -2, -2, 0, 0, -1, -1},
                          {1, 0, 0, -2, -1, -2, -1}};
    const PlainImage src = img;
    for (int band = 0; band < h; band += 32) {
        std::vector<int> map(size_t(W) * 96), across(size_t(W) * 96);
        // A wholly selected cell is 0 and an unselected one 255. The columns added by rounding the
        // width count as unselected.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < W; ++x)
                map[size_t(y) * W + x] = x >= w + 64 ? 255 : 255 - (cov(l + x - 32, t + band + y - 32) >> 8);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < W; ++x) {
                int sum = 0;
                for (int k = -rad; k <= rad; ++k)
                    sum += wt[size_t(k + rad)] * (x + k < 0 || x + k >= W ? 255 : map[size_t(y) * W + x + k]);
                // Each pass truncates its division, so swapping the two passes could change
                // results by small amounts.
                across[size_t(y) * W + x] = sum / total;
            }
        // The blur reaches at most 18 cells with a nonzero weight and the difference at most 3
        // more, well within the 32 of margin. Results therefore do not depend on where the bands
        // are cut.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < W; ++x) {
                int sum = 0;
                for (int k = -rad; k <= rad; ++k)
                    sum += wt[size_t(k + rad)] * (y + k < 0 || y + k >= 96 ? 255 : across[size_t(y + k) * W + x]);
                map[size_t(y) * W + x] = sum / total;
            }
        for (int i = 0; i < 32 && band + i < h; ++i)
            for (int j = 0; j < w; ++j) {
                const int X = l + j, Y = t + band + i;
                // The merge keeps the colour of a transparent pixel.
                if (img.coverageAt(X, Y) == 0 || img.opacity[size_t(Y) * img.width + X] == 0)
                    continue;
                const int rx = j + 32 + dx[recordDirection][0], ry = i + 32 + dy[recordDirection][0];
                // The six neighbours balance the centre's factor of 6, so an even map gives 0. A
                // centre less selected than its neighbours gives a positive value, which
                // brightens.
                int f = 6 * map[size_t(ry) * W + rx];
                for (int k = 1; k < 7; ++k)
                    f -= map[size_t(ry + dy[recordDirection][k]) * W + rx + dx[recordDirection][k]];
                if (f == 0)
                    continue;
                // The divisor falls as the height grows, from 637.5 at height 3 to 191.25 at
                // height 10. Heights 1 and 2 share 1530, the largest possible f, so their offset
                // never exceeds the gain.
                const float x = height >= 3 ? 255.0f / (float(height) * 0.8f) * 6.0f : 1530.0f;
                const int delta = int(float(f * gain) / x);
                for (int c = 0; c < img.channels; ++c) {
                    int v = src.at(c, X, Y) + delta;
                    // The offset has the sign of f or is zero, so only one end of the range can be
                    // passed.
                    v = f < 0 ? std::max(v, 0) : std::min(v, 65535);
                    img.at(c, X, Y) = uint16_t(v);
                }
            }
    }
}

TEST(LightAndShadowEngine, EqualsThePlainReference)
{
    struct P {
        int direction, height, strength;
    };
    // The last two rows go outside the ranges on purpose: the reference holds INT_MIN to height 1,
    // INT_MAX to strength 100 and strength 0 to 1, and the engine has to agree.
    for (P p : {P{0, 5, 50}, P{1, 1, 100}, P{2, 10, 1}, P{3, 3, 77}, P{0, INT_MIN, INT_MAX}, P{2, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << p.direction << " " << p.height << " " << p.strength);
        againstReference(
            [p] { return new FilterLightAndShadowWithData(p.height, kLightCode[p.direction], p.strength); },
            [p](PlainImage& img, int l, int t, int r, int b) {
                lightReference(img, l, t, r, b, p.direction, p.height, p.strength);
            });
    }
}

TEST(LightAndShadowEngine, Edges)
{
    // Weights of height 5 and height 1; gains in single precision.
    int weights[11];
    // The argument is the blur radius, twice the height, and the weights come out from the centre
    // outwards, radius + 1 of them.
    FilterLightAndShadow::blurWeights(10, weights);
    EXPECT_EQ(std::vector<int>(weights, weights + 11), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
    FilterLightAndShadow::blurWeights(2, weights);
    EXPECT_EQ(std::vector<int>(weights, weights + 3), (std::vector<int>{8, 0, 0}));
    // The single-precision 0.01 lies slightly below 0.01, so 73727 in exact arithmetic becomes
    // 73726 after truncation.
    EXPECT_EQ(FilterLightAndShadow::gainFor(50), 73726);
    EXPECT_EQ(FilterLightAndShadow::gainFor(1), 9502);

    // A band whose selection and margins are wholly selected is unchanged:
    // the map is 0 everywhere.
    {
        const int w = 20, stride = w + 64, rows = 32 + 96;
        std::vector<uint16_t> coverage(size_t(stride) * rows, 0xFFFF), plane(size_t(stride) * rows);
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = uint16_t(i * 37);
        std::vector<uint16_t> out = plane;
        // The pointers are moved 32 rows and 32 columns in, so that negative offsets land in the
        // margins of the same buffer.
        uint16_t* src[1] = {plane.data() + 32 * stride + 32};
        uint16_t* dst[1] = {out.data() + 32 * stride + 32};
        std::vector<uint8_t> flags(size_t(w), 1);
        Rect rect;
        rect.set(0, 0, w - 1, 63, false);
        for (int code = 0; code < 4; ++code) {
            FilterLightAndShadowWithData e(10, code, 100);
            EXPECT_TRUE(e.processBuffer(nullptr, rect, stride, w, Point(0, 0), coverage.data() + 32 * stride + 32, 1,
                                        src, nullptr, dst, nullptr, flags.data()));
            EXPECT_EQ(out, plane) << code;
        }
    }
    // 2- and 4-channel layers are unchanged; pixels outside the selection
    // never change.
    for (int channels : {2, 4}) {
        PlainImage img(30, 30, channels);
        img.fillRandom(uint32_t(channels), false);
        img.select(5, 5, 20, 20);
        const PlainImage before = img;
        FilterLightAndShadowWithData e(3, 0, 100);
        BandRun run;
        runBands(e, img, run);
        EXPECT_TRUE(img == before) << channels;
    }
    // Light from each corner brightens the sides facing it and darkens
    // the others, inside a selected square on grey.
    struct Side {
        int code;
        int brightX, brightY, darkX, darkY;
    };
    for (Side s : {Side{0, 10, 10, 29, 29}, Side{1, 29, 10, 10, 29}, Side{3, 29, 29, 10, 10},
                   Side{2, 10, 29, 29, 10}}) {
        PlainImage img = flat(40, 40, 30000, 0xFFFF);
        img.select(10, 10, 29, 29);
        FilterLightAndShadowWithData e(1, s.code, 100);
        BandRun run;
        runBands(e, img, run);
        // For code 0 the pixel at 10, 10 gets f = 1530 - 4 * 255 = 510 and an offset of about
        // 46420, which is held at 65535. The opposite corner gets f = -765 and ends at 0.
        EXPECT_GT(img.at(0, s.brightX, s.brightY), 30000) << s.code;
        EXPECT_LT(img.at(0, s.darkX, s.darkY), 30000) << s.code;
        EXPECT_EQ(img.at(0, 5, 5), 30000);
        EXPECT_EQ(img.at(0, 35, 35), 30000);
        // The centre lies beyond reach of the edges.
        EXPECT_EQ(img.at(0, 20, 20), 30000);
    }
}

// Widths of every remainder modulo 4: the map never reads past the
// driver's margins (the guards hold poison).
TEST(LightAndShadowEngine, MapStaysInsideTheMargins)
{
    for (int w : {1, 2, 3, 4, 37, 38, 39, 40})
        for (uint16_t poison : {uint16_t(0), uint16_t(0xFFFF)}) {
            PlainImage img(w, 10, 3);
            img.fillRandom(uint32_t(w), false);
            img.select(0, 0, w - 1, 9);
            PlainImage expected = img;
            FilterLightAndShadowWithData e(4, 1, 70);
            BandRun run;
            // As coverage, 0 reads as unselected and 0xFFFF as selected, so a stray read cannot
            // match the reference under both values.
            run.poison = poison;
            run.guard = 0;
            runBands(e, img, run);
            lightReference(expected, 0, 0, w - 1, 9, 1, 4, 70);
            EXPECT_TRUE(img == expected) << w << " poison " << poison;
        }
}

TEST(WindShadowEngines, FrameworkEqualsTheKit)
{
    auto both = [](auto make) { artistic_test::expectFrameworkEqualsTheKit(make); };
    both([] {
        auto* e = new FilterWindWithData(3, 40);
        return e;
    });
    both([] { return new FilterLightAndShadowWithData(4, 2, 60); });
}

// The lumas, the blur and the bevel split rows over the workers: the
// same pixels on one worker and on several.
TEST(WindShadowEngines, EveryWorkerCountGivesTheSamePixels)
{
    PlainImage base(150, 140, 3);
    base.fillRandom(77, true);
    base.select(10, 12, 140, 120, 0xFFFF);
    // Takes ownership of the engine and starts from a fresh copy of base, so that the worker count
    // is the only difference between renders.
    auto render = [&](Pinsel::FilterBuff* e) {
        std::unique_ptr<Pinsel::FilterBuff> owned(e);
        PlainImage img = base;
        BandRun run;
        runBands(*e, img, run);
        return img;
    };
    setWorkerCount(1);
    const PlainImage wind = render(new FilterWindWithData(1, 70));
    const PlainImage light = render(new FilterLightAndShadowWithData(7, 3, 90));
    for (int workers : {2, 3, 8}) {
        setWorkerCount(workers);
        EXPECT_TRUE(render(new FilterWindWithData(1, 70)) == wind) << workers;
        EXPECT_TRUE(render(new FilterLightAndShadowWithData(7, 3, 90)) == light) << workers;
    }
    setWorkerCount(0);
}

// The map comes from the engine allocator: out of memory there ends the
// render with 100001, the layer as it was, and the engine renders again
// once memory is back.
size_t gRefusedSize = 0;
// Only a request of exactly this size fails, so the render's other allocations go through.
void* refusingAlloc(size_t n) { return n == gRefusedSize ? nullptr : std::malloc(n); }
void* refusingRealloc(void* p, size_t n) { return n == gRefusedSize ? nullptr : std::realloc(p, n); }

TEST(LightAndShadowEngine, OutOfMemoryForTheMapEndsTheRenderCleanly)
{
    PlainImage base(45, 40, 3);
    base.fillRandom(31, false);
    base.select(4, 4, 40, 36);
    PlainImage expected = base;
    {
        FilterLightAndShadowWithData fresh(4, 1, 60);
        BandRun run;
        runBands(fresh, expected, run);
    }
    // If the filter changed nothing, the comparisons at the end would hold without proving
    // anything.
    ASSERT_FALSE(expected == base);
    // This has to match the engine's own request of one byte per map cell: 112 columns by 96 rows,
    // 10752 bytes. With another size nothing is refused and the expected code does not appear.
    const size_t mapBytes = size_t((45 - 1 + 68) / 4 * 4) * 96;
    auto engine = std::make_unique<FilterLightAndShadowWithData>(4, 1, 60);
    PlainImage img = base;
    gRefusedSize = mapBytes;
    EXPECT_EQ(testkit::renderWithAllocator(*engine, img, {refusingAlloc, refusingRealloc}), 100001);
    EXPECT_TRUE(img == base);
    // The refused size is still set, so this render succeeds only if the refusing functions are no
    // longer in use.
    BandRun again;
    runBands(*engine, img, again);
    EXPECT_TRUE(img == expected);
}

} // namespace
} // namespace QV::wind_shadow_test
