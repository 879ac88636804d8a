// The colour-replace kernels against a plain per-pixel form of their
// formulas, on random blocks with and without alphas, masks and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/bitmap/kernels/ColourReplace.h"
#include "filters/engines/color/tests/ColourReplaceReference.h"

namespace QV {
namespace {

using namespace replace_ref;

// The seed and the two flags alone decide the block, so a failing seed can be run again. Without
// alphas the three alpha planes hold 65535 throughout; with uniformColours source and target are
// each one flat colour.
Block randomBlock(uint32_t seed, bool alphas, bool uniformColours)
{
    std::mt19937 rng(seed);
    Block b;
    // A uniform plane takes fixed, or the random u when fixed is 0. The draw of u happens in
    // either case, so the generator moves on even for a plane that ignores it.
    auto plane = [&](std::vector<uint16_t>& v, bool uniform, uint16_t fixed) {
        v.resize(kN);
        const uint16_t u = static_cast<uint16_t>(rng());
        for (uint16_t& x : v)
            x = uniform ? (fixed ? fixed : u) : static_cast<uint16_t>(rng());
    };
    for (int c = 0; c < 3; ++c) {
        plane(b.src[c], uniformColours, 0);
        plane(b.tgt[c], uniformColours, 0);
    }
    // Pixels near the source colour, so that the likeness spreads over
    // its whole range.
    for (int c = 0; c < 3; ++c) {
        b.p[c].resize(kN);
        for (int i = 0; i < kN; ++i) {
            // The spread runs from 0 to 18000 in steps of 3000. At 0 the remainder is taken by 1
            // and the pixel equals its source colour; at 18000 it lies up to 18000 to either side
            // before the clamp.
            const int spread = (i % 7) * 3000;
            const int v = b.src[c][i] + static_cast<int>(rng() % (2 * spread + 1)) - spread;
            b.p[c][i] = static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
        }
    }
    plane(b.alpha, !alphas, 0xFFFF);
    plane(b.srcAlpha, !alphas, 0xFFFF);
    plane(b.tgtAlpha, !alphas, 0xFFFF);
    plane(b.mask, false, 0);
    // Random 16-bit values would seldom be 0, so every fifth entry is set to it to cover skipped
    // pixels.
    for (int i = 0; i < kN; i += 5)
        b.mask[i] = 0;
    // The first 64 pixels equal the source in colour and alpha, which leads to the exact-match
    // case of replaceRef; the edge tests below read pixel 0.
    for (int i = 0; i < 64; ++i)
        b.p[0][i] = b.src[0][i], b.p[1][i] = b.src[1][i], b.p[2][i] = b.src[2][i], b.alpha[i] = b.srcAlpha[i];
    return b;
}

void replaceByKernel(Block& b, bool withTarget, bool withMask, uint16_t t, float softness)
{
    uint16_t* px[3] = {b.p[0].data(), b.p[1].data(), b.p[2].data()};
    const uint16_t* sc[3] = {b.src[0].data(), b.src[1].data(), b.src[2].data()};
    const uint16_t* tc[3] = {b.tgt[0].data(), b.tgt[1].data(), b.tgt[2].data()};
    // The first argument counts bytes, two for each 16-bit pixel. A null target means replacing by
    // transparency and a null mask full coverage, like the flags of replaceRef.
    replaceColorRuns(2 * kN, 3, px, b.alpha.data(), sc, b.srcAlpha.data(), withTarget ? tc : nullptr,
                     b.tgtAlpha.data(), withMask ? b.mask.data() : nullptr, t, softness);
}

bool sameBlock(const Block& a, const Block& b)
{
    return a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2] && a.alpha == b.alpha;
}

TEST(ColourLikeness, EqualPixelsAreFullyAlikeAndEachTermCounts)
{
    const uint16_t a[3] = {1000, 30000, 65535};
    EXPECT_EQ(colorLikeness(a, a, 3, true, true, true), 65535);
    // The same pattern lifted by 5000: only the floor and peak terms see it.
    const uint16_t b[3] = {6000, 35000, 65535};
    // The floors 1000 and 6000 differ by 5000, and above its floor the last channel is 64535
    // against 59535, again 5000 apart. Both peaks are 65535, so the third flag alone finds no
    // difference.
    EXPECT_EQ(colorLikeness(a, b, 3, true, false, false), 65535 - 5000);
    EXPECT_EQ(colorLikeness(a, b, 3, false, true, false), 65535 - 5000);
    EXPECT_EQ(colorLikeness(a, b, 3, false, false, true), 65535);
    const uint16_t black[3] = {0, 0, 0}, white[3] = {65535, 65535, 65535};
    // The peaks lie 65535 apart, which makes one factor 0 and with it the whole product.
    EXPECT_EQ(colorLikeness(black, white, 3, true, true, true), 0);
    std::mt19937 rng(5);
    for (int k = 0; k < 20000; ++k) {
        uint16_t x[3], y[3];
        int64_t xr[3], yr[3];
        for (int c = 0; c < 3; ++c)
            xr[c] = x[c] = static_cast<uint16_t>(rng()), yr[c] = y[c] = static_cast<uint16_t>(rng());
        ASSERT_EQ(colorLikeness(x, y, 3, true, true, true), likenessRef(xr, yr));
    }
}

struct ReplaceCase {
    bool alphas, uniformColours, target, mask;
    uint16_t tolerance;
    float softness;
};

class ReplaceRuns : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceRuns, MatchThePlainFormulas)
{
    const ReplaceCase& k = GetParam();
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        Block a = randomBlock(seed, k.alphas, k.uniformColours);
        Block b = a;
        replaceRef(a, k.target, k.mask, k.tolerance, k.softness);
        replaceByKernel(b, k.target, k.mask, k.tolerance, k.softness);
        ASSERT_TRUE(sameBlock(a, b)) << seed;
    }
}

// With tolerance 1000 and softness 0.2 the threshold is 13107: a likeness of 64735 stretches to
// 200 * 65535 / 1000 = 13107 and is still skipped, while 64736 passes. Softness 0 leaves out a
// likeness of 0 alone.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceRuns,
                         ::testing::Values(ReplaceCase{false, true, true, false, 65535, 0.005f},
                                           ReplaceCase{false, true, true, true, 40000, 0.005f},
                                           ReplaceCase{false, true, false, true, 65535, 0.005f},
                                           ReplaceCase{false, false, true, true, 65535, 0.005f},
                                           ReplaceCase{true, true, true, true, 65535, 0.005f},
                                           ReplaceCase{true, false, true, false, 20000, 0.005f},
                                           ReplaceCase{true, false, false, true, 65535, 0.005f},
                                           ReplaceCase{true, true, false, false, 1000, 0.2f},
                                           ReplaceCase{false, true, false, true, 32767, 0.0f}));

TEST(ReplaceRunsFastPath, OpaqueUniformInputGivesTheGeneralResult)
{
    // The same data once with an opaque flat colour (fast path) and once
    // with one pixel's alpha at 65535 written through a separate plane
    // whose other entries differ only where no pixel is touched.
    for (bool target : {false, true}) {
        Block a = randomBlock(9, false, true);
        Block b = a;
        // A transparent pixel under mask 0 forces the general path without
        // changing any result.
        b.mask[1] = 0;
        // Pixel 1 has exactly the source colour, so it would be replaced in a if its mask were not
        // 0 as well.
        a.mask[1] = 0;
        b.alpha[1] = 0;
        replaceByKernel(a, target, true, 50000, 0.005f);
        replaceByKernel(b, target, true, 50000, 0.005f);
        // The skipped pixel still has the alpha 0 set above, so it gets a's value back before the
        // comparison.
        b.alpha[1] = a.alpha[1];
        EXPECT_TRUE(sameBlock(a, b)) << target;
    }
}

TEST(ReplaceRunsEdges, ToleranceZeroChangesNothingAndExactColoursAreReplaced)
{
    Block a = randomBlock(3, false, true);
    const Block before = a;
    // Tolerance 0 stretches every likeness to 0, the exact match included, and none gets over the
    // threshold.
    replaceByKernel(a, true, false, 0, 0.005f);
    EXPECT_TRUE(sameBlock(a, before));
    // Full tolerance: a pixel of exactly the source colour takes the target.
    replaceByKernel(a, true, false, 65535, 0.005f);
    // With opaque colours the source's share is 65535 * 65535 >> 16 = 65534, just short of full,
    // so a remainder of up to 2 can stay; hence the margin.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a.p[c][0], before.tgt[c][0], 2) << c;
    // Into transparency: the exact colour leaves almost nothing.
    Block t = before;
    replaceByKernel(t, false, false, 65535, 0.005f);
    EXPECT_LE(t.alpha[0], 1);
}

TEST(ReplaceRunsEdges, SoftnessThresholdIsTruncatedAndBounded)
{
    // 0.005 * 65536 is 327.68, cut to 327. The bound 65536 lies above the greatest likeness,
    // 65535.
    EXPECT_EQ(softnessThreshold(0.005f), 327u);
    EXPECT_EQ(softnessThreshold(0.0f), 0u);
    EXPECT_EQ(softnessThreshold(-1.0f), 0u);
    EXPECT_EQ(softnessThreshold(2.0f), 65536u);
}

struct FillCase {
    bool mask, colourAlpha;
    uint16_t tolerance;
};

class FillRuns : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRuns, MatchThePlainFormulas)
{
    const FillCase& k = GetParam();
    for (uint32_t seed = 11; seed <= 13; ++seed) {
        Block a = randomBlock(seed, true, false);
        Block b = a;
        fillRef(a, k.mask, k.colourAlpha, k.tolerance);
        uint16_t* px[3] = {b.p[0].data(), b.p[1].data(), b.p[2].data()};
        const uint16_t* tc[3] = {b.tgt[0].data(), b.tgt[1].data(), b.tgt[2].data()};
        fillTransparentRuns(2 * kN, 3, px, b.alpha.data(), tc, k.colourAlpha ? b.tgtAlpha.data() : nullptr,
                            k.mask ? b.mask.data() : nullptr, k.tolerance);
        ASSERT_TRUE(sameBlock(a, b)) << seed;
    }
}

// Tolerances 0 and 1 both stretch each alpha below 65535 to 0, so the colour is taken whole; 30000
// does so up to alpha 35535 and grades the rest.
INSTANTIATE_TEST_SUITE_P(Cases, FillRuns,
                         ::testing::Values(FillCase{false, false, 65535}, FillCase{true, false, 65535},
                                           FillCase{true, true, 30000}, FillCase{false, true, 0},
                                           FillCase{true, true, 1}));

TEST(FillRunsEdges, TransparentPixelsTakeTheColourAndOpaqueOnesStay)
{
    uint16_t r[2] = {100, 100}, g[2] = {200, 200}, b[2] = {300, 300}, alpha[2] = {0, 65535};
    uint16_t* px[3] = {r, g, b};
    const uint16_t cr[2] = {60000, 60000}, cg[2] = {30000, 30000}, cb[2] = {0, 0};
    const uint16_t* colour[3] = {cr, cg, cb};
    fillTransparentRuns(4, 3, px, alpha, colour, nullptr, nullptr, 65535);
    // The colour's share is 65535 / 65536 of the way.
    EXPECT_EQ(alpha[0], 65535);
    EXPECT_EQ(r[0], 59999);
    EXPECT_EQ(g[0], 29999);
    // The shift rounds a negative step down: -300 * 65535 >> 16 is -300, so this channel reaches
    // its goal while the rising ones stop 1 short.
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(alpha[1], 65535);
    EXPECT_EQ(r[1], 100);
}

} // namespace
} // namespace QV
