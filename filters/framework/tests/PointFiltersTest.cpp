// The point filters against their per-sample rules, and the mosaic cells.
#include <cstdlib>

#include "FrameworkFixtures.h"
#include "filters/framework/point/FilterBright.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterContrast.h"
#include "filters/framework/point/FilterDigit.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV::filtertest {
namespace {

// Runs a filter's sample rule over every 16-bit value in one channel.
std::vector<uint16_t> allValues(Pinsel::FilterDot& f, uint16_t coverage = 0xFFFF, uint16_t mask = 0xFFFF)
{
    // The input value is also the index, so result[v] is what the filter makes of sample v. The
    // mask and the coverage are constant over the block, which keeps the pair rule out of these
    // tests.
    std::vector<uint16_t> s(65536), m(65536, mask), c(65536, coverage);
    for (int i = 0; i < 65536; ++i)
        s[i] = static_cast<uint16_t>(i);
    uint16_t* rows[1] = {s.data()};
    // The samples are passed as a 256 by 256 block and changed in place. The fourth argument is
    // the plane's size in bytes, two per sample, as in the smaller calls below: 4 samples give 8.
    f.processPixels(nullptr, 256, 256, 65536 * 2, Point(0, 0), 1, rows, m.data(), c.data());
    return s;
}

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

TEST(PointFilters, NegaAndDigit)
{
    // Coverage and mask are both 0 here and the samples must still be inverted: this filter heeds
    // neither.
    Pinsel::FilterNega nega;
    const std::vector<uint16_t> n = allValues(nega, 0, 0);
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(n[i], 0xFFFF - i);
    // 3 has no rule of its own: `want` stays the input, so the filter must leave the samples
    // alone.
    for (int levels : {2, 4, 3}) {
        Pinsel::FilterDigit d;
        d.levels = levels;
        const std::vector<uint16_t> v = allValues(d);
        for (int s = 0; s < 65536; ++s) {
            uint16_t want = static_cast<uint16_t>(s);
            // The threshold belongs to the upper half: 0x7FFF gives 0 and 0x8000 gives 0xFFFF.
            if (levels == 2)
                want = s < 0x8000 ? 0 : 0xFFFF;
            // The input is cut into equal quarters and the outputs are a third of the range apart:
            // 0x9000 lies in the third quarter and gives 0xAAAA.
            if (levels == 4)
                want = s < 0x4000 ? 0 : s < 0x8000 ? 0x5555 : s < 0xC000 ? 0xAAAA : 0xFFFF;
            ASSERT_EQ(v[s], want) << levels << " " << s;
        }
    }
    Pinsel::FilterDigit four;
    four.levels = 4;
    EXPECT_STREQ(four.displayName(), "4値化");
    four.levels = 5;
    // A level count without a caption answers null, so a caller must check before using the text.
    EXPECT_EQ(four.displayName(), nullptr);
}

TEST(PointFilters, BrightContrastAndTheirPair)
{
    // A factor of 256 leaves the samples as they are. At 4096 the gain is 16: 4095 gives 65520,
    // and from 4096 up the result is held at 0xFFFF.
    for (int factor : {0, 100, 256, 700, 4096}) {
        Pinsel::FilterBright f;
        f.factor = factor;
        const std::vector<uint16_t> v = allValues(f);
        for (int s = 0; s < 65536; ++s)
            ASSERT_EQ(v[s], clamp16(static_cast<int64_t>(s) * factor / 256));
        // Covered-only: nothing where the coverage is 0.
        const std::vector<uint16_t> u = allValues(f, 0);
        for (int s = 0; s < 65536; s += 97)
            ASSERT_EQ(u[s], s);
    }
    // The slope is (amount + 256) / 256 around the middle 0x8000. At -256 it is 0 and all samples
    // become 0x8000; at -100 sample 0 becomes 0x8000 - 19968 = 12800.
    for (int amount : {-256, -100, 0, 300, 4096}) {
        Pinsel::FilterContrast f;
        f.amount = amount;
        const std::vector<uint16_t> v = allValues(f);
        for (int s = 0; s < 65536; ++s) {
            const int64_t d = (static_cast<int64_t>(amount) + 256) * (s - 0x8000) / 256;
            // The top is limited on the distance from the middle, before 0x8000 is added back; the
            // bottom is left to clamp16.
            const int64_t want = d < 0x7FFF ? d + 0x8000 : 0xFFFF;
            ASSERT_EQ(v[s], clamp16(want)) << amount << " " << s;
        }
    }
    for (int b : {-256, -30, 0, 99, 256})
        for (int c : {-256, -7, 0, 120, 256}) {
            Pinsel::FilterBrightContrast f;
            f.brightness = b;
            f.contrast = c;
            const std::vector<uint16_t> v = allValues(f);
            for (int s = 0; s < 65536; s += 3) {
                // Contrast comes first and its result must not be limited before the brightness is
                // applied. With c = 256 and b = -30 sample 0xFFFF gives 98302 here, then 86782,
                // held at 0xFFFF; limiting in between would give 57855.
                const int64_t inner = (static_cast<int64_t>(c) + 256) * (s - 0x8000) / 256 + 0x8000;
                ASSERT_EQ(v[s], clamp16((static_cast<int64_t>(b) + 256) * inner / 256));
            }
        }
}

TEST(PointFilters, ToneCurveIdentityAndACurve)
{
    // The identity curve maps every sample to itself, 16-bit samples and
    // those of 8-bit levels alike.
    Pinsel::FilterToneCurve f;
    // No curve has been set yet, so this also fixes what a new filter does.
    const std::vector<uint16_t> v = allValues(f);
    for (int s = 0; s < 65536; ++s) {
        ASSERT_EQ(v[s], s) << s;
        ASSERT_EQ(f.map(static_cast<uint16_t>(s)), s) << s;
    }
    int32_t points[256];
    // One point for each 8-bit level: 257 * 255 is 65535, so the points span the whole 16-bit
    // range.
    for (int i = 0; i < 256; ++i)
        points[i] = i * 257;
    f.setCurve(points, 0);
    const std::vector<uint16_t> given = allValues(f);
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(given[level * 257], level * 257) << level;
    // A curve a level off the identity keeps the interpolated table.
    points[100] += 1;
    f.setCurve(points, -1);
    const std::vector<uint16_t> near = allValues(f);
    for (int s = 0; s < 65536; ++s) {
        const int hi = s >> 8, lo = s & 255;
        // The high byte picks an entry and the low byte weighs it against the next, so the table
        // needs an entry 256 for samples from 0xFF00 up. At low byte 255 the next entry counts
        // alone: 0x01FF and 0x0200 give the same result. The two products are divided separately,
        // and the rounding depends on that.
        const int64_t want = int64_t(f.table[hi]) * (255 - lo) / 255 + int64_t(lo) * f.table[hi + 1] / 255;
        ASSERT_EQ(near[s], clamp16(want)) << s;
    }
    EXPECT_EQ(near[200 * 256], f.table[200]);
    // This tells the table from the identity shortcut. The 256 table steps are spread over 255
    // curve steps, so entry 200 sits at point 199.21875 and holds 51199, where the identity would
    // return 51200.
    EXPECT_NE(near[200 * 256], 200 * 256);
    int32_t inverse[256];
    for (int i = 0; i < 256; ++i)
        inverse[i] = (255 - i) * 257;
    f.setCurve(inverse, -1);
    const std::vector<uint16_t> w = allValues(f);
    EXPECT_EQ(w[0], 0xFFFF);
    EXPECT_LT(w[0xFFFF], 0x0200);
    // A falling curve must never rise between neighbouring samples, also where one table interval
    // meets the next.
    for (int s = 1; s < 65536; ++s)
        ASSERT_LE(w[s], w[s - 1]);
    int32_t wild[256];
    for (int i = 0; i < 256; ++i)
        wild[i] = i % 2 ? 900000 : -5;
    // Points outside 0..65535 are limited when the curve is stored, before any sample is
    // processed: 900000 becomes 65535 and -5 becomes 0.
    f.setCurve(wild, 1);
    EXPECT_EQ(f.curve[1], 65535);
    EXPECT_EQ(f.curve[0], 0);
}

TEST(PointFilters, ThePairRuleProcessesANeighbourOfACoveredPixel)
{
    Pinsel::FilterToneCurve f;
    int32_t zero[256] = {};
    f.setCurve(zero, -1);
    uint16_t s[4] = {1000, 1000, 1000, 1000};
    uint16_t m[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // Samples are taken two at a time. The coverage of sample 1 alone brings in sample 0 as well,
    // while the pair 2, 3 has none and keeps its 1000. The faint 0x10 also gives the full effect:
    // the result is not blended by coverage.
    uint16_t c[4] = {0, 0x10, 0, 0};
    uint16_t* rows[1] = {s};
    f.processPixels(nullptr, 4, 1, 8, Point(0, 0), 1, rows, m, c);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], 1000);
    EXPECT_EQ(s[3], 1000);
}

TEST(PointFilters, MonoOnThreeChannelsAndOthers)
{
    Pinsel::FilterMono f;
    f.colour[0] = 0xFFFF;
    f.colour[1] = 0x8000;
    f.colour[2] = 0x1234;
    std::mt19937 rng(5);
    for (int t = 0; t < 5000; ++t) {
        uint16_t r = static_cast<uint16_t>(rng()), g = static_cast<uint16_t>(rng()), b = static_cast<uint16_t>(rng());
        // Two equal samples fill one pair, so looking at the first of each channel is enough.
        uint16_t R[2] = {r, r}, G[2] = {g, g}, B[2] = {b, b}, m[2] = {0xFFFF, 0xFFFF}, c[2] = {0xFFFF, 0xFFFF};
        uint16_t* rows[3] = {R, G, B};
        f.processPixels(nullptr, 2, 1, 4, Point(0, 0), 3, rows, m, c);
        // The weights add up to 256, so the shift by 8 keeps white at 0xFFFF.
        const uint64_t L = (76u * r + 151u * g + 29u * b) >> 8;
        ASSERT_EQ(R[0], static_cast<uint16_t>((L * 0x10000) >> 16));
        // Colours 0xFFFF and 0x8000 multiply as one more than their value, 0x1234 as it stands.
        // For white this gives exactly 0xFFFF and 0x8000, but 0x1233 in the third channel.
        ASSERT_EQ(G[0], static_cast<uint16_t>((L * (0x8000 + 1)) >> 16));
        ASSERT_EQ(B[0], static_cast<uint16_t>((L * 0x1234) >> 16));
    }
    // With two channels both get the plain mean, (10 + 21) / 2 = 15 rounded down. The colour set
    // above is not applied, and zero mask and coverage do not hold the filter back.
    uint16_t a[2] = {10, 10}, bb[2] = {21, 21}, m[2] = {0, 0}, c[2] = {0, 0};
    uint16_t* two[2] = {a, bb};
    f.processPixels(nullptr, 2, 1, 4, Point(0, 0), 2, two, m, c);
    EXPECT_EQ(a[0], 15);
    EXPECT_EQ(bb[0], 15);
}

TEST(PointFilters, ColorBalanceTargetsAndAmounts)
{
    Pinsel::FilterColorBrance3 f;
    f.amounts = {256, -128, 0};
    for (int range : {0, 1, 2, 7}) {
        f.range = range;
        // Steps of 257 reach both ends, 0 and 0xFFFF.
        for (int s = 0; s < 65536; s += 257) {
            uint16_t R[2] = {uint16_t(s), uint16_t(s)}, G[2] = {uint16_t(s), uint16_t(s)}, B[2] = {uint16_t(s), uint16_t(s)};
            uint16_t m[2] = {0xFFFF, 0xFFFF}, c[2] = {0xFFFF, 0xFFFF};
            uint16_t* rows[3] = {R, G, B};
            f.processPixels(nullptr, 2, 1, 4, Point(0, 0), 3, rows, m, c);
            // The target depends on the range, the amount and the sample, and is asked of the
            // filter itself; what is checked is the move towards it by |amount| / 256. Amount 256
            // arrives, -128 goes half the way and 0 stays.
            const int64_t hr = Pinsel::FilterColorBrance3::targetOf(range, 256, s);
            const int64_t hg = Pinsel::FilterColorBrance3::targetOf(range, -128, s);
            ASSERT_EQ(R[0], clamp16(s + (hr - s) * 256 / 256));
            ASSERT_EQ(G[0], clamp16(s + (hg - s) * 128 / 256));
            ASSERT_EQ(B[0], s);
        }
    }
}

TEST(PointFilters, MosaicCellsAtTheColumnBorders)
{
    PixBlkList channels;
    PixBlk16 b(0);
    // The block starts as one value, so it is expanded to its 64 by 64 samples before single ones
    // are written. The ramp is the same in each row, so only the column borders matter.
    uint16_t* d = b.writableDataExpanded();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            d[y * 64 + x] = static_cast<uint16_t>(x * 100);
    channels.add(b);
    PixBlk16 mask(0xFFFF), cov(0xFFFF);
    Pinsel::FilterMozaic3 f(3, 1);
    EXPECT_EQ(f.processBlock(nullptr, Point(0, 0), channels, mask, cov), 1);
    uint16_t scratch[4096];
    // The borders are 64/3 and 128/3 rounded down, 21 and 42, which leaves the last cell one
    // column wider. The mean of a ramp is that of its ends, so the cells hold 1000, 3100 and 5250.
    const uint16_t* s = channels.at(0).samples(scratch);
    // Cells 0..20, 21..41, 42..63.
    EXPECT_EQ(s[0], (0 + 20) * 100 / 2);
    EXPECT_EQ(s[20], s[0]);
    EXPECT_EQ(s[21], (21 + 41) * 100 / 2);
    EXPECT_EQ(s[41], s[21]);
    EXPECT_EQ(s[42], static_cast<uint16_t>((42 + 63) * 100 / 2));
}

} // namespace
} // namespace QV::filtertest
