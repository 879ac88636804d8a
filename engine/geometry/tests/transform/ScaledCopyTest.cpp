/*
 * Checks scaled copies and the row routines beneath them against an integer reference. scaleRef
 * mirrors the two passes, first across and then down: scaleRefTable places each output sample on
 * the source, and scaleRefAxis feeds the samples to scaleRefAverage when reducing or to
 * scaleRefInterpolate otherwise. Comparisons are exact, so the reference must cut off fractions at
 * the same steps as the engine. The row tests then compare the shortcut for whole factors with the
 * general rows, and the remaining tests cover sizes, offsets, uniform nodes, stopping and mirrored
 * copies.
 */
#include "engine/geometry/transform/ScaledCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/scale/ScaleRows.h"

namespace QV {
namespace {

using testing::NodeArrays;
using testing::PlaneArray;

// ---- a plain reference of the two row passes, one sample at a time ----

struct ScaleRefEntry {
    // The first source sample an output touches, and that sample's share in 256ths.
    int index, weight;
};

std::vector<ScaleRefEntry> scaleRefTable(int d, int s)
{
    // One entry more than there are outputs, because output i of a reduction reads entries i and i
    // + 1.
    std::vector<ScaleRefEntry> t(static_cast<size_t>(d) + 1);
    for (int i = 0; i < d; ++i) {
        // Enlarging maps the first and last outputs exactly onto the first and last source
        // samples, hence s - 1 over d - 1; d is at least 2 there. Reducing divides the source into
        // d equal spans instead. For 2 to 3, output 1 sits at 0.5: index 0, weight 128. For 4 to 3
        // it sits at 1.333: index 1, weight 256 - 85 = 171.
        long double p = d == s ? i : d > s ? static_cast<long double>(i) * (s - 1) / (d - 1)
                                           : static_cast<long double>(i) * s / d;
        const int whole = static_cast<int>(p);
        t[static_cast<size_t>(i)] = {whole, d == s ? 256 : 256 - static_cast<int>((p - whole) * 256)};
    }
    // The closing entry. Its weight of 0 makes the last source sample count in full, as 256 - 0,
    // in the final span.
    t[static_cast<size_t>(d)] = {s - 1, 0};
    return t;
}

// Samples (colour c, mask m) of one output from n inputs with weights.
void scaleRefAverage(const std::vector<std::vector<uint16_t>>& colours, const std::vector<uint16_t>& masks,
                const std::vector<int>& weights, bool hasMask, bool weighted, std::vector<uint16_t>& outColour,
                uint16_t& outMask)
{
    const size_t n = weights.size();
    // A lone sample passes through without any division, but its colour still becomes 0 under a
    // shown mask of 0.
    if (n == 1) {
        outMask = hasMask ? masks[0] : 0xFFFF;
        for (size_t c = 0; c < colours.size(); ++c)
            outColour[c] = weighted && masks[0] == 0 ? 0 : colours[c][0];
        return;
    }
    // 64 bits are needed: 655 samples of 65535 at weight 256 already add up to about 1.1e10.
    unsigned long long total = 0, msum = 0;
    for (size_t k = 0; k < n; ++k) {
        total += static_cast<unsigned>(weights[k]);
        if (hasMask)
            msum += static_cast<unsigned long long>(weights[k]) * masks[k];
    }
    // The mask uses the plain weights, the colours below the weights scaled by coverage. Reusing
    // one total for both would make colours too dark near transparent samples.
    outMask = hasMask ? static_cast<uint16_t>(msum / total) : 0xFFFF;
    for (size_t c = 0; c < colours.size(); ++c) {
        unsigned long long s = 0, ws = 0;
        for (size_t k = 0; k < n; ++k) {
            unsigned long long w = static_cast<unsigned>(weights[k]);
            // Adding the top bit turns 0xFFFF into 0x10000, so full coverage keeps a weight of 256
            // exactly. The shift drops fractions: a mask of 255 or less leaves a weight of 0 and
            // its colour does not count.
            if (weighted)
                w = (static_cast<unsigned long long>(masks[k] + (masks[k] >> 15)) * w) >> 16;
            s += w * colours[c][k];
            ws += w;
        }
        // With no weight left the colour is 0, although the averaged mask may still be slightly
        // above 0.
        outColour[c] = ws ? static_cast<uint16_t>(s / ws) : 0;
    }
}

// w is the share of s0 in 256ths. The division cuts towards zero, so the direction matters: from 0
// to 65535 at 128 the result is 65535 - 32767 = 32768, from 65535 to 0 it is 32767. A right shift
// would round the negative case differently.
int scaleRefLerp(int s0, int s1, int w) { return s1 + (s0 - s1) * w / 256; }

void scaleRefInterpolate(const std::vector<uint16_t>& c0, const std::vector<uint16_t>& c1, uint16_t m0, uint16_t m1,
                    int w, bool hasMask, bool weighted, std::vector<uint16_t>& outColour, uint16_t& outMask)
{
    // The output falls exactly on the first sample, so the second is ignored; the caller passes
    // fillers for it.
    if (w == 256) {
        outMask = hasMask ? m0 : 0xFFFF;
        for (size_t c = 0; c < c0.size(); ++c)
            outColour[c] = weighted && m0 == 0 ? 0 : c0[c];
        return;
    }
    outMask = !hasMask ? 0xFFFF : m0 == m1 ? m0 : static_cast<uint16_t>(scaleRefLerp(m0, m1, w));
    for (size_t c = 0; c < c0.size(); ++c) {
        // Equal masks cancel out, so plain interpolation is used and the precision lost in the
        // shifts below is avoided.
        if (!weighted || m0 == m1) {
            outColour[c] = weighted && m0 == 0 ? 0 : static_cast<uint16_t>(scaleRefLerp(c0[c], c1[c], w));
            continue;
        }
        // Full against empty coverage at w = 128 gives k0 = 128 and k1 = 0: the colour is c0
        // alone, while the mask falls to 32767.
        const unsigned long long k0 = (static_cast<unsigned long long>(m0 + (m0 >> 15)) * w) >> 16;
        const unsigned long long k1 = (static_cast<unsigned long long>(m1 + (m1 >> 15)) * (256 - w)) >> 16;
        outColour[c] = k0 + k1 ? static_cast<uint16_t>((k0 * c0[c] + k1 * c1[c]) / (k0 + k1)) : 0;
    }
}

// planes: colours then the mask (when hasMask). One axis at a time.
std::vector<PlaneArray> scaleRefAxis(const std::vector<PlaneArray>& in, int newLength, bool horizontal, bool hasMask,
                                     bool weighted)
{
    const int w = in[0].w, h = in[0].h;
    const int s = horizontal ? w : h;
    const int colours = static_cast<int>(in.size()) - (hasMask ? 1 : 0);
    std::vector<PlaneArray> out;
    for (size_t p = 0; p < in.size(); ++p)
        out.emplace_back(horizontal ? newLength : w, horizontal ? h : newLength);
    // The table depends only on the two lengths, so one serves each line and each plane.
    const std::vector<ScaleRefEntry> t = scaleRefTable(newLength, s);
    const int lines = horizontal ? h : w;
    // Hides the direction: pos runs along the axis being scaled, line across it.
    auto sample = [&](int p, int line, int pos) { return horizontal ? in[p].at(pos, line) : in[p].at(line, pos); };
    for (int line = 0; line < lines; ++line) {
        for (int d = 0; d < newLength; ++d) {
            std::vector<uint16_t> oc(static_cast<size_t>(colours));
            uint16_t om = 0;
            // Equal lengths go to the other branch, where a weight of 256 throughout makes it a
            // copy.
            if (newLength < s) {
                const int a = t[d].index, b = t[d + 1].index;
                std::vector<std::vector<uint16_t>> cs(static_cast<size_t>(colours));
                std::vector<uint16_t> ms;
                std::vector<int> ws;
                for (int k = a; k <= b; ++k) {
                    for (int c = 0; c < colours; ++c)
                        cs[c].push_back(sample(c, line, k));
                    // Without a mask, samples count as fully covered.
                    ms.push_back(hasMask ? sample(colours, line, k) : 0xFFFF);
                    // Inner samples count in full, the two ends in part. For 4 to 2 the entries
                    // are {0, 256}, {2, 256}, {3, 0}: output 0 takes samples 0, 1, 2 at 256, 256,
                    // 0 and output 1 takes samples 2 and 3 at 256 each.
                    ws.push_back(k == a ? t[d].weight : k == b ? 256 - t[d + 1].weight : 256);
                }
                scaleRefAverage(cs, ms, ws, hasMask, weighted, oc, om);
            } else {
                const int i = t[d].index, wt = t[d].weight;
                std::vector<uint16_t> c0, c1;
                for (int c = 0; c < colours; ++c) {
                    c0.push_back(sample(c, line, i));
                    // The last output has index s - 1 and weight 256, so sample i + 1 would lie
                    // outside the line. It is read only when it has a share.
                    c1.push_back(wt < 256 ? sample(c, line, i + 1) : 0);
                }
                const uint16_t m0 = hasMask ? sample(colours, line, i) : 0xFFFF;
                const uint16_t m1 = hasMask && wt < 256 ? sample(colours, line, i + 1) : 0xFFFF;
                scaleRefInterpolate(c0, c1, m0, m1, wt, hasMask, weighted, oc, om);
            }
            for (int c = 0; c < colours; ++c)
                (horizontal ? out[c].at(d, line) : out[c].at(line, d)) = oc[c];
            if (hasMask)
                (horizontal ? out[colours].at(d, line) : out[colours].at(line, d)) = om;
        }
    }
    return out;
}

// Only ScalePoint is told apart here; other methods are treated as averaging.
std::vector<PlaneArray> scaleRef(const NodeArrays& n, int nw, int nh, int method, bool hasMask, bool weighted)
{
    const int w = n.planes[0].w, h = n.planes[0].h;
    if (method == ScalePoint) {
        std::vector<PlaneArray> out;
        for (const PlaneArray& p : n.planes) {
            PlaneArray q(nw, nh);
            // Takes the source pixel at the cut-off position: from 130 to 65 columns, output 10
            // reads column 20. The product is 64 bits wide so that large sizes do not overflow.
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    q.at(x, y) = p.at(static_cast<int>(int64_t(x) * w / nw), static_cast<int>(int64_t(y) * h / nh));
            out.push_back(q);
        }
        return out;
    }
    // The order matters: the pass across is cut to 16 bits before the pass down reads it, and the
    // second pass weights by the mask the first one made.
    return scaleRefAxis(scaleRefAxis(n.planes, nw, true, hasMask, weighted), nh, false, hasMask, weighted);
}

struct ScaledCopyCase {
    int w, h, nw, nh, method;
    bool hiddenMask;
};

class ScaledCopyDifferential : public ::testing::TestWithParam<ScaledCopyCase> {};

TEST_P(ScaledCopyDifferential, EqualsThePlainRowReference)
{
    const ScaledCopyCase c = GetParam();
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(c.w, c.h, true));
    n->mask->setVisible(!c.hiddenMask);
    const NodeArrays before = testing::readNode(n.get());
    std::unique_ptr<FBitmap> s(scaledCopy(n.get(), c.nw, c.nh, true, c.method, nullptr));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, c.nw);
    EXPECT_EQ(s->height, c.nh);
    EXPECT_EQ(s->offset, Point(0, 0));
    // A hidden mask is still scaled like a plane of its own, but it no longer weights the colours.
    const std::vector<PlaneArray> want = scaleRef(before, c.nw, c.nh, c.method, true, !c.hiddenMask);
    const NodeArrays got = testing::readNode(s.get());
    ASSERT_EQ(got.planes.size(), want.size());
    for (size_t p = 0; p < want.size(); ++p)
        EXPECT_TRUE(got.planes[p] == want[p]) << "plane " << p;
}

// 381 to 3 and 254 to 2 are both factors of 127, the largest the whole form accepts; 256 to 2 is
// 128 and takes the general path. In 130 x 70 to 65 x 30 only the columns divide evenly, in 50 x
// 35 only the rows.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledCopyDifferential,
                         ::testing::Values(ScaledCopyCase{130, 70, 65, 35, 0, false},    // 50 %
                                           ScaledCopyCase{70, 40, 140, 80, 0, false},    // 200 %
                                           ScaledCopyCase{200, 150, 26, 19, 0, false},   // 13 %
                                           ScaledCopyCase{300, 200, 3, 2, 0, false},     // 1 %
                                           ScaledCopyCase{130, 70, 65, 35, 0, true},     // hidden mask
                                           ScaledCopyCase{70, 40, 140, 80, 0, true}, ScaledCopyCase{100, 64, 300, 20, 0, false},
                                           ScaledCopyCase{130, 70, 65, 35, 1, false}, ScaledCopyCase{70, 40, 140, 80, 1, true},
                                           ScaledCopyCase{4, 4, 3, 3, 1, true},
                                           // whole factors across, down, both, at and past the whole form's limit
                                           ScaledCopyCase{300, 90, 100, 30, 0, false}, ScaledCopyCase{130, 70, 65, 30, 0, false},
                                           ScaledCopyCase{130, 70, 50, 35, 0, true}, ScaledCopyCase{381, 254, 3, 2, 0, false},
                                           ScaledCopyCase{256, 256, 2, 2, 0, false}, ScaledCopyCase{130, 70, 65, 140, 0, false}));

TEST(ScaleRowsTest, TheWorkedRowExamples)
{
    ScaleTable t;
    t.build(2, 4);
    uint16_t src[4] = {0, 0, 65535, 65535}, dst[3] = {};
    uint16_t* sp = src;
    uint16_t* dp = dst;
    // The sets point at sp and dp, not at the arrays, so setting sp to another array below
    // redirects the input without building a new set.
    ScaleRowSet in{&sp, 1, nullptr, false}, out{&dp, 1, nullptr, false};
    scaleRow(t, in, 4, out, 2);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], 65535);
    t.build(3, 2);
    // Output 1 of 3 lies halfway between the two samples, and entry 3 is the closing one.
    EXPECT_EQ(t[1].index, 0);
    EXPECT_EQ(t[1].weight, 128);
    EXPECT_EQ(t[3].index, 1);
    EXPECT_EQ(t[3].weight, 0);
    uint16_t two[2] = {0, 65535};
    sp = two;
    scaleRow(t, in, 2, out, 3);
    EXPECT_EQ(dst[0], 0);
    // 65535 * 128 / 256 is 32767.5. The step is negative and cut towards zero, so the result is
    // 65535 - 32767.
    EXPECT_EQ(dst[1], 32768);
    EXPECT_EQ(dst[2], 65535);
}

// Rows of random samples with runs of empty and full mask, so that weighted
// spans of no weight and of full weight both occur.
std::vector<uint16_t> scaleRandomRow(std::mt19937& random, size_t n, bool maskLike)
{
    std::vector<uint16_t> row(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = random();
        // The value comes from bits 8 to 23, so it does not depend on the low three bits that
        // choose empty or full below.
        row[i] = static_cast<uint16_t>(r >> 8);
        // Of eight equally likely cases, one gives a full sample and two an empty one.
        if (maskLike && (r & 7) < 3)
            row[i] = (r & 7) == 0 ? 0xFFFF : 0;
        // Clears samples 37 to 73, 148 to 184 and so on, long enough for whole spans to have no
        // coverage at short factors.
        if (maskLike && (i / 37) % 3 == 1)
            row[i] = 0;
    }
    return row;
}

// The set points into the two vectors of the same object. Moving the object keeps their buffers,
// so the set stays valid when a vector of these grows; a copy's set would still point at the
// source's samples.
struct ScaleRowData {
    std::vector<std::vector<uint16_t>> planes;
    std::vector<uint16_t*> pointers;
    ScaleRowSet set;

    // The mask plane is filled even when it is not used, so the colours are the same random
    // samples in each mode. Weighting is turned on only together with a mask.
    ScaleRowData(std::mt19937& random, size_t n, int channels, bool mask, bool weighted)
    {
        for (int c = 0; c < channels + 1; ++c)
            planes.push_back(scaleRandomRow(random, n, c == channels));
        for (int c = 0; c < channels; ++c)
            pointers.push_back(planes[static_cast<size_t>(c)].data());
        set = {pointers.data(), channels, mask ? planes.back().data() : nullptr, weighted && mask};
    }
};

struct ScaleMaskMode {
    bool mask, weighted;
};

class ScaleRowsWhole : public ::testing::TestWithParam<ScaleMaskMode> {};

TEST_P(ScaleRowsWhole, WholeFactorRowsEqualTheGeneralRows)
{
    const ScaleMaskMode mode = GetParam();
    std::mt19937 random(23);
    // Without a mask the mask plane is not written.
    const auto written = [&](const ScaleRowData& r) {
        // Outputs start with random samples, so an unwritten mask plane would differ between two
        // results and has to be left out. In the other planes, a sample that one routine forgot to
        // write would show up as a difference.
        std::vector<std::vector<uint16_t>> p = r.planes;
        if (!mode.mask)
            p.pop_back();
        return p;
    };
    for (int f : {2, 3, 4, 7, 16, 100, 127}) {
        for (int d : {1, 2, 5, 33}) {
            // The length is built from the factor, so each output covers exactly f inputs and the
            // fast rows must agree with the table.
            const int s = f * d;
            ASSERT_EQ(scaleWholeFactor(d, s), f);
            ScaleRowData in(random, static_cast<size_t>(s), 3, mode.mask, mode.weighted);
            ScaleRowData general(random, static_cast<size_t>(d), 3, mode.mask, mode.weighted);
            ScaleRowData whole(random, static_cast<size_t>(d), 3, mode.mask, mode.weighted);
            ScaleTable t;
            t.build(d, s);
            scaleRow(t, in.set, s, general.set, d);
            scaleRowWhole(in.set, f, whole.set, d);
            EXPECT_EQ(written(whole), written(general)) << f << " " << d;

            // f rows of d samples, averaged down.
            std::vector<ScaleRowData> rows;
            // The sets refer to samples owned by rows, which must live until both averages are
            // done.
            std::vector<ScaleRowSet> sets;
            for (int k = 0; k < f; ++k)
                rows.emplace_back(random, static_cast<size_t>(d), 3, mode.mask, mode.weighted);
            for (const ScaleRowData& r : rows)
                sets.push_back(r.set);
            ScaleRowData down(random, static_cast<size_t>(d), 3, mode.mask, mode.weighted);
            ScaleRowData wholeDown(random, static_cast<size_t>(d), 3, mode.mask, mode.weighted);
            averageRows(sets.data(), f, 256, 256, d, down.set);
            ScaleWholeAccumulator acc;
            // The accumulator is reset for the row length and mode, takes the rows one by one, and
            // writes its result only in finish.
            acc.reset(d, 3, mode.mask, mode.weighted);
            for (const ScaleRowSet& r : sets)
                acc.add(r);
            acc.finish(wholeDown.set);
            EXPECT_EQ(written(wholeDown), written(down)) << f << " " << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ScaleRowsWhole,
                         ::testing::Values(ScaleMaskMode{false, false}, ScaleMaskMode{true, false},
                                           ScaleMaskMode{true, true}));

TEST(ScaleRowsTest, WholeFactorsOnlyWhereTheyApply)
{
    EXPECT_EQ(scaleWholeFactor(50, 100), 2);
    EXPECT_EQ(scaleWholeFactor(100, 100), 0);
    EXPECT_EQ(scaleWholeFactor(200, 100), 0);
    // 100 / 33 leaves a remainder, so there is no whole factor. The value 0 means that the general
    // rows must be used, as it also does for equal sizes, enlarging, factors above 127 and an
    // empty target.
    EXPECT_EQ(scaleWholeFactor(33, 100), 0);
    EXPECT_EQ(scaleWholeFactor(1, 127), 127);
    EXPECT_EQ(scaleWholeFactor(1, 128), 0);
    EXPECT_EQ(scaleWholeFactor(0, 100), 0);
}

TEST(ScaleRowsTest, WideRowReducedFinerThan256thKeepsItsMean)
{
    // 65,535 samples to 100: each output sums about 655 samples of 65535,
    // well past 32 bits with the weights.
    const int w = 65535;
    std::vector<uint16_t> src(static_cast<size_t>(w), 65535), mask(static_cast<size_t>(w), 65535);
    std::vector<uint16_t> dst(100), dmask(100);
    uint16_t* sp = src.data();
    uint16_t* dp = dst.data();
    ScaleTable t;
    t.build(100, w);
    ScaleRowSet in{&sp, 1, mask.data(), true}, out{&dp, 1, dmask.data(), true};
    // Each input is the largest value at full coverage, so the mean must be 65535 exactly, and a
    // sum that wrapped would show at once.
    scaleRow(t, in, w, out, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(dst[static_cast<size_t>(i)], 65535) << i;
        EXPECT_EQ(dmask[static_cast<size_t>(i)], 65535) << i;
    }
}

TEST(ScaledCopyTest, WideNodeToOneHundredSamples)
{
    // The widest row used here, at 655.35 samples per output, goes through the general path
    // across, while 2 rows to 1 is a whole factor down. There is no mask, so nothing is weighted.
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(65535, 2, false, false, 16));
    for (int i = 0; i < 3; ++i)
        testing::writePlane(n->channel(i), testing::patternPlane(65535, 2, i, false));
    const NodeArrays before = testing::readNode(n.get());
    std::unique_ptr<FBitmap> s(scaledCopy(n.get(), 100, 1, true, ScaleAverage, nullptr));
    ASSERT_NE(s, nullptr);
    const std::vector<PlaneArray> want = scaleRef(before, 100, 1, 0, false, false);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(testing::readPlane(s->channel(c)) == want[static_cast<size_t>(c)]) << c;
}

TEST(ScaledCopyTest, SameSizeIsAFullCopyAtTheOffset)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(70, 30, true));
    n->setOffset(Point(3, 4));
    std::unique_ptr<FBitmap> s(scaledCopy(n.get(), 70, 30, true, 0, nullptr));
    EXPECT_EQ(s->offset, Point(3, 4));
    // The patterned mask has an empty tile column, so equality also means that colours under a
    // mask of 0 survive, which a real scaling would set to 0.
    EXPECT_TRUE(testing::readNode(s.get()) == testing::readNode(n.get()));
}

TEST(ScaledCopyTest, UniformShortcuts)
{
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(100, 100, true, false, 16));
    n->fill(ChannelValues(Color16{100, 200, 300, 0}), false);
    ChannelValues half;
    half.add(0x8000);
    n->mask->fill(half, false);
    std::unique_ptr<FBitmap> s(scaledCopy(n.get(), 33, 77, true, 0, nullptr));
    // Equal samples must stay equal at uneven factors, here 100 to 33 and 100 to 77, and under a
    // half mask.
    EXPECT_EQ(s->channel(1)->valueAt(Point(10, 70)), 200);
    EXPECT_EQ(s->mask->valueAt(Point(32, 0)), 0x8000);
    // A shown mask of zeros: nothing shows. Hidden: the colours still do.
    ChannelValues zero;
    zero.add(0);
    n->mask->fill(zero, false);
    // Gives channel 0 detail so that the node is no longer uniform, while channel 1 stays at 200
    // and can still be checked with one value.
    testing::writePlane(n->channel(0), testing::patternPlane(100, 100, 1, false));
    std::unique_ptr<FBitmap> e(scaledCopy(n.get(), 50, 50, true, 0, nullptr));
    EXPECT_EQ(testing::readPlane(e->channel(1)), PlaneArray(50, 50, 0));
    n->mask->setVisible(false);
    std::unique_ptr<FBitmap> h(scaledCopy(n.get(), 50, 50, true, 0, nullptr));
    EXPECT_EQ(testing::readPlane(h->channel(1)), PlaneArray(50, 50, 200));
    EXPECT_EQ(testing::readPlane(h->mask), PlaneArray(50, 50, 0));
}

TEST(ScaledCopyTest, InvalidSizesGiveNull)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(10, 10, true));
    // Zero, negative and above 65535 are refused on either side; 65535 itself is used as a source
    // width above.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {65536, 5}, {5, 70000}})
        EXPECT_EQ(scaledCopy(n.get(), w, h, true, 0, nullptr), nullptr) << w << "x" << h;
}

// Throws from inside the copy on the third report, so the exception has to pass out through the
// scaling code.
struct ScaleStoppingProgress : FBitmap::Progress {
    int steps = 0;
    void advance(int) override
    {
        if (++steps == 3)
            throw Err(ErrStopped);
    }
};

TEST(ScaledCopyTest, ProgressMayStopIt)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 100, true));
    ScaleStoppingProgress p;
    try {
        // The delete matters only if the copy finishes after all; the test then fails on the next
        // line.
        delete scaledCopy(n.get(), 50, 50, true, 0, &p);
        FAIL() << "not stopped";
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrStopped);
    }
}

TEST(ScaledCopyTest, EmptyScaledAndNearestRowsTakeNegativeSizes)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(40, 20, true));
    std::unique_ptr<FBitmap> e(emptyScaled(n.get(), -80, -10, true));
    // Negative sizes mean mirroring. The new node gets their absolute values, and the signs are
    // given again to resizeRowsNearest, whose band then runs from 0 down to -9.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 80);
    EXPECT_EQ(e->height, 10);
    ASSERT_NE(e->mask, nullptr);
    resizeRowsNearest(n.get(), e.get(), -80, -10, 0, -9, true);
    const PlaneArray src = testing::readPlane(n->channel(0)), got = testing::readPlane(e->channel(0));
    // Both axes are reversed: column 0 reads 40 - 0 - 1 = 39 and column 79 reads 40 - 39 - 1 = 0.
    // Row 9 reads 20 - 18 - 1 = 1.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(got.at(x, y), src.at(40 - x * 40 / 80 - 1, 20 - y * 20 / 10 - 1)) << x << "," << y;
    // The source's last column lands in column 0.
    EXPECT_EQ(got.at(0, 9), src.at(39, 1));
    // Rows outside the band: nothing.
    std::unique_ptr<FBitmap> f(emptyScaled(n.get(), 80, 10, true));
    // The target has rows 0 to 9, so a band of 10 to 20 misses it, and the plane keeps the zeros
    // it was created with.
    resizeRowsNearest(n.get(), f.get(), 80, 10, 10, 20, true);
    EXPECT_EQ(testing::readPlane(f->channel(0)), PlaneArray(80, 10, 0));
}

} // namespace
} // namespace QV
