// The edge and noise engines against plain per-pixel references of the
// whole image, run through the compose step on engine trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/tiles/CrtRand.h"
#include "filters/engines/noise/FilterEdgeContrast.h"
#include "filters/engines/noise/FilterMedian.h"
#include "filters/engines/noise/FilterNoise.h"
#include "filters/engines/noise/FilterRoberts.h"
#include "filters/engines/noise/FilterScratchnoise.h"
#include "filters/engines/noise/tests/EngineFixtures.h"

namespace QV::enginetest {
namespace {

struct Size {
    int w, h;
};
// A single pixel, a size on either side of 64, a plain size, and strips with a short side of 7.
// The strip of 7 rows is less than one noise band of 32 rows, while 2000 rows make 63 bands.
const Size kSizes[] = {{1, 1}, {63, 65}, {200, 130}, {2000, 7}, {7, 2000}};
// The second entry covers columns 5 to 47 and rows 9 to 60 inclusive. It misses the 1x1 and 2000x7
// images entirely, and there the references expect the image back unchanged.
const Selection kSelections[] = {{}, {true, 5, 9, 47, 60}};

// ---- outline extraction ----

Image robertsReference(const Image& in, const Selection& sel, int op, bool inv)
{
    // Starting from the input leaves alpha and unselected pixels as they were, which is what the
    // comparison expects of them.
    Image out = in;
    // The image border and the selection border count alike, so a pixel at either edge falls back
    // to its own value for missing neighbours.
    auto covered = [&](int x, int y) { return in.inside(x, y) && sel.selected(x, y); };
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < in.h; ++y)
            for (int x = 0; x < in.w; ++x) {
                if (!covered(x, y))
                    continue;
                auto s = [&](int dx, int dy) -> int64_t {
                    return covered(x + dx, y + dy) ? in.get(c, x + dx, y + dy) : in.get(c, x, y);
                };
                int64_t d, e;
                if (op == 1) {
                    e = s(1, 0) - s(0, 1);
                    d = s(0, 0) - s(1, 1);
                } else if (op == 2) {
                    e = s(-1, 1) + 2 * s(0, 1) + s(1, 1) - s(-1, -1) - 2 * s(0, -1) - s(1, -1);
                    d = s(1, -1) + 2 * s(1, 0) + s(1, 1) - s(-1, -1) - 2 * s(-1, 0) - s(-1, 1);
                } else {
                    e = s(0, 0) - s(0, 1);
                    d = s(0, 0) - s(1, 0);
                }
                // Squaring in double instead of 64-bit integers is still exact: a Sobel sum is at
                // most 262140 and its square about 6.9e10, far below 2^53. The truncated root
                // therefore agrees with the engine's to the last unit.
                const double m = std::sqrt(static_cast<double>(d) * d + static_cast<double>(e) * e);
                uint16_t v = m < 1.0 ? 0 : m >= 65535.0 ? 65535 : static_cast<uint16_t>(m);
                if (inv)
                    v = static_cast<uint16_t>(65535 - v);
                out.at(c, x, y) = v;
            }
    return out;
}

class OutlineExtraction : public EngineTest {};

TEST_F(OutlineExtraction, EveryMethodMatchesTheReference)
{
    // Methods 0 to 5 are the valid ones; 6 probes the fallback to plain differences without
    // inversion.
    for (int method = 0; method <= 6; ++method)
        for (const Size& size : kSizes)
            for (const Selection& sel : kSelections) {
                SCOPED_TRACE(testing::Message() << "method " << method << " size " << size.w << "x" << size.h
                                                << " selection " << sel.any);
                makeImage(size.w, size.h, 100u + static_cast<uint32_t>(method));
                select(sel);
                // The snapshot has to precede the run, which changes the layer itself.
                const Image before = readLayer(layer);
                run(new FilterOutlineSamplingWithData(method));
                const int op = method >= 0 && method <= 5 ? method % 3 : 0;
                const bool inv = method >= 3 && method <= 5;
                const Image want = robertsReference(before, sel, op, inv);
                const Image got = readLayer(layer);
                EXPECT_TRUE(got == want) << firstDifference(got, want);
            }
}

TEST(OutlineMagnitude, SquaresBeyondThirtyTwoBitsAndSmallValues)
{
    // Sobel responses reach 4 x 65535 in both directions.
    EXPECT_EQ(FilterRoberts::magnitude(262140, 262140), 65535);
    // The true length is about 92681, so this checks the clamp; the next case is a 3-4-5 triangle
    // with an exact root.
    EXPECT_EQ(FilterRoberts::magnitude(65535, 65535), 65535);
    EXPECT_EQ(FilterRoberts::magnitude(40000, 30000), 50000);
    EXPECT_EQ(FilterRoberts::magnitude(0, 0), 0);
    // Squaring drops the sign, so a falling edge weighs as much as a rising one.
    EXPECT_EQ(FilterRoberts::magnitude(-3, 4), 5);
}

TEST_F(OutlineExtraction, FlatAreaGivesZeroOrWhiteWhenInverted)
{
    for (int method : {0, 1, 2, 3, 4, 5}) {
        makeDocument(40, 30);
        // With one value everywhere the differences cancel, also at the border where a missing
        // neighbour reads as the centre, so each magnitude is 0 and its inverse 65535.
        layer->fill(ChannelValues(ChannelValues::OneValue{}, 0x7777), false);
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        run(new FilterOutlineSamplingWithData(method));
        const Image got = readLayer(layer);
        const uint16_t want = method >= 3 ? 65535 : 0;
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(std::all_of(got.ch[c].begin(), got.ch[c].end(), [&](uint16_t v) { return v == want; }))
                << "method " << method;
    }
}

// ---- outline emphasis ----

TEST(OutlineEmphasis, SampleRuleInSixtyFourBits)
{
    struct Case {
        int32_t k;
        uint16_t v, want;
    };
    // The wanted values equal v + k * (v - 32768) / 256, with the quotient cut toward zero and the
    // sum clamped. For k 256 and v 40000 that is 40000 + 7232 = 47232; for k 65535 and v 32767 it
    // is 32767 - 255 = 32512. The last k is written as a difference because the literal 2147483648
    // is too large for an int.
    const Case cases[] = {
        {0, 12345, 12345},      {0, 65535, 65535},     {256, 40000, 47232}, {256, 20000, 7232},
        {256, 65535, 65535},    {256, 0, 0},           {50, 32768, 32768},  {-256, 1, 32768},
        {-256, 65535, 32768},   {65535, 32769, 33024}, {65535, 32767, 32512}, {65535, 40000, 65535},
        {2147483647, 32769, 65535}, {-2147483647 - 1, 32769, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterEdgeContrast::emphasise(c.k, c.v), c.want) << "k " << c.k << " v " << c.v;
}

class OutlineEmphasisRun : public EngineTest {};

TEST_F(OutlineEmphasisRun, StrengthZeroChangesNothingAndOthersMoveAwayFromGrey)
{
    makeImage(63, 65, 7);
    const Image before = readLayer(layer);
    run(new FilterOutlineEmphasisWithData(0));
    EXPECT_TRUE(readLayer(layer) == before);
    for (int32_t k : {-256, 50, 256, 65535}) {
        // The same seed rebuilds the picture held in before, so the one snapshot serves every
        // strength.
        makeImage(63, 65, 7);
        run(new FilterOutlineEmphasisWithData(k));
        const Image got = readLayer(layer);
        EXPECT_EQ(got.alpha, before.alpha);
        // Each sample lies between its value and the fully emphasised one.
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < got.h; ++y)
                for (int x = 0; x < got.w; ++x) {
                    // b can lie on either side of a: a strength of -256 pulls samples to 32768,
                    // while positive strengths push them away from it. Hence the min and max
                    // below, with one unit of slack for rounding.
                    const int a = before.get(c, x, y), b = FilterEdgeContrast::emphasise(k, before.get(c, x, y));
                    const int v = got.get(c, x, y);
                    ASSERT_TRUE(v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1)
                        << "k " << k << " at " << x << "," << y << ": " << v << " not between " << a << " and " << b;
                }
    }
}

// ---- noise removal ----

Image medianReference(const Image& in, const Selection& sel)
{
    Image out = in;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < in.h; ++y)
            for (int x = 0; x < in.w; ++x) {
                // Transparent pixels keep their colour through the merge.
                if (!sel.selected(x, y) || in.get(3, x, y) == 0)
                    continue;
                std::vector<uint16_t> v;
                // Neighbours need only lie inside the image and have some alpha. The selection is
                // not asked, so unselected samples still take part in the median.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (in.inside(x + dx, y + dy) && in.get(3, x + dx, y + dy) != 0)
                            v.push_back(in.get(c, x + dx, y + dy));
                std::sort(v.begin(), v.end());
                const size_t n = v.size();
                // The centre passed the alpha test above, so n is at least 1. For an even count
                // the two middle values are added as int, which cannot overflow, and halved
                // downward: 1, 4, 6, 8 gives 10 >> 1 = 5.
                out.at(c, x, y) = n == 0 ? 0 : (n & 1) ? v[n / 2] : static_cast<uint16_t>((v[n / 2 - 1] + v[n / 2]) >> 1);
            }
    return out;
}

class NoiseRemoval : public EngineTest {};

TEST_F(NoiseRemoval, MatchesTheReferenceWithTransparentHoles)
{
    // Without holes a 200x130 image has windows of 4 samples at the corners, 6 along the edges and
    // 9 inside; holes bring in the other counts.
    for (const Size& size : kSizes)
        for (const Selection& sel : kSelections)
            for (bool holes : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " selection " << sel.any << " holes "
                                                << holes);
                makeImage(size.w, size.h, 31, holes);
                select(sel);
                const Image before = readLayer(layer);
                run(new FilterMedian(1, 3));
                const Image want = medianReference(before, sel);
                const Image got = readLayer(layer);
                EXPECT_TRUE(got == want) << firstDifference(got, want);
            }
}

// Samples drawn from the values where an unsigned order and a signed one
// part (0x7FFF against 0x8000) and from the ends, with many ties; sparse
// holes, so most runs of pixels are whole windows and some are not; on one
// worker and on several, inside a selection that cuts the rows at odd places.
TEST_F(NoiseRemoval, TiesAndSignBoundaryOnEveryWorkerCount)
{
    static const uint16_t kValues[] = {0, 1, 0x1234, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    // A fixed seed makes each call rebuild the same image, so one reference serves every worker
    // count.
    auto make = [&] {
        makeDocument(203, 71);
        std::mt19937 rng(77);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 71; ++y)
                for (int x = 0; x < 203; ++x)
                    layer->channel(c)->setValueAt(Point(x, y), kValues[rng() % 9], false);
        // With one pixel in 97 transparent, about nine in ten inner windows keep all nine samples,
        // (96/97)^9 being roughly 0.91.
        for (int y = 0; y < 71; ++y)
            for (int x = 0; x < 203; ++x)
                layer->mask->setValueAt(Point(x, y), rng() % 97 == 0 ? 0 : 0xFFFF, false);
    };
    for (const Selection& sel : {Selection{}, Selection{true, 3, 2, 190, 66}}) {
        make();
        // The reference learns of the selection through sel, so it can be computed before select
        // is called.
        const Image want = medianReference(readLayer(layer), sel);
        for (int workers : {1, 2, 3, 0}) {
            setWorkerCount(workers);
            make();
            select(sel);
            run(new FilterMedian(1, 3));
            const Image got = readLayer(layer);
            EXPECT_TRUE(got == want) << "selection " << sel.any << " workers " << workers << ": "
                                     << firstDifference(got, want);
        }
    }
    setWorkerCount(0);
}

TEST(NoiseRemovalMiddle, OddEvenAndNoSamples)
{
    struct Case {
        std::vector<uint16_t> v;
        uint16_t want;
    };
    // The pair of 65535 would wrap in a 16-bit sum and give 32767. The eight values from 9 down to
    // 2 have 5 and 6 in the middle, whose mean 5.5 is cut to 5.
    const Case cases[] = {
        {{}, 0},
        {{7}, 7},
        {{9, 3}, 6},
        {{65535, 65535}, 65535},
        {{5, 1, 9}, 5},
        {{4, 8, 1, 6}, 5},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, 5},
        {{9, 8, 7, 6, 5, 4, 3, 2}, 5},
    };
    for (const Case& c : cases)
        for (int mode : {0, 1}) {
            // middle sorts in place, so each mode gets a fresh copy; otherwise the second would be
            // handed sorted input. For the empty case the pointer may be null, with n 0.
            std::vector<uint16_t> v = c.v;
            EXPECT_EQ(FilterMedian::middle(v.data(), static_cast<int>(v.size()), mode), c.want);
        }
}

// The network for full windows against the sort, over random windows with
// many ties and every permutation of nine distinct values.
TEST(NoiseRemovalMiddle, NetworkOfNineMatchesTheSort)
{
    std::mt19937 rng(21);
    for (int i = 0; i < 200000; ++i) {
        uint16_t a[9], b[9];
        // Every third round draws from just four values, so nine samples must contain ties; the
        // other rounds span all 16 bits.
        for (int k = 0; k < 9; ++k)
            a[k] = b[k] = static_cast<uint16_t>(i % 3 == 0 ? rng() % 4 : rng());
        ASSERT_EQ(FilterMedian::middleOfNine(a), FilterMedian::middle(b, 9, 1)) << i;
    }
    // next_permutation returns false once the order is fully descending, so starting sorted is
    // what makes the loop visit all 9! = 362880 orders.
    uint16_t p[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    do {
        // The copy keeps p intact, since a reordered p would upset the sequence of permutations.
        uint16_t a[9];
        std::copy(p, p + 9, a);
        ASSERT_EQ(FilterMedian::middleOfNine(a), 4);
    } while (std::next_permutation(p, p + 9));
}

TEST_F(NoiseRemoval, RemovesASingleDot)
{
    makeDocument(50, 40);
    layer->fill(ChannelValues(ChannelValues::OneValue{}, 0x4000), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // The dot stands alone, so its window holds eight samples of 0x4000 and one of 0xFFFF, and the
    // fifth in order is 0x4000.
    for (int c = 0; c < 3; ++c)
        layer->channel(c)->setValueAt(Point(20, 20), 0xFFFF, false);
    const Image before = readLayer(layer);
    // Confirms that the fills arrived, so the closing comparison is against a known value.
    ASSERT_EQ(before.get(0, 19, 20), 0x4000);
    ASSERT_EQ(before.get(3, 19, 20), 0xFFFF);
    run(new FilterMedian(1, 3));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(layer->channel(c)->valueAt(Point(20, 20)), before.get(c, 19, 20));
}

// ---- added noise ----

// Bands count from the top of the rectangle the frame processes (rows),
// the pixels change only where selected.
Image noiseReference(const Image& in, const Selection& sel, int density, int type, const Selection& rows)
{
    Image out = in;
    // At density 100 the levels are 102400, 89600, 51200 and 38400. The two largest exceed the
    // sample range, so they drive any sample to 0 or 65535.
    const int L1 = density * 1024, L2 = (density / 2 + density * 3) * 256, L3 = density * 512,
              L4 = (density + density / 2) * 256;
    const int level[8] = {-L1, -L2, -L3, -L4, L4, L3, L2, L1};
    const int l = rows.any ? rows.l : 0, t = rows.any ? rows.t : 0;
    const int r = rows.any ? rows.r : in.w - 1, b = rows.any ? rows.b : in.h - 1;
    // Indexed by type directly; the rows for 0 and 1 stay empty because the tint branch is entered
    // from type 2 on.
    const bool raise[8][3] = {{}, {}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
    // A band is taken as long as its first row is within b: 130 rows give bands 0 to 4, the last
    // with just two rows inside.
    for (int band = 0; t + band * 32 <= b; ++band) {
        CrtRand rng(static_cast<uint32_t>(band));
        // These thirteen unused draws match the 13 in the engine's discard; one more or less would
        // shift the whole pattern.
        for (int i = 0; i < 13; ++i)
            rng.next();
        // Rows past b still draw but come last in their band, and the next band has its own seed,
        // so they change no visible pixel.
        for (int y = t + band * 32; y < t + band * 32 + 32; ++y)
            for (int x = l; x <= r; ++x) {
                int q = 0;
                for (int c = 0; c < 3; ++c) {
                    // One draw serves all three channels except for type 1, where each channel
                    // draws its own. The number of draws per pixel must match the engine's, or the
                    // later pixels of the band are off.
                    if (c == 0 || type == 1)
                        q = rng.next() % 8;
                    int off = level[q];
                    if (type >= 2)
                        off = raise[type][c] ? (q >= 4 ? level[q] : 0) : (q <= 3 ? level[q] : 0);
                    // The draw happens before this test, so unselected pixels use up numbers too
                    // and the pattern does not shift with the selection. y <= b also keeps the
                    // access inside the image.
                    if (y <= b && sel.selected(x, y)) {
                        const int v = in.get(c, x, y) + off;
                        out.at(c, x, y) = static_cast<uint16_t>(std::clamp(v, 0, 65535));
                    }
                }
            }
    }
    return out;
}

class AddedNoise : public EngineTest {};

TEST_F(AddedNoise, EveryColourTypeAndDensityMatchesTheReference)
{
    const Selection sels[] = {{}, {true, 3, 45, 150, 120}};
    for (int type = 0; type <= 7; ++type)
        for (int density : {1, 50, 100})
            for (const Selection& sel : sels) {
                SCOPED_TRACE(testing::Message() << "type " << type << " density " << density << " sel " << sel.any);
                makeImage(200, 130, 5);
                select(sel);
                const Image before = readLayer(layer);
                run(new FilterNoiseWithData(density, type));
                // The empty last argument says that bands count from the image's top even under a
                // selection: row 45, the first selected one, is the 14th row of band 1 and not the
                // start of band 0.
                const Image want = noiseReference(before, sel, density, type, {});
                const Image got = readLayer(layer);
                EXPECT_TRUE(got == want) << firstDifference(got, want);
            }
}

TEST_F(AddedNoise, TwoRunsGiveTheSamePatternAndStripsWork)
{
    for (const Size& size : kSizes) {
        makeImage(size.w, size.h, 9);
        const Image before = readLayer(layer);
        run(new FilterNoiseWithData(50, 1));
        const Image first = readLayer(layer);
        EXPECT_TRUE(first == noiseReference(before, {}, 50, 1, {})) << size.w << "x" << size.h;
        // Noise is added onto what the layer holds, so the second run needs the starting image
        // rebuilt.
        makeImage(size.w, size.h, 9);
        run(new FilterNoiseWithData(50, 1));
        EXPECT_TRUE(readLayer(layer) == first);
    }
}

TEST_F(AddedNoise, OneTwoThreeAndAllWorkersGiveTheSamePattern)
{
    // One type for each path in the engine: a shared draw, a draw per channel, and a tint on a
    // shared draw.
    for (int type : {0, 1, 5}) {
        makeImage(200, 130, 13);
        const Image before = readLayer(layer);
        const Image want = noiseReference(before, {}, 50, type, {});
        for (int workers : {1, 2, 3, 0}) {
            setWorkerCount(workers);
            makeImage(200, 130, 13);
            run(new FilterNoiseWithData(50, type));
            EXPECT_TRUE(readLayer(layer) == want) << "type " << type << " workers " << workers;
        }
    }
    setWorkerCount(0);
}

// ---- scratch-noise removal ----

Image transposed(const Image& in)
{
    Image t;
    // Width and height swap, and sample (x, y) comes from (y, x), so applying this twice gives the
    // input back.
    t.w = in.h;
    t.h = in.w;
    for (int c = 0; c < 4; ++c) {
        auto& plane = c < 3 ? t.ch[c] : t.alpha;
        plane.resize(static_cast<size_t>(t.w) * t.h);
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x)
                plane[static_cast<size_t>(y) * t.w + x] = in.get(c, y, x);
    }
    return t;
}

// Along rows of an image whose selection is given per pixel.
Image scratchRows(const Image& in, const std::vector<uint8_t>& selected, bool smooth)
{
    // Run ends are read from in and results go to out, as the engine reads source and writes
    // destination.
    Image out = in;
    // inside is tested first, so coordinates beyond the image never index selected. The smoothing
    // window and the search for a run's end rely on it.
    auto cov = [&](int x, int y) { return in.inside(x, y) && selected[static_cast<size_t>(y) * in.w + x] != 0; };
    auto smoothRow = [&](int y) {
        // The first two image rows ask for rows -2 and -1, which do not exist.
        if (y < 0)
            return;
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < in.w; ++x) {
                if (!cov(x, y))
                    continue;
                uint32_t sum = 0, n = 0, as = 0, an = 0;
                for (int v = y - 2; v <= y + 2; ++v)
                    for (int u = x - 2; u <= x + 2; ++u) {
                        if (!cov(u, v))
                            continue;
                        if (c == 0) {
                            as += out.get(3, u, v);
                            ++an;
                        }
                        // Transparent samples count towards the mean alpha but not towards the
                        // colour. out is changed in place, so the rows above and the pixels to the
                        // left enter already smoothed.
                        if (out.get(3, u, v) != 0) {
                            sum += out.get(c, u, v);
                            ++n;
                        }
                    }
                out.at(c, x, y) = static_cast<uint16_t>(n ? sum / n : 0);
                // Alpha is replaced during channel 0, before channels 1 and 2 run, so these see
                // the new alpha of row y in the test above. The engine keeps the same order, and
                // the results would differ without it.
                if (c == 0)
                    out.at(3, x, y) = static_cast<uint16_t>(an ? as / an : 0);
            }
    };
    for (int y = 0; y < in.h; ++y) {
        for (int s = 0; s < in.w;) {
            if (!cov(s, y)) {
                ++s;
                continue;
            }
            int e = s;
            while (cov(e + 1, y))
                ++e;
            const double as = in.get(3, s, y), ae = in.get(3, e, y);
            // A run of one or two pixels gives e - s of 0 or 1, so the body is not entered and the
            // run stays as it is.
            for (int j = 1; j < e - s; ++j) {
                const double t = j / static_cast<double>(e - s);
                for (int c = 0; c < 3; ++c) {
                    const double cs = in.get(c, s, y), ce = in.get(c, e, y);
                    out.at(c, s + j, y) = static_cast<uint16_t>(as != 0 && ae != 0 ? (1.0 - t) * cs + t * ce
                                                                : as != 0           ? cs
                                                                : ae != 0           ? ce
                                                                                    : 0.0);
                }
                out.at(3, s + j, y) = static_cast<uint16_t>(as != 0 && ae != 0 ? (1.0 - t) * as + t * ae
                                                            : as != 0           ? as * (1.0 - t)
                                                            : ae != 0           ? t * ae
                                                                                : 0.0);
            }
            s = e + 1;
        }
        if (smooth) {
            // Row y has just been gradated, which completes the 5x5 window of row y - 2.
            smoothRow(y - 2);
            // Nothing follows the last row, so the two rows still waiting are smoothed here.
            if (y == in.h - 1) {
                smoothRow(y - 1);
                smoothRow(y);
            }
        }
    }
    // A pixel left transparent keeps its colour through the merge.
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            if (out.get(3, x, y) == 0)
                for (int c = 0; c < 3; ++c)
                    out.at(c, x, y) = in.get(c, x, y);
    return out;
}

class ScratchNoise : public EngineTest {};

TEST_F(ScratchNoise, BothDirectionsWithAndWithoutSmoothing)
{
    const Size sizes[] = {{1, 1}, {63, 65}, {200, 130}, {300, 9}};
    // Runs of one, two and many pixels: a striped selection.
    for (const Size& size : sizes)
        for (int direction : {0, 1})
            for (int smooth : {0, 1})
                for (bool holes : {false, true}) {
                    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " direction " << direction
                                                    << " smoothing " << smooth << " holes " << holes);
                    makeImage(size.w, size.h, 21, holes);
                    std::vector<uint8_t> sel(static_cast<size_t>(size.w) * size.h, 0);
                    // The pattern is kept twice: as bytes in sel for the reference, and as a mask
                    // of 0xFFFF in c, which becomes the root's channel slot 0 below.
                    auto* c = new FBitmap8Bit(root->width, root->height, 1);
                    for (int y = 0; y < size.h; ++y)
                        for (int x = 0; x < size.w; ++x) {
                            const int along = direction == 0 ? x : y, across = direction == 0 ? y : x;
                            const int k = (along + across * 3) % 17;
                            // Of 17 steps 0, 2 and 5 are off, leaving runs of one (1), two (3 and
                            // 4) and eleven (6 to 16) pixels. The factor 3 in k moves the stripes
                            // from line to line, so smoothing windows see uneven coverage.
                            const bool on = !(k == 0 || k == 2 || k == 5);
                            sel[static_cast<size_t>(y) * size.w + x] = on;
                            if (on)
                                c->setValueAt(Point(x, y), 0xFFFF, false);
                        }
                    while (root->channelCount() < 1)
                        root->appendChannelSlot();
                    root->setChannelSlot(0, c);
                    const Image before = readLayer(layer);
                    run(new FilterScratchnoiseWithData(direction, smooth));
                    Image want;
                    if (direction == 0) {
                        want = scratchRows(before, sel, smooth != 0);
                    } else {
                        std::vector<uint8_t> selT(sel.size());
                        // Column runs are checked by turning the image, running the row reference
                        // and turning back. selT is laid out with width size.h, so pixel (x, y)
                        // lands in row x, column y.
                        for (int y = 0; y < size.h; ++y)
                            for (int x = 0; x < size.w; ++x)
                                selT[static_cast<size_t>(x) * size.h + y] = sel[static_cast<size_t>(y) * size.w + x];
                        want = transposed(scratchRows(transposed(before), selT, smooth != 0));
                    }
                    const Image got = readLayer(layer);
                    ASSERT_TRUE(got == want) << firstDifference(got, want);
                    // Makes sure the engine did something, as two unchanged images would agree as
                    // well. The 1x1 image is exempt: k is 0 there, so its one pixel is unselected.
                    if (size.w > 1) {
                        EXPECT_FALSE(got == before);
                    }
                }
}

} // namespace
} // namespace QV::enginetest
