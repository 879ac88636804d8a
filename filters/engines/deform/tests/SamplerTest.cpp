// The bilinear sampler, the ellipse test and the radial rules against
// plain forms and hand-worked tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {
namespace {

// A frame of planes over the valid rectangle (left, top) .. (right, bottom).
class Probe : public FilterCommonFunction {
public:
    // Takes an inclusive rectangle, hence the + 1 in W and H. limitRight and limitBottom hold the
    // last column and row themselves, so the sampler, which stops short of the limits, works on
    // one column and one row fewer than the planes store.
    Probe(int l, int t, int r, int b, int channels)
    {
        valid.set(l, t, r, b, false);
        W = r - l + 1;
        H = b - t + 1;
        stride = W;
        baseOffset = 0;
        channelCount = channels;
        data.assign(static_cast<size_t>(channels), std::vector<uint16_t>(static_cast<size_t>(W) * H));
        mask.assign(static_cast<size_t>(W) * H, 0);
        // sourcePlanes and sourceMaskPlane keep raw pointers into data and mask. Anything that
        // makes those vectors reallocate after construction leaves the base class reading stale
        // memory.
        for (auto& p : data)
            sourcePlanes.push_back(p.data());
        sourceMaskPlane = mask.data();
        limitLeft = l, limitTop = t, limitRight = r, limitBottom = b;
    }
    void processWhole(Pinsel*, const Rect&, const Rect&) override {}

    // Takes frame coordinates, not plane indices, and does no range check. In Probe(3, 2, 11, 8,
    // n) the width is 9, so (4, 3) lands on element 1 * 9 + 1 = 10.
    uint16_t& value(int c, int x, int y) { return data[size_t(c)][size_t(y - valid.top) * W + (x - valid.left)]; }
    uint16_t& cover(int x, int y) { return mask[size_t(y - valid.top) * W + (x - valid.left)]; }
    // Reads outside the valid rectangle give 0, for the mask as for the colours, so such a
    // neighbour counts as uncovered.
    uint16_t get(const std::vector<uint16_t>& plane, int x, int y) const
    {
        if (x < valid.left || x > valid.right || y < valid.top || y > valid.bottom)
            return 0;
        return plane[size_t(y - valid.top) * W + (x - valid.left)];
    }

    // The sampler written plainly: clamp, four neighbours, weights, and the
    // coverage-weighted mean where only some are covered.
    uint16_t reference(float x, float y, std::vector<uint16_t>& out) const
    {
        out.assign(size_t(channelCount), 0);
        // Must come before the conversions to int below, which are undefined for NaN and
        // infinities. The result is coverage 0 with zeroed channels.
        if (!std::isfinite(x) || !std::isfinite(y))
            return 0;
        // The lower clamp is to 0, not to valid.left. With left = 3, a position of 1.5 stays where
        // it is and finds only uncovered neighbours through get.
        if (x < 0)
            x = 0;
        if (x >= float(limitRight))
            x = float(limitRight - 1);
        if (y < 0)
            y = 0;
        if (y >= float(limitBottom))
            y = float(limitBottom - 1);
        const int x0 = int(x), y0 = int(y);
        // The right neighbour repeats x0 when it would be the limit column. With limitRight = 11,
        // x = 10.75 has x0 = 10 and reads column 10 twice; rows work the same way.
        const int px[4] = {x0, x0 + (x0 + 1 == limitRight ? 0 : 1), x0, x0 + (x0 + 1 == limitRight ? 0 : 1)};
        const int py[4] = {y0, y0, y0 + (y0 + 1 == limitBottom ? 0 : 1), y0 + (y0 + 1 == limitBottom ? 0 : 1)};
        int64_t cov[4];
        bool any = false, all = true;
        for (int k = 0; k < 4; ++k) {
            cov[k] = get(mask, px[k], py[k]);
            any = any || cov[k] != 0;
            all = all && cov[k] != 0;
        }
        if (!any)
            return 0;
        // wx and wy are the shares of the left column and upper row in 1/16384 steps, truncated.
        // Fractions of 0.25 and 0.5 give wx = 12288 and wy = 8192.
        const int wx = int(16384.0f - (x - float(x0)) * 16384.0f), wy = int(16384.0f - (y - float(y0)) * 16384.0f);
        const int64_t w0 = (wx * wy) >> 14;
        // The other three weights are taken as differences, so the four sum to exactly 16384
        // whatever the shift above dropped. For wx = 12288 and wy = 8192 they are 6144, 2048, 6144
        // and 2048.
        const int64_t w[4] = {w0, wy - w0, wx - w0, 16384 - wx - wy + w0};
        int64_t c = 0, weight = 0;
        for (int k = 0; k < 4; ++k) {
            c += cov[k] * w[k];
            weight += cov[k] * w[k];
        }
        for (int ch = 0; ch < channelCount; ++ch) {
            int64_t s = 0, ws = 0;
            for (int k = 0; k < 4; ++k) {
                const int64_t v = get(data[size_t(ch)], px[k], py[k]);
                s += all ? v * w[k] : v * w[k] * cov[k];
                ws += w[k] * cov[k];
            }
            // With all four covered the coverage leaves the colour alone and a shift suffices.
            // Otherwise uncovered neighbours drop out through cov = 0, and ws can still be 0 when
            // the covered ones have no weight, for instance at a whole position beside a covered
            // pixel.
            out[size_t(ch)] = uint16_t(all ? s >> 14 : (ws ? s / ws : 0));
        }
        (void)weight;
        return uint16_t(c >> 14);
    }

    int W, H;
    std::vector<std::vector<uint16_t>> data;
    std::vector<uint16_t> mask;
};

// Copies the values out from behind the pointers, so that a whole result can be compared with a
// vector in one check.
std::vector<uint16_t> values(const PixelValues& v)
{
    std::vector<uint16_t> out;
    for (int i = 0; i < v.count(); ++i)
        out.push_back(*v.at(i));
    return out;
}

// Random planes and a coverage pattern that gives every neighbourhood
// kind: all covered, each partial one, none.
void fill(Probe& p, std::mt19937& rng, int pattern)
{
    for (int y = p.valid.top; y <= p.valid.bottom; ++y)
        for (int x = p.valid.left; x <= p.valid.right; ++x) {
            for (int c = 0; c < p.planeChannels(); ++c)
                p.value(c, x, y) = uint16_t(rng());
            // Two adjacent columns and two adjacent rows hold each parity pair once, so one mask
            // fixes the coverage of every 2 x 2 neighbourhood. Pattern 8 has mask 5, bits 0 and 2,
            // which covers just the even columns.
            const int bit = (x & 1) + 2 * (y & 1);
            // Setting the lowest bit keeps the value nonzero after the cut to 16 bits, so a pixel
            // meant to be covered never turns out uncovered by chance.
            uint16_t cov = uint16_t(rng() | 1);
            if (pattern == 1)
                cov = 0;
            else if (pattern == 2)
                cov = (rng() % 3 == 0) ? 0 : cov;
            else if (pattern >= 3)
                cov = ((pattern - 3) >> bit) & 1 ? cov : 0;
            p.cover(x, y) = cov;
        }
}

TEST(Sampler, EqualsThePlainFormEverywhere)
{
    std::mt19937 rng(7);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -1.0e30f, 1.0e30f, -0.5f, 0.0f};
    for (int channels : {1, 3, 5})
        for (int pattern = 0; pattern < 3 + 16; ++pattern) {
            // Left and top are above 0, so positions between 0 and the rectangle, which the clamp
            // lets through, are tried as well as those beyond either edge.
            Probe p(3, 2, 11, 8, channels);
            fill(p, rng, pattern);
            std::uniform_real_distribution<float> ux(-3.0f, 14.0f), uy(-3.0f, 11.0f);
            PixelValues got;
            // Room for four neighbours of each channel.
            std::vector<uint16_t> want, quad(size_t(channels) * 4);
            for (int n = 0; n < 600; ++n) {
                float x = ux(rng), y = uy(rng);
                // Whole coordinates give a zero fraction, where all the weight falls on one column
                // or row. The later overrides replace this one when n is a multiple of both
                // numbers.
                if (n % 5 == 0)
                    x = float(int(x));
                if (n % 7 == 0)
                    y = float(int(y));
                // n / 11 steps through the list of special values. At n = 0 both x and y become
                // NaN, before the rule for 17 puts x back to a finite value.
                if (n % 11 == 0)
                    x = specials[size_t(n / 11) % 7];
                if (n % 13 == 0)
                    y = specials[size_t(n / 13) % 7];
                if (n % 17 == 0)
                    x = float(p.valid.right - 1) + 0.75f;   // the last column's neighbour
                const uint16_t c = p.sampleBilinear(x, y, got, quad.data());
                const uint16_t w = p.reference(x, y, want);
                ASSERT_EQ(c, w) << x << ", " << y << " pattern " << pattern;
                ASSERT_EQ(values(got), want) << x << ", " << y << " pattern " << pattern;
                // Without a buffer of its own it reads into the neighbour buffer.
                p.neighbours = quad.data();
                ASSERT_EQ(p.sampleBilinear(x, y, got), c);
                ASSERT_EQ(values(got), want);
                // Taken away again so that the first call of the next round depends on the buffer
                // passed to it alone.
                p.neighbours = nullptr;
            }
        }
}

TEST(Sampler, NonFinitePositionsReadUncovered)
{
    Probe p(0, 0, 5, 5, 3);
    std::mt19937 rng(1);
    // Everything is covered, so a coverage of 0 below can come only from the position.
    fill(p, rng, 0);
    PixelValues got;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The first element names its type so that the list's element type can be deduced; the bare
    // braces after it convert to that pair.
    for (auto [x, y] : {std::pair{nan, 1.0f}, {1.0f, nan}, {inf, 1.0f}, {1.0f, -inf}, {nan, nan}}) {
        EXPECT_EQ(p.sampleBilinear(x, y, got), 0);
        EXPECT_EQ(values(got), std::vector<uint16_t>(3, 0));
    }
}

TEST(Sampler, NeverReadsTheLastColumnOrRow)
{
    std::mt19937 rng(3);
    // Two probes of the same shape, which end up differing only in the last column and row. Equal
    // samples from both show that those pixels have no influence.
    Probe p(4, 1, 12, 9, 3), q(4, 1, 12, 9, 3);
    fill(p, rng, 0);
    q.data = p.data;
    q.mask = p.mask;
    for (int y = q.valid.top; y <= q.valid.bottom; ++y)
        for (int x = q.valid.left; x <= q.valid.right; ++x)
            if (x == q.valid.right || y == q.valid.bottom) {
                // The complement differs from the original for every value, and the coverage below
                // turns from covered to uncovered, so a read that carries weight has little chance
                // of going unnoticed.
                for (int c = 0; c < 3; ++c)
                    q.value(c, x, y) = uint16_t(~q.value(c, x, y));
                q.cover(x, y) = uint16_t(q.cover(x, y) ? 0 : 0xFFFF);
            }
    std::uniform_real_distribution<float> ux(-2.0f, 16.0f), uy(-2.0f, 12.0f);
    PixelValues a, b;
    for (int n = 0; n < 2000; ++n) {
        const float x = ux(rng), y = uy(rng);
        ASSERT_EQ(p.sampleBilinear(x, y, a), q.sampleBilinear(x, y, b));
        ASSERT_EQ(values(a), values(b));
    }
}

TEST(Sampler, FullyCoveredWholePositionsTakeOnePixel)
{
    std::mt19937 rng(5);
    Probe p(0, 0, 9, 9, 3);
    fill(p, rng, 0);
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x)
            p.cover(x, y) = 0xFFFF;
    PixelValues got;
    // Stops at 8 because 9 is the limit and gets clamped. At a whole position wx = wy = 16384, so
    // the first weight is 16384, the other three are 0, and the pixel comes back bit for bit.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(p.sampleBilinear(float(x), float(y), got), 0xFFFF);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(*got.at(c), p.value(c, x, y));
        }
    // The last column and row take their neighbours'.
    p.sampleBilinear(9.0f, 4.0f, got);
    // x = 9.0 reaches the limit and is moved to 8, so column 8 answers.
    EXPECT_EQ(*got.at(0), p.value(0, 8, 4));
    p.sampleBilinear(2.0f, 9.5f, got);
    // y = 9.5 is past the limit and goes to 8.0, losing its fraction, so row 8 comes back unmixed.
    EXPECT_EQ(*got.at(1), p.value(1, 2, 8));
}

TEST(ReadQuad, FastPathEqualsPerPixelReads)
{
    std::mt19937 rng(9);
    Probe p(2, 3, 10, 9, 1);
    fill(p, rng, 0);
    uint16_t q[4];
    // The positions run past the rectangle 2..10 by 3..9 on all sides, so some quads lie inside,
    // some outside and some across an edge: x = 1 with sx = 1 has its left half outside and its
    // right half inside.
    for (int y = 0; y <= 11; ++y)
        for (int x = 0; x <= 12; ++x)
            for (int sx : {0, 1})
                for (int sy : {0, 1}) {
                    // A step of 0 repeats the column or row, as the sampler needs at its limit.
                    // The order is upper left, upper right, lower left, lower right.
                    p.readQuad(Point(x, y), sx, sy, q, p.mask.data());
                    EXPECT_EQ(q[0], p.getPlaneValue(Point(x, y), p.mask.data()));
                    EXPECT_EQ(q[1], p.getPlaneValue(Point(x + sx, y), p.mask.data()));
                    EXPECT_EQ(q[2], p.getPlaneValue(Point(x, y + sy), p.mask.data()));
                    EXPECT_EQ(q[3], p.getPlaneValue(Point(x + sx, y + sy), p.mask.data()));
                }
}

struct EllipseCase {
    int i, j, hw, hh;
    bool inside;
};

TEST(InsideEllipse, Table)
{
    // The halves also give the centre. With 5 x 5, (8, 8) is 3 off on both axes and 9 + 9 = 18 <
    // 25 is inside, while (9, 9) gives 32. The rim counts as outside, as (0, 5) shows. With one
    // half 0 the other axis decides alone: in 0 x 4, (0, 3) is inside and the end (0, 0) is not; 0
    // x 0 holds nothing.
    const EllipseCase cases[] = {
        {5, 5, 5, 5, true},   {0, 5, 5, 5, false},  {1, 5, 5, 5, true},   {9, 5, 5, 5, true},
        {10, 5, 5, 5, false}, {5, 1, 5, 5, true},   {5, 0, 5, 5, false},  {8, 8, 5, 5, true},
        {9, 9, 5, 5, false},  {10, 2, 10, 2, true}, {10, 0, 10, 2, false}, {1, 2, 10, 2, true},
        {0, 2, 10, 2, false}, {2, 10, 2, 10, true}, {2, 0, 2, 10, false},  {0, 3, 0, 4, true},
        {0, 0, 0, 4, false},  {3, 0, 4, 0, true},   {0, 0, 4, 0, false},   {0, 0, 0, 0, false},
        {-3, 5, 5, 5, false}, {2, 7, 10, 2, false}};
    for (const EllipseCase& c : cases)
        EXPECT_EQ(FilterCommonFunction::insideEllipse(c.i, c.j, c.hw, c.hh), c.inside)
            << c.i << ", " << c.j << " in " << c.hw << " x " << c.hh;
}

struct NormaliseCase {
    float dx, dy;
    int hw, hh;
    float nx, ny;
    int R;
};

TEST(RadialMapping, NormalisationTable)
{
    // The offset along the shorter axis is stretched to the longer half, which is also R: for 10 x
    // 5, (3, 2) becomes (3, 2 * 10 / 5) = (3, 4) with R = 10. A zero half leaves the offset as it
    // is.
    const NormaliseCase cases[] = {
        {3, 2, 10, 5, 3, 4, 10},  {3, 2, 5, 10, 6, 2, 10}, {3, 2, 4, 4, 3, 2, 4},   {3, -2, 10, 0, 3, -2, 10},
        {3, 2, 0, 7, 3, 2, 7},    {0, 0, 0, 0, 0, 0, 0},   {-1, 1, 3, 2, -1, 1.5f, 3}};
    for (const NormaliseCase& c : cases) {
        RadialMapping::Vec<float> d{c.dx, c.dy};
        EXPECT_EQ(RadialMapping::normalise(d, c.hw, c.hh), c.R);
        EXPECT_EQ(d.x, c.nx);
        EXPECT_EQ(d.y, c.ny);
        // Undone on the same halves, the stretched axis comes back; against a
        // zero half-axis the offset along it is 0.
        RadialMapping::denormalise(d, c.hw, c.hh);
        const bool flat = c.hw == 0 || c.hh == 0;
        EXPECT_FLOAT_EQ(d.x, flat && c.hw < c.hh ? 0.0f : c.dx);
        EXPECT_FLOAT_EQ(d.y, flat && c.hh < c.hw ? 0.0f : c.dy);
    }
}

struct DirectionCase {
    float dx, dy;
    double rho;
    float X, Y;
};

TEST(RadialMapping, OffsetAlongTheDirectionAndItsSigns)
{
    // The offset is scaled to length rho: (3, 4) has length 5, so rho = 10 doubles it to (6, 8). A
    // rho of 0 gives no offset. In the last row a negative rho turns the sign of y only.
    const DirectionCase cases[] = {
        {3, 4, 10, 6, 8},    {3, -4, 10, 6, -8},  {-3, 4, 10, -6, 8},  {-3, -4, 10, -6, -8},
        {4, 3, 5, 4, 3},     {4, 4, 0, 0, 0},     {0, -2, 4, 0, -4},   {-2, 0, 4, -4, 0},
        {3, 4, -5, 3, -4}};
    for (const DirectionCase& c : cases) {
        const RadialMapping::Vec<float> d{c.dx, c.dy};
        const auto o = RadialMapping::alongDirection(d, std::sqrt(double(c.dx) * c.dx + double(c.dy) * c.dy), c.rho);
        EXPECT_FLOAT_EQ(o.x, c.X) << c.dx << ", " << c.dy << " -> " << c.rho;
        EXPECT_FLOAT_EQ(o.y, c.Y) << c.dx << ", " << c.dy << " -> " << c.rho;
    }
}

TEST(RadialMapping, EveryProfileKeepsCentreAndRimAndStaysFinite)
{
    for (int shape : {0, 1, 2})
        for (int s = -100; s <= 100; s += 5) {
            if (s == 0)
                continue;
            // The third argument is the distance as a fraction of the radius, 1 at the rim and 0
            // at the centre. Both ends must stay put for either sign of strength, or the effect
            // would tear at its border.
            EXPECT_NEAR(RadialMapping::spherizeDistance(shape, s, 1.0, 50.0), 50.0, 1e-3) << shape << " " << s;
            EXPECT_NEAR(RadialMapping::spherizeDistance(shape, s, 0.0, 50.0), 0.0, 1e-3) << shape << " " << s;
            // Past the rim (rounding on non-square rectangles) clamps to it.
            EXPECT_TRUE(std::isfinite(RadialMapping::spherizeDistance(shape, s, 1.0000001, 50.0)));
        }
    // A sphere at full strength: A = 90 exactly in single precision.
    EXPECT_EQ(RadialMapping::sphereAngle(100), 90.0);
    EXPECT_EQ(RadialMapping::sphereAngle(-100), -90.0);
    // Strengths beyond 100 are held to the angle of 100.
    EXPECT_EQ(RadialMapping::sphereAngle(1000), 90.0);
}

} // namespace
} // namespace QV
