// The tone, colour-balance and brightness-contrast filters through their
// sample tables: every 16-bit sample of three planes against plain
// references of their formulas, for tables of settings, with the mask rules
// on partial coverage, and a setting changed after a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV {
namespace point_tables_test {

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// Three planes of every sample (each plane shifted so that pairs differ),
// coverage and mask with holes: pairs 4k+2, 4k+3 uncovered, samples 8k+1
// with coverage 0 (their pair still counts), samples 16k+5 with mask 0.
struct Block {
    // As many samples as there are 16-bit values: the shift by plane wraps around, so each plane
    // still holds each value once.
    static constexpr int n = 65536;
    std::vector<uint16_t> plane[3], mask, coverage;
    Block() : mask(n, 0xFFFF), coverage(n, 0xFFFF)
    {
        for (int c = 0; c < 3; ++c) {
            plane[c].resize(n);
            for (int i = 0; i < n; ++i)
                plane[c][i] = static_cast<uint16_t>(i + c * 7919);
        }
        for (int i = 0; i < n; ++i) {
            if ((i & 3) >= 2)
                coverage[i] = 0;
            if (i % 8 == 1)
                coverage[i] = 0;
            // Sample 16k+4 keeps its mask, so the pair still counts while the sample itself does
            // not. This and 8k+1 are where pairOn and sampleOn differ.
            if (i % 16 == 5)
                mask[i] = 0;
        }
    }
    // Overwrites the planes, so a block serves for one run; the tests take a new one for each
    // setting.
    void run(Pinsel::FilterDot& f)
    {
        uint16_t* rows[3] = {plane[0].data(), plane[1].data(), plane[2].data()};
        f.processPixels(nullptr, 256, 256, n * 2, Point(0, 0), 3, rows, mask.data(), coverage.data());
    }
    // Worked out again from the index, because run has replaced the stored samples.
    uint16_t original(int c, int i) const { return static_cast<uint16_t>(i + c * 7919); }
    bool pairOn(int i) const
    {
        // Clearing the lowest bit finds the even partner: 4 and 5 both give the pair 4, 5.
        // Coverage and mask are each joined over the pair before they are combined.
        const int a = i & ~1, b = a + 1;
        return (coverage[a] | coverage[b]) != 0 && (mask[a] | mask[b]) != 0;
    }
    bool sampleOn(int i) const { return coverage[i] != 0 && mask[i] != 0; }
};

// The curve's 257-entry lookup and its interpolation, as written out; the
// identity curve gives every sample back. The lookup is made once per curve.
class ToneReference {
public:
    explicit ToneReference(const int32_t curve[256])
    {
        // One point off by 1 is enough to lose the identity and go through the table.
        for (int i = 0; i < 256; ++i)
            identity_ = identity_ && curve[i] == i * 257;
        int32_t c[257];
        for (int i = 0; i < 256; ++i)
            c[i] = curve[i] < 0 ? 0 : curve[i] > 65535 ? 65535 : curve[i];
        // The last point is repeated so that the blend at k = 255 has a neighbour to read.
        c[256] = c[255];
        for (int i = 0; i <= 256; ++i) {
            // Spreads the 257 entries over points 0 to 255. Entry 128 falls at 127.5 and takes the
            // mean of points 127 and 128; entry 256 falls on point 255.
            const double p = i * 255.0 / 256.0;
            const int k = static_cast<int>(p);
            const double f = p - k;
            const double v = c[k] * (1 - f) + f * c[k + 1 > 256 ? 256 : k + 1];
            // Fractions are cut off, except that anything above 65534 becomes 65535, so the top is
            // still reached.
            t_[i] = v > 65534 ? 65535 : v < 1 ? 0 : static_cast<int32_t>(v);
        }
    }
    uint16_t operator()(uint16_t s) const
    {
        // The table cannot give the identity back exactly: entry 1 lies at 255/256 of 257 and is
        // cut to 255, while sample 0x0100 is 256.
        if (identity_)
            return s;
        const int hi = s >> 8, lo = s & 255;
        return clamp16(static_cast<int64_t>(t_[hi]) * (255 - lo) / 255 + static_cast<int64_t>(lo) * t_[hi + 1] / 255);
    }

private:
    bool identity_ = true;
    int32_t t_[257];
};

// Builds the whole lookup for one sample, so loops over a plane keep a ToneReference instead.
uint16_t toneReference(const int32_t curve[256], uint16_t s) { return ToneReference(curve)(s); }

TEST(PointTables, ToneCurveEverySampleForEachChannel)
{
    // The fixed seed gives the same curves on each run, so a failing index can be found again.
    std::mt19937 rng(55);
    std::vector<std::vector<int32_t>> curves;
    curves.emplace_back(256);
    for (int i = 0; i < 256; ++i)
        curves.back()[i] = i * 257;
    for (int r = 0; r < 3; ++r) {
        curves.emplace_back(256);
        // Random points rise and fall between neighbours, so both directions of the interpolation
        // are met.
        for (int32_t& v : curves.back())
            v = static_cast<int32_t>(rng() % 65536);
    }
    curves.emplace_back(256);
    // A full jump between points 127 and 128: entry 128 falls in the middle of it and holds 32767.
    for (int i = 0; i < 256; ++i)
        curves.back()[i] = i < 128 ? 0 : 65535;
    for (const auto& curve : curves) {
        const ToneReference tone(curve.data());
        for (int channel : {-1, 0, 1, 2}) {
            Pinsel::FilterToneCurve f;
            f.setCurve(curve.data(), channel);
            Block b;
            b.run(f);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < Block::n; ++i) {
                    const uint16_t s = b.original(c, i);
                    // A channel of -1 means all planes; otherwise the other two must come back
                    // unchanged even where the pair is covered.
                    const bool on = b.pairOn(i) && (channel < 0 || channel == c);
                    ASSERT_EQ(b.plane[c][i], on ? tone(s) : s) << channel << " " << c << " " << i;
                }
        }
    }
}

TEST(PointTables, ColourBalanceEverySampleForEachRangeAndAmount)
{
    // Both signs, zero, and sizes above 256, which carry a sample beyond its target.
    const int32_t amounts[][3] = {{256, -256, 0}, {-100, 77, 1}, {-1, 300, -300}, {128, 128, -128}};
    for (int range : {0, 1, 2, 5})
        for (const auto& a : amounts) {
            Pinsel::FilterColorBrance3 f;
            f.range = range;
            f.amounts = {a[0], a[1], a[2]};
            Block b;
            b.run(f);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < Block::n; ++i) {
                    const int64_t s = b.original(c, i);
                    const int64_t h = Pinsel::FilterColorBrance3::targetOf(range, a[c], s);
                    // With amount 300 and a target 1000 above the sample, the move is 1000 * 300 /
                    // 256 = 1171, so the result needs the clamp even when the target is in range.
                    const uint16_t want = clamp16(s + (h - s) * std::abs(static_cast<int64_t>(a[c])) / 256);
                    ASSERT_EQ(b.plane[c][i], b.pairOn(i) ? want : s) << range << " " << c << " " << i;
                }
        }
    // Fewer amounts than planes: the rest stay.
    Pinsel::FilterColorBrance3 f;
    f.amounts = {256};
    f.range = 0;
    Block b;
    b.run(f);
    for (int i = 0; i < Block::n; i += 7) {
        EXPECT_EQ(b.plane[1][i], b.original(1, i));
        EXPECT_EQ(b.plane[2][i], b.original(2, i));
    }
}

TEST(PointTables, BrightnessContrastEverySamplePerSampleRule)
{
    for (int gain : {-256, -30, 0, 99, 256})
        for (int slope : {-256, -7, 0, 120, 256}) {
            Pinsel::FilterBrightContrast f;
            f.brightness = gain;
            f.contrast = slope;
            Block b;
            b.run(f);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < Block::n; ++i) {
                    const int64_t s = b.original(c, i);
                    // The contrast result stays unlimited here, and only the brightness result
                    // below is clamped.
                    const int64_t inner = (static_cast<int64_t>(slope) + 256) * (s - 0x8000) / 256 + 0x8000;
                    const uint16_t want = clamp16((static_cast<int64_t>(gain) + 256) * inner / 256);
                    // This filter decides for each sample alone: 8k+1 and 16k+5 keep their values
                    // here, though the tone curve changes them with their pair.
                    ASSERT_EQ(b.plane[c][i], b.sampleOn(i) ? want : s) << gain << " " << slope << " " << i;
                }
        }
}

TEST(PointTables, ASettingChangedAfterARunTakesEffect)
{
    Pinsel::FilterBrightContrast bc;
    Block first;
    // The run with the first settings comes before the change, so a table kept from it would show
    // up as a wrong result in the second block.
    first.run(bc);
    bc.brightness = 100;
    Block second;
    second.run(bc);
    // Index 0x4000 is a multiple of 16, so none of the block's holes fall on it. By the formula
    // above it becomes 356 * 16384 / 256 = 22784.
    EXPECT_EQ(second.plane[0][0x4000], Pinsel::FilterBrightContrast::adjusted(100, 0, 0x4000));

    Pinsel::FilterColorBrance3 cb;
    cb.amounts = {0, 0, 0};
    Block a;
    a.run(cb);
    EXPECT_EQ(a.plane[0][0x4000], 0x4000);
    // Changed in place with no setter called, so the filter has to notice the new amount when it
    // runs.
    cb.amounts[0] = 256;
    Block b;
    b.run(cb);
    // The range was not set, so the 1 expected here is the filter's default.
    EXPECT_EQ(b.plane[0][0x4000], Pinsel::FilterColorBrance3::balanced(1, 256, 0x4000));

    Pinsel::FilterToneCurve tc;
    Block c;
    c.run(tc);
    int32_t flat[256];
    for (int32_t& v : flat)
        v = 1000;
    tc.setCurve(flat, -1);
    Block d;
    d.run(tc);
    // Sample 0x4000 of plane 2 is 32222, with low byte 222. The two parts are cut to 129 and 870,
    // so even a flat curve of 1000 gives 999.
    EXPECT_EQ(d.plane[2][0x4000], toneReference(flat, d.original(2, 0x4000)));
}

} // namespace point_tables_test
} // namespace QV
