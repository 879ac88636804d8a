// Plaster and woodcut against plain whole-picture references, in bands
// through the kit and the framework.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <cstdint>
#include <vector>

#include "engine/tiles/CrtRand.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::relief_test {
namespace {

using testkit::BandRun;
using testkit::PlainImage;

// The rule pixel by pixel over the rectangle, written back through the
// coverage (channels only).
void plasterReference(PlainImage& img, int l, int t, int r, int b, int levels, int distance)
{
    if (img.channels != 3)
        return;
    // levels is a divisor below, so 0 must not get through.
    levels = std::clamp(levels, 1, 9);
    distance = std::clamp(distance, 1, 10);
    const int w = r - l + 1, h = b - t + 1;
    // Brightness is cut into levels + 1 bins, spread so that the last one reaches full white. For
    // levels = 4 the bins are 13107 wide and stand for 0, 16383, 32767, 49151 and 65535.
    const float width = 65535.0f / float(levels + 1), step = 65535.0f / float(levels);
    auto level = [&](int x, int y) -> int {
        // Samples stop at the edge of the rectangle, not of the picture, so pixels outside the
        // rectangle have no influence on the result.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (img.opacity[size_t(t + y) * img.width + l + x] == 0)
            return 0;
        const unsigned luma =
            (76u * img.at(0, l + x, t + y) + 151u * img.at(1, l + x, t + y) + 29u * img.at(2, l + x, t + y)) >> 8;
        const int q = int(float(luma) / width);
        const int v = int(float(q) * step);
        // Full white can fall one bin too far: with levels = 4, 65535 / 13107 is 5 and v is 81918.
        // This brings it back to 65535, along with a top bin that float rounding left slightly
        // short.
        return v >= 65281 ? 65535 : v;
    };
    // Results go to a buffer of their own because lower rows still sample the original pixels
    // above them.
    std::vector<uint16_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int e = level(x, y);
            // Without a shadow, level 0 becomes the flat grey and every higher level white.
            long long g = e > 0 ? 65535 : 40960;
            if (e != 65535) {
                const int d = distance;
                // The five samples lie above the pixel, two of them shifted sideways by the
                // distance. A negative sum means that they are brighter on the whole, which casts
                // a shadow.
                const long long R = (long long)(e - level(x, y - d)) + (e - level(x, y - d - 1)) +
                                    (e - level(x - d, y - d - 2)) + (e - level(x + d, y - d - 2)) +
                                    (e - level(x, y - d - 3));
                if (R < 0) {
                    // With levels = 4 the divisor is 81918. One white sample over a black pixel
                    // gives R = -65535 and g = 65535 - 52428 = 13107; two or more go below 0 and
                    // are held at black. The product needs 64 bits.
                    g = R * 65535 / (327675 / levels) + 65535;
                    // A shadow is never lighter than the flat grey: one sample at level 16383 over
                    // black gives 52429, which is held to 40960.
                    g = g < 0 ? 0 : g > 40960 ? 40960 : g;
                }
            }
            out[size_t(y) * w + x] = uint16_t(g);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.coverageAt(l + x, t + y) && img.opacity[size_t(t + y) * img.width + l + x])
                for (int c = 0; c < 3; ++c)
                    img.at(c, l + x, t + y) = out[size_t(y) * w + x];
}

struct Case {
    int w, h, channels;
    bool rect, select, transparent;
    uint32_t seed;
    int a, b;   // levels and distance; simplicity and roughness
};

// The values 0, INT_MAX and INT_MIN lie outside the accepted ranges and test the clamping. The
// single-channel case must come back unchanged.
const Case kCases[] = {
    {1, 1, 3, false, false, false, 1, 4, 1},    {70, 70, 3, false, false, true, 2, 4, 1},
    {67, 69, 3, true, true, true, 3, 9, 10},    {45, 33, 3, true, false, false, 4, 1, 3},
    {5, 70, 3, false, true, false, 5, 0, 0},    {70, 70, 1, true, false, false, 6, 4, 1},
    {33, 65, 3, true, false, true, 7, INT_MAX, INT_MIN}, {64, 64, 3, false, false, false, 8, 6, 7},
};

PlainImage imageFor(const Case& c, int& l, int& t, int& r, int& b)
{
    PlainImage img(c.w, c.h, c.channels);
    img.fillRandom(c.seed, c.transparent);
    // Smooth areas too, so whole regions share a level.
    for (int y = 0; y < c.h / 2; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int ch = 0; ch < c.channels; ++ch)
                img.at(ch, x, y) = uint16_t(x * 900 + y * 300 + ch * 5000);
    // Index 0 gets opacity 0, so a transparent case has at least one fully transparent pixel
    // beside the partly opaque ones.
    if (c.transparent)
        for (size_t i = 0; i < img.opacity.size(); i += 13)
            img.opacity[i] = uint16_t(i * 101);
    l = 0, t = 0, r = c.w - 1, b = c.h - 1;
    if (c.rect)
        l = 3, t = 2, r = c.w - 4, b = c.h - 2;
    if (c.select)
        img.select(l + 2, t + 1, r, b - 1);
    return img;
}

template <class Make, class Reference>
void againstReference(Make make, Reference reference)
{
    for (const Case& c : kCases) {
        int l, t, r, b;
        const PlainImage base = imageFor(c, l, t, r, b);
        int wl = l, wt = t, wr = r, wb = b;
        PlainImage expected = base;
        // The reference works on the rectangle after the cut, while the engine run below is given
        // the uncut one. Since samples are held at the rectangle's edge, a difference in the cut
        // would show in the pixels.
        if (base.cutToOpaque(wl, wt, wr, wb))
            reference(expected, wl, wt, wr, wb, c);
        // Both poison values must lead to the same expected picture, so a result that depends on
        // the poison fails for at least one of them.
        for (uint16_t poison : {uint16_t(0), uint16_t(0xFFFF)}) {
            PlainImage got = base;
            std::unique_ptr<Pinsel::FilterBuff> e(make(c));
            BandRun run;
            run.left = l, run.top = t, run.right = r, run.bottom = b;
            run.poison = poison;
            ASSERT_TRUE(runBands(*e, got, run));
            EXPECT_FALSE(run.guardWritten);
            EXPECT_TRUE(got == expected) << c.w << "x" << c.h << " seed " << c.seed << " poison " << poison;
            // Opacity is compared with the input itself, so a change there fails even if the
            // reference made the same one.
            EXPECT_EQ(got.opacity, base.opacity);
        }
    }
}

template <class Make>
void frameworkEqualsTheKit(Make make)
{
    for (const Case& c : kCases) {
        if (c.channels != 3)   // the framework's documents are colour
            continue;
        int l, t, r, b;
        PlainImage viaKit = imageFor(c, l, t, r, b);
        PlainImage viaFramework = viaKit;
        // Each path gets its own engine, so no state from the kit's run reaches the framework's.
        // The rectangle from imageFor is not passed on; the run keeps its defaults.
        std::unique_ptr<Pinsel::FilterBuff> e(make(c));
        BandRun run;
        runBands(*e, viaKit, run);
        testkit::runThroughFramework(make(c), viaFramework);
        EXPECT_TRUE(viaKit == viaFramework) << c.w << "x" << c.h << " seed " << c.seed;
    }
}

TEST(BumpyEngine, EqualsThePlainReferenceInBands)
{
    againstReference([](const Case& c) { return new FilterBumpyWithData(c.a, c.b); },
                     [](PlainImage& img, int l, int t, int r, int b, const Case& c) {
                         plasterReference(img, l, t, r, b, c.a, c.b);
                     });
}

// Bands of 32 rows from the rectangle's top, the framework's blocks of 64.
TEST(BumpyEngine, FrameworkEqualsTheKit)
{
    frameworkEqualsTheKit([](const Case& c) { return new FilterBumpyWithData(c.a, c.b); });
}

constexpr uint16_t kBlack[4] = {0, 0, 0, 0xFFFF};
constexpr uint16_t kColour[4] = {50000, 1234, 30000, 0xFFFF};

// Print every row in row order with one generator, then smooth every row
// of the rectangle top to bottom in place; outside the rectangle the
// nearest printed pixel counts.
void woodcutReference(PlainImage& img, int l, int t, int r, int b, int simplicity, int roughness,
                      const uint16_t ink[4])
{
    if (img.channels != 3)
        return;
    const int s = std::clamp(simplicity, 1, 50);
    const long long T = std::clamp(roughness, 1, 50) * 3072LL;
    // The diagonal samples lie at about the same distance as the straight ones: s = 15 gives 10.6,
    // rounded to 11.
    const int d = int(std::sin(3.14159265358979323846 / 4) * s + 0.5);
    const int w = r - l + 1, h = b - t + 1;
    auto luma = [&](int x, int y) -> int {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (img.opacity[size_t(t + y) * img.width + l + x] == 0)
            return 65535;
        return int((76u * img.at(0, l + x, t + y) + 151u * img.at(1, l + x, t + y) + 29u * img.at(2, l + x, t + y)) >> 8);
    };
    // Wider than 16 bits, because the weighted sum in the smoothing can reach 8 * 65535.
    std::vector<std::vector<unsigned>> out(3, std::vector<unsigned>(size_t(w) * h));
    // Each pixel takes one or two numbers from this single generator, depending on the first.
    // Skipping a pixel, even a transparent or unselected one, or changing the order would change
    // the grain of all that follow.
    CrtRand rnd;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int e = luma(x, y);
            // Three groups of four: diagonals at d, straight samples at s, and straight samples at
            // half of s. Halving cuts toward zero on both sides, so s = 15 gives -7 and 7, and s =
            // 1 samples the pixel itself.
            const int dx[12] = {-d, d, -d, d, -s, s, 0, 0, -s / 2, s / 2, 0, 0};
            const int dy[12] = {-d, -d, d, d, 0, 0, -s, s, 0, 0, -s / 2, s / 2};
            long long sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += e - luma(x + dx[i], y + dy[i]);
            unsigned tone;
            // A pixel clearly brighter than its surroundings becomes paper and a clearly darker
            // one ink. When the sum stays within T either way, its own brightness decides, with
            // 32769 the lowest value for paper.
            if (sum >= -T && (sum > T || e >= 32769))
                tone = rnd.next() % 2 ? 65535 : rnd.next() % 2 ? 63488 : 61440;
            else
                tone = rnd.next() % 2 ? 0 : rnd.next() % 2 ? 2048 : 4096;
            // The tone is lifted toward white by the ink colour: tone 65535 stays white and tone 0
            // becomes the ink itself. Tone 4096 with ink 50000 gives 4096 + 46874 = 50970.
            for (int k = 0; k < 3; ++k)
                out[size_t(k)][size_t(y) * w + x] = unsigned(tone + (65535ull - tone) * ink[k] / 65535);
        }
    for (auto& plane : out) {
        auto at = [&](int x, int y) -> unsigned& {
            return plane[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
        };
        // Smoothing in place makes the order part of the result: the pixels above and to the left
        // are already smoothed, those below and to the right are not. The weights add up to 8, so
        // a flat area keeps its value. At an edge the pixel stands in for its missing neighbour.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = (at(x, y - 1) + at(x, y + 1) + 4 * at(x, y) + at(x - 1, y) + at(x + 1, y)) >> 3;
    }
    // The merge comes last, so uncovered and transparent pixels have taken part in the smoothing
    // of their neighbours but keep their own colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.coverageAt(l + x, t + y) && img.opacity[size_t(t + y) * img.width + l + x])
                for (int k = 0; k < 3; ++k)
                    img.at(k, l + x, t + y) = uint16_t(out[size_t(k)][size_t(y) * w + x]);
}

TEST(WoodcutEngine, EqualsThePlainReferenceInBands)
{
    // The same cases run with black, where the tone is stored as it is, and with a colour, where
    // each channel gets its own mix.
    for (const uint16_t* ink : {kBlack, kColour})
        againstReference([ink](const Case& c) { return new FilterWoodcutWithData(c.a, c.b, ink); },
                         [ink](PlainImage& img, int l, int t, int r, int b, const Case& c) {
                             woodcutReference(img, l, t, r, b, c.a, c.b, ink);
                         });
    // Bands that straddle the 64-row blocks: simplicity 15 and 7.
    for (int simplicity : {15, 7, 50})
        againstReference([simplicity](const Case& c) { return new FilterWoodcutWithData(simplicity, c.b, kBlack); },
                         [simplicity](PlainImage& img, int l, int t, int r, int b, const Case& c) {
                             woodcutReference(img, l, t, r, b, simplicity, c.b, kBlack);
                         });
}

// The rows smoothed in the band below reach the layer.
TEST(WoodcutEngine, FrameworkEqualsTheKit)
{
    for (int simplicity : {15, 7, 1, 50})
        frameworkEqualsTheKit([simplicity](const Case& c) { return new FilterWoodcutWithData(simplicity, c.b, kColour); });
}

TEST(BumpyEngine, Edges)
{
    struct Level {
        int levels;
        uint16_t grey;
        int32_t level;
    };
    // The entries sit on both sides of a bin's edge. With levels = 4 a bin is 13107 wide, so 13107
    // gives level 16383 and 13106 still gives 0.
    const Level kLevels[] = {
        {1, 0, 0},          {1, 32767, 0},     {1, 32768, 65535}, {1, 65535, 65535},
        {4, 13107, 16383},  {4, 13106, 0},     {9, 65535, 65535}, {9, 6553, 0},
        {9, 6554, 7281},    {4, 52428, 65535}, {4, 52427, 49151},
    };
    for (const Level& k : kLevels) {
        FilterBumpyWithData e(k.levels, 1);
        int a, b, c, d, lines, kind;
        e.margins(a, b, c, d, lines, kind);
        EXPECT_EQ(e.levelOf(k.grey, k.grey, k.grey), k.level) << k.levels << " " << k.grey;
    }
    // Margins: three rows above the distance reach the lowest sample.
    FilterBumpyWithData ten(9, 10);
    int top, bottom, left, right, lines, kind;
    ten.margins(top, bottom, left, right, lines, kind);
    EXPECT_EQ(top, 13);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(lines, 32);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ten.capabilities(), 4);

    struct Picture {
        uint16_t value;
        uint16_t opacity;
        uint16_t result;
    };
    // White stays white, black becomes the flat grey, transparent counts
    // as level 0 (its colour kept by the merge).
    for (Picture p : {Picture{65535, 0xFFFF, 65535}, Picture{0, 0xFFFF, 40960}, Picture{20000, 0xFFFF, 65535}}) {
        PlainImage img(20, 40, 3);
        for (auto& plane : img.planes)
            std::fill(plane.begin(), plane.end(), p.value);
        std::fill(img.opacity.begin(), img.opacity.end(), p.opacity);
        FilterBumpyWithData e(4, 3);
        BandRun run;
        runBands(e, img, run);
        for (auto& plane : img.planes)
            for (uint16_t v : plane)
                ASSERT_EQ(v, p.result) << p.value;
    }
    // A bright row over a dark area: shadow under it, the depth by levels.
    PlainImage step(10, 40, 3);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                step.at(c, x, y) = y < 20 ? 65535 : 0;
    FilterBumpyWithData e(4, 1);
    BandRun run;
    runBands(e, step, run);
    // Row 21 samples rows 20, 19, 18, 18 and 17: four white points above.
    EXPECT_EQ(step.at(0, 5, 21), 0);
    // Row 25 samples rows 24 to 21, all dark, so the shadow has ended and the flat grey is back.
    EXPECT_EQ(step.at(0, 5, 25), 40960);
    EXPECT_EQ(step.at(0, 5, 10), 65535);
    // A grey layer is left alone.
    PlainImage grey(30, 30, 1);
    grey.fillRandom(3, false);
    const PlainImage before = grey;
    FilterBumpyWithData g(4, 1);
    BandRun gr;
    EXPECT_TRUE(runBands(g, grey, gr));
    EXPECT_TRUE(grey == before);
}

TEST(WoodcutEngine, Edges)
{
    // Before smoothing white gives paper grain and black gives ink grain;
    // smoothing mixes only these, so every value lies within their range.
    struct Picture {
        uint16_t value, opacity;
        const uint16_t* ink;
        uint16_t low, high;
    };
    const Picture pictures[] = {
        {65535, 0xFFFF, kBlack, 61440, 65535},
        {0, 0xFFFF, kBlack, 0, 4096},
        {0, 0, kBlack, 65535, 65535},   // transparent: paper, its colour kept by the merge
        {0, 0xFFFF, kColour, 0, 0},     // checked per channel below
    };
    for (const Picture& p : pictures) {
        PlainImage img(40, 50, 3);
        for (auto& plane : img.planes)
            std::fill(plane.begin(), plane.end(), p.value);
        std::fill(img.opacity.begin(), img.opacity.end(), p.opacity);
        // On a flat picture all twelve differences are 0, so brightness alone picks paper or ink
        // and the range in the table holds for every pixel.
        FilterWoodcutWithData e(15, 15, p.ink);
        BandRun run;
        ASSERT_TRUE(runBands(e, img, run));
        for (int k = 0; k < 3; ++k) {
            uint16_t low = p.low, high = p.high;
            if (p.ink == kColour) {
                // Ink grain 0..4096 over the colour.
                low = kColour[k];
                // The lightest ink grain mixed with the colour: 50970 for channel 0 and 5252 for
                // channel 1. The product fits in 32 unsigned bits for any 16-bit ink value.
                high = uint16_t(4096 + (65535u - 4096) * kColour[k] / 65535);
            }
            uint16_t seenLow = 65535, seenHigh = 0;
            for (uint16_t v : img.planes[size_t(k)]) {
                seenLow = std::min(seenLow, v);
                seenHigh = std::max(seenHigh, v);
            }
            // The planes were filled with 0 and must still be 0. The row's low and high of 65535
            // describe the paper before the merge and are not compared.
            if (p.opacity == 0) {
                EXPECT_EQ(seenLow, 0);   // transparent pixels keep their colour
                EXPECT_EQ(seenHigh, 0);
                continue;
            }
            EXPECT_GE(seenLow, low) << p.value << " channel " << k;
            EXPECT_LE(seenHigh, high) << p.value << " channel " << k;
            // The range checks alone would accept a single flat tone, so at least two different
            // values must occur.
            EXPECT_LT(seenLow, seenHigh) << "no grain";
        }
    }
    // Roughness 50: a flat picture is decided by its brightness alone.
    for (uint16_t grey : {uint16_t(32768), uint16_t(32769)}) {
        PlainImage img(30, 30, 3);
        for (auto& plane : img.planes)
            std::fill(plane.begin(), plane.end(), grey);
        FilterWoodcutWithData e(3, 50, kBlack);
        BandRun run;
        runBands(e, img, run);
        // Smoothing keeps paper within 61440 to 65535 and ink within 0 to 4096, so this one pixel
        // tells which was chosen.
        const bool paper = img.at(0, 15, 15) >= 61440;
        EXPECT_EQ(paper, grey == 32769) << grey;
    }
    // A grey layer stays as it is; margins and capability.
    PlainImage grey(20, 20, 1);
    grey.fillRandom(5, false);
    const PlainImage before = grey;
    FilterWoodcutWithData g(15, 15, kBlack);
    BandRun gr;
    EXPECT_TRUE(runBands(g, grey, gr));
    EXPECT_TRUE(grey == before);
    EXPECT_EQ(g.capabilities(), 4);
    int top, bottom, left, right, lines, kind;
    FilterWoodcutWithData m(0, 0, kBlack);
    m.margins(top, bottom, left, right, lines, kind);
    EXPECT_EQ(lines, 1);   // simplicity held to 1..50: never a band of 0 rows
    EXPECT_EQ(m.roughness, 1);
    FilterWoodcutWithData big(INT_MAX, INT_MAX, kBlack);
    big.margins(top, bottom, left, right, lines, kind);
    EXPECT_EQ(lines, 50);
    // In the reference a pixel is compared with one up to 50 rows higher, and smoothing looks one
    // row further up, which makes 51.
    EXPECT_EQ(top, 51);
    EXPECT_EQ(bottom, 100);
    EXPECT_EQ(big.roughness, 50);
}

} // namespace
} // namespace QV::relief_test
