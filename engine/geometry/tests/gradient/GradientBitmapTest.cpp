/*
 * Checks the gradient node mainly by computing the expected samples a second time in plain scalar
 * code and demanding equal values. refPosition turns a pixel into a ramp position p and a spread
 * s, refSample reads a ramp row at them, and expectLikeReference compares the outcome with the 64
 * by 64 blocks from getBlocks (colour) and generateBlock (coverage). Strip mode is measured
 * against a scaled copy of the ramp row instead. Later tests cover drag outlines and a document
 * round trip. The ramp must be set before the shape, because setRamp puts the shape back to 0.
 */
#include "engine/bitmap/FBitmapGrad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/gradient/GradientFeedback.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/simd/SimdLevel.h"
#include "engine/bitmap/tests/TileSamples.h"
#include "engine/bitmap/tests/DocumentRoundTrip.h"

namespace QV {
namespace {

using PointF = FBitmapGrad::PointF;

// --- a plain reference, pixel by pixel ---

struct RefGeometry {
    // Selects the formula in refPosition: 2 projects onto the line from a to b, 3 to 6 measure
    // from centre a as circle, ellipse, square and rectangle, and 7 takes the angle around a,
    // starting at the direction of b.
    int shape;
    PointF a, b;
};

// Position and spread as written for each shape; zero sizes give (1, 1)
// and spreads are clamped to the ramp's length.
void refPosition(const RefGeometry& g, int n, int ix, int iy, float& p, float& s)
{
    // The arithmetic stays in float and in this order, since samples are compared for equality and
    // a different rounding could change the last digit.
    const float N = static_cast<float>(n), x = static_cast<float>(ix), y = static_cast<float>(iy);
    const float ex = g.b.x - g.a.x, ey = g.b.y - g.a.y;
    p = 1;
    s = 1;
    if (g.shape == 2) {
        const float l2 = ex * ex + ey * ey;
        if (l2 == 0)
            return;
        // Subtracts the projection of a, so p is 0 at a and N at b. From (0, 0) to (100, 0) with N
        // = 512, x = 50 gives 512 * 5000 / 10000 = 256.
        const float proj = (ex * g.a.x + ey * g.a.y) / l2;
        // Unlike p, the spread uses truncated differences and a truncated length. From (10.5,
        // 20.25) to (140.75, 90.5) the length 147.6 becomes 147, and 300 entries give s of about
        // 2.04. An axis shorter than one pixel gives an infinite s, which the last clamp reduces
        // to N.
        const float ta = std::trunc(g.a.x - g.b.x), tb = std::trunc(g.a.y - g.b.y);
        const float len = std::trunc(std::sqrt(ta * ta + tb * tb));
        p = N * ((x * ex + y * ey) / l2 - proj);
        s = N / len;
    } else if (g.shape == 3) {
        const float r = std::sqrt(ex * ex + ey * ey);
        if (r == 0)
            return;
        // The centre is cut to whole pixels here but the radius is not: (60.7, 50.3) is measured
        // from (60, 50).
        const float X = x - std::trunc(g.a.x), Y = y - std::trunc(g.a.y);
        p = N / r * std::sqrt(X * X + Y * Y);
        s = N / r;
    } else if (g.shape == 4) {
        const float rx = std::fabs(ex), ry = std::fabs(ey);
        if (rx == 0 || ry == 0)
            return;
        float X = x - g.a.x, Y = y - g.a.y;
        // Stretches the offset along the shorter half axis, turning the ellipse into a circle.
        // With half axes 56 and 16, an offset of 16 in y becomes 16 * 56 / 16 = 56, exactly on the
        // edge.
        if (rx <= ry)
            X = X * ry / rx;
        else
            Y = Y * rx / ry;
        const float d = std::sqrt(X * X + Y * Y), len = std::max(rx, ry);
        p = N * d / len;
        s = d == 0 ? 1 : N / len;
    } else if (g.shape == 5) {
        const float half = std::max(std::fabs(ex), std::fabs(ey));
        if (half == 0)
            return;
        p = std::max(std::fabs(x - g.a.x), std::fabs(y - g.a.y)) * N / half;
        s = N / half;
    } else if (g.shape == 6) {
        const float rx = std::fabs(ex), ry = std::fabs(ey);
        if (rx == 0 || ry == 0)
            return;
        const float X = std::fabs(x - g.a.x), Y = std::fabs(y - g.a.y);
        // Cross-multiplying tells which side of the rectangle the pixel heads for. With half sizes
        // 60 and 10 an offset of (30, 8) gives 300 against 480, so y decides and p = 0.8 N.
        p = ry * X > rx * Y ? X * N / rx : Y * N / ry;
        s = ry * X > rx * Y ? N / rx : N / ry;
    } else if (g.shape == 7) {
        const float X = x - g.a.x, Y = y - g.a.y, r = std::sqrt(X * X + Y * Y);
        // The angle has no meaning at the centre, so the spread covers the whole ramp and smooth
        // sampling yields its average.
        if (r == 0) {
            p = 0;
            s = N;
        } else {
            // A full turn spans N entries. The difference of two angles can lie anywhere between
            // -N and N, which is why this shape is sampled with wrapping.
            p = (std::atan2(Y, X) - std::atan2(ey, ex)) * N * 0.15915494f;
            s = N / (r * 6.2831855f);
        }
    }
    // Written as a negated comparison so that a NaN spread ends up as N too.
    if (!(s <= N))
        s = N;
}

uint16_t refEntry(const std::vector<uint16_t>& row, long long i, bool wrap)
{
    const long long n = static_cast<long long>(row.size());
    // The second modulo handles negative positions: with n = 300, i = -1 gives (-1 + 300) % 300 =
    // 299. Without wrapping the index sticks to the first or last entry.
    if (wrap)
        return row[static_cast<size_t>(((i % n) + n) % n)];
    return row[static_cast<size_t>(std::min(std::max(i, 0LL), n - 1))];
}

uint16_t refSample(const std::vector<uint16_t>& row, float p, float s, bool smooth, bool wrap)
{
    const int n = static_cast<int>(row.size());
    if (!std::isfinite(p))
        return row[0];
    if (wrap) {
        p = std::fmod(p, static_cast<float>(n));
        if (p < 0)
            p += static_cast<float>(n);
        // A tiny negative p plus n can round to n itself, one past the last entry; it belongs to
        // entry 0.
        if (p >= static_cast<float>(n))
            p = 0;
    }
    if (smooth && s > 1) {
        const float fp = std::floor(p);
        // A span entirely before entry 1 or past the end returns the end entry directly, without
        // the rounding of a weighted sum.
        if (!wrap && fp < 1 && std::floor(p + s) < 1)
            return row[0];
        if (!wrap && fp >= n && std::floor(p + s) >= n)
            return row[static_cast<size_t>(n - 1)];
        long long i = static_cast<long long>(fp);
        // Averages the span from p to p + s, weighting the cut entries at its ends. For p = 2.25
        // and s = 3 the weights are 0.75 for entry 2, 1 for entries 3 and 4, and 0.25 for entry 5.
        const float first = std::min(1 - (p - fp), s);
        float sum = refEntry(row, i, wrap) * first, left = s - first;
        for (++i; left > 1; ++i, left -= 1)
            sum += refEntry(row, i, wrap);
        sum += refEntry(row, i, wrap) * left;
        return static_cast<uint16_t>(sum / s);
    }
    if (!wrap && p < 0)
        return row[0];
    if (!wrap && p + 1 >= static_cast<float>(n))
        return row[static_cast<size_t>(n - 1)];
    const int i = static_cast<int>(p);
    const float f = p - static_cast<float>(i);
    // The second entry comes from p + 1 in float, not i + 1: just below 1 the sum can round to 2,
    // a case the one-entry angular test depends on.
    return static_cast<uint16_t>((1 - f) * refEntry(row, i, wrap) + f * refEntry(row, static_cast<int>(p + 1), wrap));
}

// --- ramps ---

// An RGB ramp one row high with detail and flat stretches; its mask is 0
// over the first 64 entries.
FBitmap* patternedRamp(int n, bool withMask, bool reversed = false)
{
    FBitmapRGB* r = FBitmapRGB::create(n, 1, withMask, false, 16);
    std::vector<uint16_t> row(static_cast<size_t>(n));
    for (int plane = 0; plane < (withMask ? 4 : 3); ++plane) {
        for (int x = 0; x < n; ++x) {
            const int at = reversed ? n - 1 - x : x;
            uint16_t v = static_cast<uint16_t>((at * 131 + plane * 7919) * 40503u);
            // Flat runs of 64 are shifted per plane: entries 0 to 63 in plane 0, 128 to 191 in
            // plane 1 and 64 to 127 in plane 2, repeating every 192. The differing runs help to
            // expose swapped channels.
            if ((at / 64 + plane) % 3 == 0)
                v = static_cast<uint16_t>(0x1000 * (plane + 1));
            if (plane == 3 && at < 64)
                v = 0;
            row[static_cast<size_t>(x)] = v;
        }
        (plane < 3 ? r->channel(plane) : r->mask)->writeRun(Point(0, 0), n, row.data(), false);
    }
    return r;
}

std::vector<uint16_t> rampRow(FBitmap* plane)
{
    std::vector<uint16_t> row(static_cast<size_t>(plane->width));
    plane->readRun(Point(0, 0), plane->width, row.data());
    return row;
}

void setShape(FBitmapGrad& g, const RefGeometry& geo)
{
    g.shape = geo.shape;
    g.setGeometry(geo.a, geo.b);
}

// Compares every pixel of the blocks around the node with the reference.
void expectLikeReference(FBitmapGrad& g, const RefGeometry& geo, bool smooth)
{
    g.smooth = smooth ? 1 : 0;
    const int n = g.ramp->width;
    std::vector<std::vector<uint16_t>> rows;
    for (int c = 0; c < g.ramp->channelCount(); ++c)
        rows.push_back(rampRow(g.ramp->channel(c)));
    const std::vector<uint16_t> cover = g.ramp->mask ? rampRow(g.ramp->mask) : std::vector<uint16_t>(n, 0xFFFF);
    const bool wrap = geo.shape == 7;
    int mismatches = 0;
    // Block origins from -64 to 128 reach past all sides of the nodes used here, so positions
    // outside the ramp are met too. Counting stops at five mismatches to keep a failure readable.
    for (int oy = -64; oy <= 128 && mismatches < 5; oy += 64)
        for (int ox = -64; ox <= 128 && mismatches < 5; ox += 64) {
            const Point origin(ox, oy);
            PixBlkList list;
            g.getBlocks(list, origin);
            PixBlk16 coverage;
            ASSERT_TRUE(g.generateBlock(coverage, origin));
            ASSERT_EQ(list.length(), static_cast<int>(rows.size()));
            uint16_t buffer[4096];
            const uint16_t* cov = coverage.samples(buffer);
            // samples may hand back this same buffer, which the colour channels then overwrite, so
            // the coverage is copied first.
            std::vector<uint16_t> covCopy(cov, cov + 4096);
            for (int c = 0; c < list.length(); ++c) {
                const uint16_t* got = list.at(c).samples(buffer);
                for (int i = 0; i < 4096 && mismatches < 5; ++i) {
                    float p, s;
                    refPosition(geo, n, ox + i % 64, oy + i / 64, p, s);
                    const uint16_t want = refSample(rows[static_cast<size_t>(c)], p, s, smooth, wrap);
                    if (got[i] != want) {
                        ++mismatches;
                        ADD_FAILURE() << "shape " << geo.shape << " smooth " << smooth << " channel " << c << " at "
                                      << ox + i % 64 << "," << oy + i / 64 << ": " << got[i] << " want " << want;
                    }
                    // Coverage is the same for each channel, so one pass checks it. It is sampled
                    // without wrapping even for the angular shape, unlike the colours.
                    if (c == 0) {
                        // A uniform coverage row gives a uniform block.
                        const uint16_t wantCov = g.ramp->mask ? refSample(cover, p, s, smooth, false) : 0xFFFF;
                        if (covCopy[static_cast<size_t>(i)] != wantCov) {
                            ++mismatches;
                            ADD_FAILURE() << "shape " << geo.shape << " coverage at " << ox + i % 64 << ","
                                          << oy + i / 64 << ": " << covCopy[static_cast<size_t>(i)] << " want "
                                          << wantCov;
                        }
                    }
                }
            }
        }
}

// Varies what the formulas branch on: fractional and whole points, an axis running backwards, a
// centre outside the node, half sizes longer in x and longer in y. The last case starts at half a
// turn, so its positions run below 0.
const RefGeometry kShapeCases[] = {
    {2, {10.5f, 20.25f}, {140.75f, 90.5f}},  {2, {100, 0}, {0, 0}},
    {3, {60.7f, 50.3f}, {100.2f, 80.9f}},    {3, {-20.5f, -30.5f}, {3, 2}},
    {4, {64, 64}, {120, 80}},                {4, {30.5f, 40.5f}, {35.5f, 140.5f}},
    {5, {50.25f, 60.75f}, {90, 20}},         {6, {70, 50}, {130, 60}},
    {6, {70, 50}, {80, 150}},                {7, {64.5f, 64.5f}, {100, 30}},
    {7, {0, 0}, {-10, 0}},
};

TEST(GradientBitmapTest, EveryShapeMatchesThePlainSampler)
{
    for (bool withMask : {false, true})
        for (const RefGeometry& geo : kShapeCases)
            for (bool smooth : {true, false}) {
                FBitmapGrad g(150, 130, 1);
                g.setRamp(patternedRamp(300, withMask));
                setShape(g, geo);
                expectLikeReference(g, geo, smooth);
            }
}

// The row loops in each vector form against the per-pixel reference, over
// random geometries: far and near, fractional and whole, spreads above and
// below one entry, ramps of one entry to thousands.
TEST(GradientBitmapTest, RowLoopsOfEveryVectorFormMatchThePlainSampler)
{
    std::mt19937 random(2323);
    std::uniform_real_distribution<float> coordinate(-300, 400), far(-40000, 40000);
    std::vector<SimdLevel> levels{SimdLevel::Baseline};
    if (simdAvx2Supported())
        levels.push_back(SimdLevel::Avx2);
    for (SimdLevel level : levels) {
        // The level outlives this loop. An assertion that fails inside expectLikeReference returns
        // only from that helper, so the reset after the loops is still reached.
        setSimdLevel(level);
        for (int round = 0; round < 12; ++round) {
            const int n = std::vector<int>{1, 2, 7, 300, 1024, 5000}[static_cast<size_t>(round % 6)];
            FBitmapGrad g(150, 130, 1);
            g.setRamp(patternedRamp(n, round % 3 != 0, round % 2 != 0));
            for (int shape : {2, 3}) {
                PointF a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
                if (round % 4 == 1)
                    a = {std::trunc(a.x), std::trunc(a.y)};
                if (round % 5 == 2)
                    b = {far(random), far(random)};
                const RefGeometry geo{shape, a, b};
                setShape(g, geo);
                for (bool smooth : {true, false})
                    expectLikeReference(g, geo, smooth);
            }
        }
    }
    resetSimdLevel();
}

TEST(GradientBitmapTest, SmallRampsAndManyEntriesPerPixel)
{
    // 4 entries (spreads below 1) and 5000 entries over 20 pixels.
    for (int n : {4, 5000})
        for (const RefGeometry& geo : kShapeCases) {
            FBitmapGrad g(100, 100, 1);
            g.setRamp(patternedRamp(n, true));
            setShape(g, {geo.shape, geo.a, {geo.a.x + 20, geo.a.y + 7}});
            expectLikeReference(g, {geo.shape, geo.a, {geo.a.x + 20, geo.a.y + 7}}, true);
        }
}

TEST(GradientBitmapTest, LinearPositionsOfTheWorkedExample)
{
    FBitmapGrad g(10, 10, 1);
    g.setRamp(patternedRamp(512, false));
    g.setLinear({0, 0}, {100, 0});
    PixBlkList list;
    g.getBlocks(list, Point(0, 0));   // reads the rows
    float p, s;
    g.positionAt(50, 0, p, s);
    EXPECT_FLOAT_EQ(p, 256);
    EXPECT_FLOAT_EQ(s, 5.12f);
    const std::vector<uint16_t> row = rampRow(g.ramp->channel(0));
    g.smooth = 0;
    // p is -51.2 at x = -10 and 1024 at x = 200, so both reads lie outside the ramp and must give
    // its end entries.
    g.getBlocks(list, Point(-64, 0));
    EXPECT_EQ(list.at(0).data()[54], row[0]);   // x = -10
    g.getBlocks(list, Point(192, 0));
    EXPECT_EQ(list.at(0).data()[8], row[511]);   // x = 200
}

TEST(GradientBitmapTest, ZeroSizesAndMissingGeometryGenerateAtEntryOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int shape = 2; shape <= 7; ++shape) {
        // The second geometry is zero in x alone, which is degenerate for the ellipse and
        // rectangle but a valid line or circle. Here the blocks just have to be produced; their
        // values are not compared.
        for (const RefGeometry& geo : {RefGeometry{shape, {5, 5}, {5, 5}}, RefGeometry{shape, {5, 5}, {5, 40}},
                                       RefGeometry{shape, {nan, 5}, {5, inf}}, RefGeometry{shape, {inf, 0}, {inf, 0}}}) {
            FBitmapGrad g(64, 64, 1);
            g.setRamp(patternedRamp(256, true));
            setShape(g, geo);
            PixBlkList list;
            PixBlk16 cover;
            g.getBlocks(list, Point(0, 0));
            ASSERT_TRUE(g.generateBlock(cover, Point(0, 0)));
            ASSERT_EQ(list.length(), 3);
        }
        // A gradient read back has its shape and no geometry.
        FBitmapGrad g(64, 64, 1);
        g.setChannelSlot(0, patternedRamp(256, false));
        g.shape = shape;
        g.rampDirty = 1;
        PixBlkList list;
        g.getBlocks(list, Point(0, 0));
        ASSERT_EQ(list.length(), 3);
        // The angular shape has no zero-size case: the pixel's own angle still moves the position,
        // so entry 1 is not expected.
        if (shape != 7) {
            EXPECT_EQ(list.at(1).data()[4095], rampRow(g.ramp->channel(1))[1]) << shape;
        }
    }
}

TEST(GradientBitmapTest, WithoutRampOrShapeNothingIsGenerated)
{
    FBitmapGrad g(64, 64, 1);
    PixBlk16 cover;
    EXPECT_FALSE(g.isGenerated(Point(0, 0)));
    // classifyGenerated is expected to give 1 without a ramp, 2 for a ramp without a visible mask
    // and -1 when the mask is visible.
    EXPECT_EQ(g.classifyGenerated(Point(0, 0)), 1);
    EXPECT_FALSE(g.generateBlock(cover, Point(0, 0)));
    g.setRamp(patternedRamp(100, false));
    EXPECT_EQ(g.classifyGenerated(Point(0, 0)), 2);
    EXPECT_FALSE(g.generateBlock(cover, Point(0, 0)));   // shape 0
    g.shape = 9;
    EXPECT_FALSE(g.generateBlock(cover, Point(0, 0)));
    g.setRamp(patternedRamp(100, true));   // the first ramp is freed
    EXPECT_EQ(g.classifyGenerated(Point(0, 0)), -1);
    g.ramp->mask->setVisible(false);
    EXPECT_EQ(g.classifyGenerated(Point(0, 0)), 2);
    // Setting the current ramp again must not free it, though setRamp frees a ramp it replaces.
    g.setRamp(g.ramp);   // the current ramp is kept
    ASSERT_NE(g.ramp, nullptr);
    EXPECT_EQ(g.shape, 0);
}

TEST(GradientBitmapTest, NewGeometryAfterABlockIsUsed)
{
    FBitmapGrad g(150, 130, 1);
    g.setRamp(patternedRamp(300, true));
    const RefGeometry first{3, {10, 10}, {50, 50}}, second{6, {80, 20}, {100, 90}};
    setShape(g, first);
    // The first comparison makes the node generate blocks for the old geometry; positions kept
    // from it would make the second comparison fail.
    expectLikeReference(g, first, true);
    setShape(g, second);
    expectLikeReference(g, second, true);
}

TEST(GradientBitmapTest, AngularCentreAveragesTheWholeRampAndWrapsBelowTheStart)
{
    FBitmapGrad g(64, 64, 1);
    g.setRamp(patternedRamp(300, false));
    g.setAngular({10, 10}, {40, 10});
    PixBlkList list;
    g.getBlocks(list, Point(0, 0));
    const std::vector<uint16_t> row = rampRow(g.ramp->channel(0));
    float sum = 0;
    for (uint16_t v : row)
        sum += v;
    // Pixel (10, 10) is the centre, whose spread is the whole ramp of 300. The tolerance of 1
    // allows for float summing and the cut to an integer.
    EXPECT_NEAR(list.at(0).data()[10 * 64 + 10], sum / 300, 1.0f);
    // Just below the start angle: the end of the ramp.
    g.smooth = 0;
    g.getBlocks(list, Point(0, 0));
    float p, s;
    // Pixel (60, 9) lies one row above the start ray: atan2(-1, 50) is about -0.02, so p is about
    // -0.95 and wraps to 299.05, blending entry 299 with entry 0.
    g.positionAt(60, 9, p, s);
    EXPECT_LT(p, 0);
    EXPECT_EQ(list.at(0).data()[9 * 64 + 60], refSample(row, p, s, false, true));
}

TEST(GradientBitmapTest, AngularRampOfOneEntryWrapsToItself)
{
    // Just below the start ray, 4e6 pixels out, p wraps to just below 1 and
    // p + 1 rounds to 2: the second entry is entry 0 again.
    FBitmapGrad g(64, 64, 1);
    g.setRamp(patternedRamp(1, false));
    const RefGeometry geo{7, {0, 1}, {30, 1}};
    setShape(g, geo);
    g.smooth = 0;
    // Pixel x = 4000000 is column 32 of this block and lies one row above the centre, so its angle
    // is about -2.5e-7 and p about -4e-8.
    const Point origin(3999968, 0);
    PixBlkList list;
    g.getBlocks(list, origin);
    float p, s;
    g.positionAt(4000000, 0, p, s);
    // These assertions prove that the rounding case really occurs; without them the comparison
    // below could pass without meeting it.
    ASSERT_LT(p, 0);
    const float wrapped = std::fmod(p, 1.0f) + 1.0f;
    ASSERT_LT(wrapped, 1.0f);
    ASSERT_EQ(static_cast<int>(wrapped + 1), 2);
    ASSERT_EQ(list.length(), 3);
    for (int c = 0; c < 3; ++c) {
        const std::vector<uint16_t> row = rampRow(g.ramp->channel(c));
        for (int i = 0; i < 4096; ++i) {
            float pi, si;
            refPosition(geo, 1, origin.x + i % 64, origin.y + i / 64, pi, si);
            ASSERT_EQ(list.at(c).data()[i], refSample(row, pi, si, false, true)) << c << " at " << i;
        }
    }
}

// --- strip mode ---

TEST(GradientBitmapTest, StripInEveryOrientationEqualsTheScaledRow)
{
    for (bool withMask : {false, true})
        for (int mode = 0; mode < 8; ++mode) {
            const int w = 150, h = 100, o = mode & 3;
            FBitmapGrad g(w, h, 1);
            g.setRamp(patternedRamp(512, withMask));
            g.shape = FBitmapGrad::ShapeStrip;
            g.rampMode = mode;
            // Orientation 3 reads the reverse bit the other way round: mode 3 runs reversed and
            // mode 7 does not.
            const bool reverse = o == 3 ? !(mode & 4) : (mode & 4) != 0;
            std::unique_ptr<FBitmap> source(reverse ? patternedRamp(512, withMask, true) : nullptr);
            const int r = o == 0 ? w : o == 2 ? h : w + h;
            std::unique_ptr<FBitmap> stretched(scaledCopy(source ? source.get() : g.ramp, r, 1, true, 0, nullptr));
            ASSERT_NE(stretched, nullptr);
            std::vector<std::vector<uint16_t>> rows;
            for (int c = 0; c < 3; ++c)
                rows.push_back(rampRow(stretched->channel(c)));
            const std::vector<uint16_t> cover =
                stretched->mask ? rampRow(stretched->mask) : std::vector<uint16_t>(r, 0xFFFF);
            int mismatches = 0;
            // Steps of 32 also ask for blocks that do not start on a multiple of 64.
            for (int oy = 0; oy < h; oy += 32)
                for (int ox = 0; ox < w; ox += 32) {
                    PixBlkList list;
                    PixBlk16 cov;
                    g.getBlocks(list, Point(ox, oy));
                    ASSERT_TRUE(g.generateBlock(cov, Point(ox, oy)));
                    ASSERT_EQ(list.length(), 3);
                    uint16_t buffer[4096];
                    for (int c = 0; c <= 3 && mismatches < 5; ++c) {
                        const uint16_t* got = c < 3 ? list.at(c).samples(buffer) : cov.samples(buffer);
                        for (int i = 0; i < 4096; ++i) {
                            const int X = ox + i % 64, Y = oy + i / 64;
                            if (X >= w || Y >= h)
                                continue;
                            // Entry under each pixel. In orientation 3 the top-right pixel gives
                            // 149 + 100 = 249, the last of 250, and the bottom-left gives 0 + (100
                            // - 99) = 1, so entry 0 is not used.
                            const int e = o == 0 ? X : o == 1 ? X + Y : o == 2 ? Y : X + (h - Y);
                            const uint16_t want = c < 3 ? rows[static_cast<size_t>(c)][static_cast<size_t>(e)]
                                                        : cover[static_cast<size_t>(e)];
                            if (got[i] != want && ++mismatches < 5)
                                ADD_FAILURE() << "mode " << mode << " mask " << withMask << " plane " << c << " at "
                                              << X << "," << Y << ": " << got[i] << " want " << want;
                        }
                    }
                }
        }
}

TEST(GradientBitmapTest, StripCellsAreSharedNotCopied)
{
    FBitmapGrad g(300, 100, 1);
    g.setRamp(patternedRamp(512, false));
    g.shape = FBitmapGrad::ShapeStrip;
    PixBlkList a, b;
    g.getBlocks(a, Point(64, 0));
    g.getBlocks(b, Point(64, 64));
    ASSERT_EQ(a.length(), 3);
    // Two uniform blocks without samples could compare equal as null, so the pointer is checked
    // first.
    ASSERT_NE(a.at(0).data(), nullptr);
    EXPECT_EQ(a.at(0).data(), b.at(0).data());
    // Orientation 0: 300 columns need five strip blocks; outside them nothing.
    g.getBlocks(a, Point(320, 0));
    EXPECT_TRUE(a.at(0).isUniform());
}

TEST(GradientBitmapTest, StripEndsOfOrientationThree)
{
    FBitmapGrad g(100, 70, 1);
    g.setRamp(patternedRamp(170, false));   // stretched to 170: one entry each
    g.shape = FBitmapGrad::ShapeStrip;
    g.rampMode = 3 | FBitmapGrad::kStripReverse;   // not reversed
    const std::vector<uint16_t> row = rampRow(g.ramp->channel(0));
    PixBlkList list;
    g.getBlocks(list, Point(0, 0));
    EXPECT_EQ(list.at(0).data()[0], row[70]);        // top-left: entry H
    g.getBlocks(list, Point(0, 64));
    // Row 5 of the block at y = 64 is y = 69, and 0 + (70 - 69) = 1.
    EXPECT_EQ(list.at(0).data()[5 * 64], row[1]);    // bottom-left: entry 1
}

// --- drag outlines ---

struct FeedbackCase {
    int shape;
    std::vector<int> types;
    FRect box;   // of the first shape
};

// The circles get radius sqrt(9 + 16) = 5, ellipse and rectangle the half sizes 3 and 4, and the
// square the larger of them, 4, so its left is 10 - 4 = 6. The line's box keeps the drag order,
// which puts its bottom above its top.
TEST(GradientBitmapTest, FeedbackOutlinesOfEveryShape)
{
    // Drag from (10, 20) to (13, 16): dx 3, dy -4, distance 5.
    const FeedbackCase cases[] = {
        {0, {}, FRect()},
        {1, {}, FRect()},
        {2, {GStroke::TypeLine}, FRect(10, 20, 13, 16)},   // from first to second
        {3, {GStroke::TypeOval}, FRect(5, 15, 15, 25)},
        {4, {GStroke::TypeOval}, FRect(7, 16, 13, 24)},
        {5, {GStroke::TypeRect}, FRect(6, 16, 14, 24)},
        {6, {GStroke::TypeRect}, FRect(7, 16, 13, 24)},
        {7, {GStroke::TypeOval, GStroke::TypeLine}, FRect(5, 15, 15, 25)},
    };
    for (const FeedbackCase& c : cases) {
        FBitmapGrad g(10, 10, 1);
        g.shape = c.shape;
        Array<GStroke*> list;
        // addFeedback must append, so the new strokes are looked up from index 1.
        list.add(new GStrokeLine({0, 0}, {1, 1}));   // kept in front
        EXPECT_EQ(addFeedback(g, list, {10, 20}, {13, 16}), 1 + static_cast<int>(c.types.size())) << c.shape;
        for (size_t i = 0; i < c.types.size(); ++i) {
            GStroke* s = list[static_cast<int>(i) + 1];
            EXPECT_EQ(s->typeCode(), c.types[i]) << c.shape;
            EXPECT_FALSE(s->anchored);
            if (s->typeCode() != GStroke::TypeLine) {
                EXPECT_EQ(static_cast<GStrokeFramed*>(s)->fill, 0);
            }
        }
        if (!c.types.empty()) {
            const FRect r = list[1]->shapeBounds();
            EXPECT_FLOAT_EQ(r.left, c.box.left) << c.shape;
            EXPECT_FLOAT_EQ(r.top, c.box.top) << c.shape;
            EXPECT_FLOAT_EQ(r.right, c.box.right) << c.shape;
            EXPECT_FLOAT_EQ(r.bottom, c.box.bottom) << c.shape;
        }
        for (int i = 0; i < list.count(); ++i)
            delete list[i];
    }
}

// --- documents ---

TEST(GradientBitmapTest, DocumentRoundTripComposesTheSame)
{
    // Strip mode needs no geometry; a linear gradient read back has none,
    // so the one written has none either.
    for (const int shapeAndMode : {FBitmapGrad::ShapeStrip | (5 << 8), FBitmapGrad::ShapeStrip | (2 << 8),
                                   int(FBitmapGrad::ShapeLinear), int(FBitmapGrad::ShapeAngular)}) {
        auto root = std::make_unique<FBitmapGroup>(150, 130, 1);
        FBitmapGrad* g = new FBitmapGrad(150, 130, 1);
        // The mask hides the first 64 entries, where a gradient without
        // geometry samples.
        g->setChannelSlot(0, patternedRamp(300, (shapeAndMode & 0xFF) == FBitmapGrad::ShapeStrip));
        // The loop value packs the shape in the low byte and the strip mode above it: 5 << 8 is
        // mode 5, orientation 1 with the reverse bit.
        g->shape = shapeAndMode & 0xFF;
        g->rampMode = shapeAndMode >> 8;
        g->rampDirty = 1;
        root->addChild(g, false);
        std::unique_ptr<FBitmap> back = testkit::documentRoundTrip(root.get(), 1);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->count(), 1);
        ASSERT_EQ((*back)[0]->type(), FBitmap::TypeGrad);
        FBitmapGrad* h = static_cast<FBitmapGrad*>((*back)[0]);
        EXPECT_EQ(h->shape, g->shape);
        EXPECT_EQ(h->rampMode, g->rampMode);
        ASSERT_NE(h->ramp, nullptr);
        PixBlk16 cover;
        EXPECT_TRUE(h->generateBlock(cover, Point(0, 0)));
        testkit::expectSameComposition(root.get(), back.get(), 192);
        // The gradient shows in the composition.
        PixBlkList list;
        PixBlk16 composed;
        root->composeTile(list, composed, Point(64, 0));
        ASSERT_GT(list.length(), 0);
        // A uniform block of 0 would mean nothing was drawn, in which case two empty compositions
        // could have matched.
        EXPECT_FALSE(!list.at(0).hasBlock() && list.at(0).fill == 0);
    }
}

} // namespace
} // namespace QV
