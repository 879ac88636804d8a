/*
 * Checks colour matching on 16-bit channels and the tile operations built on it. The similarity of
 * two colours, after threshold and tolerance, becomes the share of a pixel that the replace
 * functions remove or shift toward a target; fillColourTile instead puts a colour behind what is
 * partly transparent. These operations change the colour and alpha tiles in place, so what one
 * call leaves is the input of the next call on the same tiles. A tile is either one fill value or
 * a block of 4096 samples, and both forms are exercised.
 */
#include "engine/bitmap/ColourRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tiles/Arith16.h"

namespace {

using QV::PixBlk16;

// Builds a tile in block form even when both values are equal, which drives the per-sample paths
// that a uniform tile can bypass.
PixBlk16 blockOf(uint16_t first, uint16_t rest)
{
    PixBlk16 t;
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = i == 0 ? first : rest;
    return t;
}

// A result may come back as a block or as a single fill; reading through this keeps the tests
// independent of the form.
uint16_t sampleAt(const PixBlk16& t, int i) { return t.hasBlock() ? t.data()[i] : t.fill; }

TEST(ColourRange, Similarity)
{
    const uint16_t c[3] = {0x1000, 0x2000, 0x3000};
    const uint16_t d[3] = {0x5000, 0x6000, 0x7000};
    const uint16_t grey[3] = {0x4000, 0x4000, 0x4000};
    EXPECT_EQ(QV::colourSimilarity(c, c, 3, true, false, false), 0xFFFF);
    // A grey has no range between its channels to scale a shape by, so with the first flag alone
    // it scores 0 even against itself.
    EXPECT_EQ(QV::colourSimilarity(grey, grey, 3, true, false, false), 0);
    // Each channel differs by 0x4000, and 0xFFFF - 0x4000 is 0xBFFF; either of the last two flags
    // brings that distance in.
    EXPECT_EQ(QV::colourSimilarity(c, d, 3, true, true, false), 0xBFFF);
    EXPECT_EQ(QV::colourSimilarity(c, d, 3, true, false, true), 0xBFFF);
    EXPECT_EQ(QV::colourSimilarity(c, d, 3, false, false, false), 0xFFFF);
    // Shape scaled to each colour's range: (0x1000, 0x2000, 0x3000) and
    // (0x5000, 0x7000, 0x9000) stand alike.
    const uint16_t e[3] = {0x5000, 0x7000, 0x9000};
    EXPECT_EQ(QV::colourSimilarity(c, e, 3, true, false, false), 0xFFFF);
    const uint16_t f[3] = {0x3000, 0x2000, 0x1000};
    // Both colours span 0x1000 to 0x3000, so only the channel order differs; the largest channel
    // difference, 0x2000, is what is taken off.
    EXPECT_EQ(QV::colourSimilarity(c, f, 3, true, true, true), 0xFFFF - 0x2000);
}

TEST(ColourRange, ToleranceAndThreshold)
{
    EXPECT_EQ(QV::colourTolerance(0x1234, 0xFFFF), 0x1234);
    EXPECT_EQ(QV::colourTolerance(0x7FFF, 0x8000), 0);
    // A tolerance of 0x8000 stretches the scores above 0x7FFF over the full range: (0x8000 -
    // 0x7FFF) * 0xFFFF / 0x8000 truncates to 1, and 0xFFFF stays 0xFFFF.
    EXPECT_EQ(QV::colourTolerance(0x8000, 0x8000), 1);
    EXPECT_EQ(QV::colourTolerance(0xFFFF, 0x8000), 0xFFFF);
    for (uint16_t v : {0, 1, 0x8000, 0xFFFF})
        EXPECT_EQ(QV::colourTolerance(v, 0), 0);

    EXPECT_EQ(QV::colourThreshold(0.5f), 0x8000);
    EXPECT_EQ(QV::colourThreshold(0.25f), 0x4000);
    EXPECT_EQ(QV::colourThreshold(0.0f), 0);
    EXPECT_EQ(QV::colourThreshold(-3.0f), 0);
    EXPECT_EQ(QV::colourThreshold(std::numeric_limits<float>::quiet_NaN()), 0);
    // The strictest setting stays strict instead of wrapping to 0.
    EXPECT_EQ(QV::colourThreshold(1.0f), 0xFFFF);
    EXPECT_EQ(QV::colourThreshold(7.0f), 0xFFFF);
    // 0.99999 * 65536 is 65535.3, so no cap is needed here; at 1.0 the product is 65536, one past
    // 16 bits.
    EXPECT_EQ(QV::colourThreshold(0.99999f), 65535);
}

TEST(ColourRange, SimilarityTile)
{
    PixBlk16 r(0x1000), g(0x2000), b(0x3000);
    PixBlk16 rr(0x5000), rg(0x6000), rb(0x7000);
    const PixBlk16* a[3] = {&r, &g, &b};
    const PixBlk16* ref[3] = {&rr, &rg, &rb};
    PixBlk16 out = blockOf(1, 2);
    QV::colourSimilarityTile(8192, out, 3, a, ref, true, true, false);
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0xBFFF);
    EXPECT_EQ(out.changed, 0);

    // One sample differs; the rest matches the reference exactly.
    PixBlk16 r2 = blockOf(0x1000, 0x5000);
    PixBlk16 g2(0x6000), b2(0x7000);
    const PixBlk16* a2[3] = {&r2, &g2, &b2};
    QV::colourSimilarityTile(8192, out, 3, a2, ref, true, true, false);
    ASSERT_TRUE(out.hasBlock());
    EXPECT_EQ(out.data()[1], 0xFFFF);
    EXPECT_LT(out.data()[0], 0xFFFF);
    EXPECT_EQ(out.changed, 0);

    // Equal everywhere after the per-sample pass: collapses.
    PixBlk16 r3 = blockOf(0x5000, 0x5000);
    const PixBlk16* a3[3] = {&r3, &g2, &b2};
    QV::colourSimilarityTile(8192, out, 3, a3, ref, true, true, false);
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0xFFFF);
}

TEST(ColourRange, RemoveOpaqueReference)
{
    for (bool general : {false, true}) {
        PixBlk16 c0(0x8000), c1(0x4000), c2(0x2000), alpha(0xFFFF);
        PixBlk16* colour[3] = {&c0, &c1, &c2};
        PixBlk16 r0(0x8000), r1(0x4000), r2(0x2000);
        const PixBlk16* ref[3] = {&r0, &r1, &r2};
        // A reference weight with a block of 0xFFFF takes the general path.
        const PixBlk16 weight = general ? blockOf(0xFFFF, 0xFFFF) : PixBlk16(0xFFFF);
        // Colour and reference match exactly and both are opaque, so nothing of the pixel remains:
        // alpha drops to 0 and the colour is left as it was.
        QV::replaceColourTile(8192, 3, colour, alpha, ref, weight, nullptr, nullptr, nullptr, 0xFFFF, 0.0f);
        EXPECT_EQ(sampleAt(alpha, 0), 0) << general;
        EXPECT_EQ(sampleAt(c0, 0), 0x8000);
        EXPECT_EQ(sampleAt(c1, 0), 0x4000);
        EXPECT_EQ(sampleAt(c2, 0), 0x2000);
    }
}

TEST(ColourRange, RemoveTakesOutTheReferencePart)
{
    // Similar colour, partly removed; a channel darker than the removed part gives 0.
    PixBlk16 c0(0x9000), c1(0x4000), c2(0x0100), alpha(0xFFFF);
    PixBlk16* colour[3] = {&c0, &c1, &c2};
    PixBlk16 r0(0x8000), r1(0x4000), r2(0x2000);
    const PixBlk16* ref[3] = {&r0, &r1, &r2};
    QV::replaceColourTileOpaque(8192, 3, colour, alpha, ref, nullptr, nullptr, 0xFFFF, 0.0f);
    const uint16_t m = [] {
        const uint16_t a[3] = {0x9000, 0x4000, 0x0100}, b[3] = {0x8000, 0x4000, 0x2000};
        return QV::colourSimilarity(a, b, 3, true, true, true);
    }();
    EXPECT_EQ(sampleAt(alpha, 7), 0xFFFF - m);
    EXPECT_EQ(sampleAt(c2, 7), 0);
    // m + (m >> 15) turns 0xFFFF into 0x10000, so that the shift by 16 keeps a full weight exact.
    // What is left after subtracting this part is divided by the remaining alpha, 0xFFFF - m.
    const int64_t part = (int64_t(0x8000) * (m + (m >> 15))) >> 16;
    EXPECT_EQ(sampleAt(c0, 7), (0x9000 - part) * 65535 / (0xFFFF - m));
}

TEST(ColourRange, ThresholdOneSelectsNothing)
{
    PixBlk16 c0(0x8000), alpha(0xFFFF);
    PixBlk16* colour[1] = {&c0};
    PixBlk16 r0(0x8000);
    const PixBlk16* ref[1] = {&r0};
    // An exact match scores 0xFFFF, yet a threshold of 1.0 leaves no tolerance, and
    // colourTolerance(0xFFFF, 0) is 0. NaN counts as a threshold of 0, so the second call,
    // starting from the still opaque alpha, removes the pixel.
    QV::replaceColourTileOpaque(8192, 1, colour, alpha, ref, nullptr, nullptr, 0xFFFF, 1.0f);
    EXPECT_EQ(sampleAt(alpha, 0), 0xFFFF);
    QV::replaceColourTileOpaque(8192, 1, colour, alpha, ref, nullptr, nullptr, 0xFFFF,
                                std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sampleAt(alpha, 0), 0);
}

TEST(ColourRange, ReplaceShiftsTowardTarget)
{
    PixBlk16 c0(0x8000), c1(0x4000), alpha(0xFFFF);
    PixBlk16* colour[2] = {&c0, &c1};
    PixBlk16 r0(0x8000), r1(0x4000), g0(0x1000), g1(0xF000);
    const PixBlk16* ref[2] = {&r0, &r1};
    const PixBlk16* target[2] = {&g0, &g1};
    QV::replaceColourTileOpaque(8192, 2, colour, alpha, ref, target, nullptr, 0xFFFF, 0.0f);
    EXPECT_EQ(sampleAt(alpha, 0), 0xFFFF);
    EXPECT_EQ(sampleAt(c0, 0), 0x1000);
    EXPECT_EQ(sampleAt(c1, 0), 0xF000);

    // General form with a half-transparent reference weight.
    PixBlk16 d0(0x8000), d1(0x4000), a2(0x8000);
    PixBlk16* colour2[2] = {&d0, &d1};
    QV::replaceColourTile(8192, 2, colour2, a2, ref, PixBlk16(0x8000), target, nullptr, nullptr, 0xFFFF, 0.0f);
    // e = f: the whole pixel is the reference, replaced by the fully weighted target.
    EXPECT_EQ(sampleAt(a2, 0), 0xFFFF);
    EXPECT_EQ(sampleAt(d0, 0), 0x1000);
    EXPECT_EQ(sampleAt(d1, 0), 0xF000);
}

TEST(ColourRange, CoverageZeroChangesNothing)
{
    PixBlk16 c0 = blockOf(1, 2), alpha(0x1234);
    PixBlk16* colour[1] = {&c0};
    PixBlk16 r0(1);
    const PixBlk16* ref[1] = {&r0};
    const PixBlk16 none(0);
    // Sample 0 equals the reference, so it is the zero coverage that keeps it from being selected.
    // Alpha must also stay uniform rather than be expanded.
    QV::replaceColourTile(8192, 1, colour, alpha, ref, PixBlk16(0x8000), nullptr, nullptr, &none, 0xFFFF, 0.0f);
    QV::fillColourTile(8192, 1, colour, alpha, ref, nullptr, &none, 0xFFFF, 0.0f);
    EXPECT_TRUE(alpha.isUniform());
    EXPECT_EQ(alpha.fill, 0x1234);
}

TEST(ColourRange, FillBehind)
{
    PixBlk16 c0 = blockOf(0x2000, 0x2000);
    PixBlk16 alpha = blockOf(0, 0xFFFF);
    PixBlk16* colour[1] = {&c0};
    PixBlk16 f0(0xC000);
    const PixBlk16* fill[1] = {&f0};
    QV::fillColourTile(8192, 1, colour, alpha, fill, nullptr, nullptr, 0xFFFF, 0.0f);
    // Transparent pixel becomes opaque in the fill colour; opaque ones stay.
    EXPECT_EQ(alpha.data()[0], 0xFFFF);
    EXPECT_EQ(c0.data()[0], 0xC000);
    EXPECT_EQ(c0.data()[1], 0x2000);

    // Half alpha with half weight: alpha rises by a quarter, colour moves by the added share.
    PixBlk16 c1(0x2000), a1(0x8000), w(0x8000);
    PixBlk16* colour1[1] = {&c1};
    QV::fillColourTile(8192, 1, colour1, a1, fill, &w, nullptr, 0xFFFF, 0.0f);
    // h is the transparent part, 0x7FFF; half of it is h2 = 0x3FFF, so alpha becomes 0xBFFF. The
    // share u = h2 / a2 is about a third, which moves 0x2000 toward 0xC000 to roughly 0x5555.
    const uint32_t h = 0x7FFF, h2 = (0x8000u * h) >> 16, a2 = 0x8000 + h2;
    EXPECT_EQ(sampleAt(a1, 0), a2);
    const uint16_t u = QV::ratio16(uint16_t(h2), uint16_t(a2));
    EXPECT_EQ(sampleAt(c1, 0), QV::lerp16(0x2000, 0xC000, u));
}

} // namespace
