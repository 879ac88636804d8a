// Convolution against a plain reference of the rule, the blur kernels and
// the sharpening table.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FrameworkFixtures.h"
#include "filters/framework/FilterMatrix.h"
#include "filters/framework/FilterMatrix2.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "engine/tiles/simd/SimdLevel.h"

namespace QV::filtertest {
namespace {

// Random kernels, pixels and coverage go through the convolution filters, and every result is
// compared with a slower calculation of the same sample. The whole-layer tests build a document,
// select part of it, let run change the layer in place and compare values; the first of them uses
// Kernel and referencePixel as its model. The row tests work on plain buffers instead: they give
// two filters the same matrix, call margins on only one of them, and hold its row output against
// convolveAt of the other. Seeds drive the generators, so the seed in a failure message reproduces
// the case.
struct Kernel {
    int top, bottom, left, right;
    // Weights row by row from the top, (top + bottom + 1) * (left + right + 1) of them; the weight
    // for the pixel itself is at top * (left + right + 1) + left.
    std::vector<int16_t> w;
    // Mode 1 divides by the sum of the weights, mode 2 by value, any other mode by 1; value is
    // read in mode 2 only.
    int mode, value;
};

// The rule, pixel by pixel over the whole target (coverage c, mask all set).
uint16_t referencePixel(FBitmap* T, int ch, int x, int y, const Kernel& k, const std::vector<uint16_t>& cov,
                        bool invert, int offset, bool& changed)
{
    const int W = T->width, H = T->height;
    const int cols = k.left + k.right + 1;
    // The full sum is needed beside Wsum, because only the difference between the two shows that
    // part of the window was left out.
    int64_t total = 0;
    for (int16_t v : k.w)
        total += v;
    int64_t S = 0, Wsum = 0;
    for (int j = -k.top; j <= k.bottom; ++j)
        for (int i = -k.left; i <= k.right; ++i) {
            const int w = k.w[static_cast<size_t>(j + k.top) * cols + i + k.left];
            if (w == 0)
                continue;
            const int xx = x + i, yy = y + j;
            // A neighbour outside the bitmap or without coverage adds to neither sum. Counting its
            // weight but not its sample would darken pixels along the selection's edge.
            if (xx < 0 || yy < 0 || xx >= W || yy >= H || cov[static_cast<size_t>(yy) * W + xx] == 0)
                continue;
            S += static_cast<int64_t>(w) * T->channel(ch)->valueAt(Point(xx, yy));
            Wsum += w;
        }
    changed = true;
    int64_t v;
    // With weights missing, the average is taken over those present: nine ones with three
    // uncovered give S / 6, not S / 9. If the missing weights happen to cancel out, Wsum still
    // equals total and the ordinary division below applies.
    if (k.mode == 1 && Wsum != total) {
        // Nothing to divide by, as when positive and negative weights cancel; changed tells the
        // caller to keep the old sample, and the returned 0 has no meaning.
        if (Wsum == 0) {
            changed = false;
            return 0;
        }
        // A true division that drops the fraction toward zero, unlike the reciprocal below, so the
        // two branches can differ by one for the same quotient.
        v = S / Wsum;
    } else {
        // The sign is split off so that shift and reciprocal work with a positive divisor; it is
        // put back after rounding, which matters because the shifts round negative sums downward.
        int64_t D = k.mode == 1 ? total : k.mode == 2 ? k.value : 1;
        const bool neg = D < 0;
        D = D < 0 ? -D : D;
        // Weights that sum to 0, or a value of 0, leave the sum undivided.
        if (D == 0)
            D = 1;
        // Divisors above 2 multiply by 2^32 / D cut to an integer, which can land one below the
        // true quotient: S = 9 * 12289 with D = 9 uses 477218588 and gives 12288. The filter has
        // to match this to the last bit, so a plain S / D here would make the comparison fail.
        if (D == 1)
            v = S;
        else if (D == 2)
            v = S >> 1;
        else
            v = (S * static_cast<int64_t>((uint64_t{1} << 32) / static_cast<uint64_t>(D))) >> 32;
        if (neg)
            v = -v;
    }
    // The offset goes in before the clamp, so it can lift a negative sum back into range.
    v += offset;
    v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
    uint16_t r = static_cast<uint16_t>(v);
    // Bit 0 becomes a copy of bit 15: 0x3001 turns into 0x3000, 0x8000 into 0x8001, and 0xFFFF
    // stays as it is.
    r = static_cast<uint16_t>((r & 0xFFFE) | (r >> 15));
    // Inverting last keeps bits 0 and 15 equal: 0x3000 becomes 0xCFFF.
    if (invert)
        r = static_cast<uint16_t>(~r);
    return r;
}

class MatrixAgainstReference : public FrameworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(MatrixAgainstReference, RandomKernels)
{
    const int seed = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(seed));
    Kernel k;
    // The four reaches are drawn separately, 0 to 5 each, so the kernel is usually lopsided and
    // exchanged sides would show up.
    k.top = static_cast<int>(rng() % 6);
    k.bottom = static_cast<int>(rng() % 6);
    k.left = static_cast<int>(rng() % 6);
    k.right = static_cast<int>(rng() % 6);
    const int cells = (k.top + k.bottom + 1) * (k.left + k.right + 1);
    // Weights run from -1500 to 2500, leaning positive, so sums fall on both sides of the clamp.
    for (int i = 0; i < cells; ++i)
        k.w.push_back(static_cast<int16_t>(static_cast<int>(rng() % 4001) - 1500));
    const int modes[] = {1, 2, 0};
    k.mode = modes[seed % 3];
    // The divisors -1 and 2 take their own paths in the rule, so they are set on purpose; the rest
    // lie between -20000 and 49999.
    k.value = seed % 5 == 0 ? -1 : seed % 5 == 1 ? 2 : static_cast<int>(rng() % 70000) - 20000;
    // Seeds 1, 5 and 9 invert, which are modes 2, 0 and 1 in turn.
    const bool invert = seed % 4 == 1;
    const int offset = seed % 3 == 2 ? 3000 : 0;

    makeDocument(97, 83);
    fillRandom(layer, static_cast<uint32_t>(seed));
    // Near-white areas.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
                layer->channel(c)->setValueAt(Point(x, y), static_cast<uint16_t>(0xFFF0 + (x + y) % 16), false);
    // Both corners belong to the selection, so the coverage table below has to run to 90 and 70
    // inclusive to agree with it.
    selectRect(4, 6, 90, 70);
    std::vector<uint16_t> cov(97 * 83, 0);
    for (int y = 6; y <= 70; ++y)
        for (int x = 4; x <= 90; ++x)
            cov[static_cast<size_t>(y) * 97 + x] = 0xFFFF;
    // All expected values are worked out before the filter runs, because run overwrites the layer
    // they are read from.
    std::vector<uint16_t> expected[3];
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 83; ++y)
            for (int x = 0; x < 97; ++x) {
                // Unselected pixels expect their old value, so the comparison also catches writes
                // outside the selection.
                const uint16_t old = layer->channel(c)->valueAt(Point(x, y));
                bool changed = false;
                uint16_t v = old;
                if (cov[static_cast<size_t>(y) * 97 + x]) {
                    v = referencePixel(layer, c, x, y, k, cov, invert, offset, changed);
                    if (!changed)
                        v = old;
                }
                expected[c].push_back(v);
            }
    auto* f = new Pinsel::FilterMatrix();
    f->setMatrix(k.top, k.bottom, k.left, k.right, 2, k.w.data(), k.mode, k.value);
    f->invertResult = invert ? 1 : 0;
    if (offset) {
        f->offsetPerChannel = 1;
        f->channelOffsets.assign(3, offset);
    }
    run(f);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 83; ++y)
            for (int x = 0; x < 97; ++x)
                ASSERT_EQ(layer->channel(c)->valueAt(Point(x, y)), expected[c][static_cast<size_t>(y) * 97 + x])
                    << "seed " << seed << " channel " << c << " at " << x << "," << y;
}

// Twelve seeds pair each of the three divisor modes with each remainder of seed % 4, so every mode
// runs both inverted and not.
INSTANTIATE_TEST_SUITE_P(Seeds, MatrixAgainstReference, ::testing::Range(0, 12));

TEST_F(FrameworkTest, WithoutAKernelNothingIsWritten)
{
    makeDocument(70, 70);
    fillRandom(layer, 3);
    const Snapshot before = snapshot(layer);
    run(new Pinsel::FilterMatrix());
    EXPECT_EQ(snapshot(layer), before);
}

TEST_F(FrameworkTest, Matrix2WithoutSkipsEqualsMatrix)
{
    Snapshot plain;
    // The document is rebuilt and filled from the same seed for each filter; otherwise the second
    // would blur the first one's output.
    for (int which = 0; which < 2; ++which) {
        makeDocument(130, 90);
        fillRandom(layer, 12);
        selectRect(10, 10, 120, 80);
        int r = 0;
        // kernelFor writes the reach into r, and the square kernel it returns fits setMatrix only
        // with that r on all four sides.
        const std::vector<int16_t> k = Pinsel::FilterOutFocus3::kernelFor(3.5f, r);
        Pinsel::FilterMatrix* f = which == 0 ? new Pinsel::FilterMatrix() : new Pinsel::FilterMatrix2(0, 0);
        f->setMatrix(r, r, r, r, 2, k.data(), 1, 0);
        run(f);
        if (which == 0)
            plain = snapshot(layer);
        else
            EXPECT_EQ(snapshot(layer), plain);
    }
}

// The checked pixels lie at least 20 from each border, so windows of radius 12 fit inside the
// bitmap and no renormalising disturbs the flat value. Odd columns are the skipped ones here,
// which is why x starts at 21 and moves by 2.
TEST_F(FrameworkTest, Matrix2WithSkipsInterpolatesBetweenItsGridSamples)
{
    makeDocument(130, 90);
    layer->fill(ChannelValues(Color16{0x4000, 0x8000, 0xC000, 0xFFFF}), false);
    run(new Pinsel::FilterOutFocus3(12.0f, 0, 2, 1));
    // A flat image stays flat up to the reciprocal's rounding, and the
    // skipped columns equal their computed neighbours.
    for (int y = 20; y < 70; ++y)
        for (int x = 21; x < 110; x += 2) {
            const int v = layer->channel(1)->valueAt(Point(x, y));
            // By the rounding rule 0x8000 may come out as 0x7FFF from the reciprocal, then lose
            // bit 0 and end at 0x7FFE, two below; an exact quotient gains bit 0 and ends at
            // 0x8001.
            ASSERT_LE(std::abs(v - 0x8000), 2) << x << "," << y;
            ASSERT_EQ(v, layer->channel(1)->valueAt(Point(x - 1, y))) << x << "," << y;
            ASSERT_EQ(v, layer->channel(1)->valueAt(Point(x + 1, y))) << x << "," << y;
        }
}

struct RadiusCase {
    float radius;
    int r;        // 0: no kernel
    // The largest weight, expected in the centre cell; not looked at when r is 0.
    int peak;
};

class MakeKernel : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(MakeKernel, SizePeakAndSymmetry)
{
    const RadiusCase rc = GetParam();
    // Starts at a value no case expects, so a kernelFor that forgets to set it cannot pass.
    int r = -1;
    const std::vector<int16_t> k = Pinsel::FilterOutFocus3::kernelFor(rc.radius, r);
    // Zero, negative and NaN radii all have to give an empty kernel; what r holds then is left
    // open.
    if (rc.r == 0) {
        EXPECT_TRUE(k.empty());
        return;
    }
    ASSERT_EQ(r, rc.r);
    const int n = 2 * r + 1;
    ASSERT_EQ(k.size(), static_cast<size_t>(n) * n);
    EXPECT_EQ(k[static_cast<size_t>(r) * n + r], rc.peak);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int16_t v = k[static_cast<size_t>(y) * n + x];
            // Mirroring is checked about both axes, so every quarter of the kernel must carry the
            // same weights.
            EXPECT_EQ(v, k[static_cast<size_t>(n - 1 - y) * n + x]);
            EXPECT_EQ(v, k[static_cast<size_t>(y) * n + (n - 1 - x)]);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, rc.peak);
        }
    // Weights outside the radius are 0 (cells farther than r + 1 on a diagonal).
    if (r >= 5) {
        // The corner lies r * 1.414 from the centre, 7.07 for r = 5 and so beyond 6; the symmetry
        // checked above extends this to the other three corners.
        EXPECT_EQ(k[0], 0);
    }
}

// The cases sit on both sides of each step: a fraction rounds the reach up (2.5 gives 3), the peak
// drops from 32 to 16 above radius 2 and to 10 above radius 4, and a radius of 1000 is held at
// 250, which is 501 by 501 weights.
INSTANTIATE_TEST_SUITE_P(Radii, MakeKernel,
                         ::testing::Values(RadiusCase{0.0f, 0, 0}, RadiusCase{-1.0f, 0, 0},
                                           RadiusCase{std::nanf(""), 0, 0}, RadiusCase{0.5f, 1, 32},
                                           RadiusCase{2.0f, 2, 32}, RadiusCase{2.5f, 3, 16}, RadiusCase{3.0f, 3, 16},
                                           RadiusCase{4.0f, 4, 16}, RadiusCase{4.5f, 5, 10}, RadiusCase{5.0f, 5, 10},
                                           RadiusCase{10.0f, 10, 10}, RadiusCase{25.0f, 25, 10},
                                           RadiusCase{50.0f, 50, 10}, RadiusCase{100.0f, 100, 10},
                                           RadiusCase{1000.0f, 250, 10}));

TEST(FilterSharpTest, EightKernels)
{
    for (int level = 0; level < 8; ++level) {
        Pinsel::FilterSharp f(level);
        ASSERT_EQ(f.kernel.size(), 9u);
        // Centre and total fall together by 2 a level, so the eight outer weights sum to -8
        // throughout. The total goes from 15 down to 1 and never reaches 0.
        EXPECT_EQ(f.kernel[4], 23 - 2 * level);
        EXPECT_EQ(f.total, 15 - 2 * level);
        EXPECT_EQ(f.divisorMode, 1);
    }
}

TEST_F(FrameworkTest, ABlurOfAFlatAreaKeepsItsValueAndRenormalisesAtTheSelectionEdge)
{
    makeDocument(64, 64);
    layer->fill(ChannelValues(Color16{0x3001, 0x3001, 0x3001, 0xFFFF}), false);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            layer->channel(0)->setValueAt(Point(x, y), 0xF001, false);
    selectRect(0, 0, 31, 63);
    int16_t ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    auto* f = new Pinsel::FilterMatrix();
    // At x = 31 the right-hand column is uncovered, leaving six ones: 6 * 0x3001 / 6 is 0x3001,
    // and clearing bit 0 gives 0x3000. Had the bright column counted, the result would be far
    // higher.
    f->setMatrix(1, 1, 1, 1, 2, ones, 1, 0);
    run(f);
    // Only covered neighbours count: the bright half stays out. Bit 0
    // takes bit 15's value.
    EXPECT_EQ(layer->channel(0)->valueAt(Point(31, 10)), 0x3000);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(32, 10)), 0xF001);
}

TEST_F(FrameworkTest, LayingTheBlurOverWritesAsMergingWithTheMaskOnOpaqueLayers)
{
    // Kind 5 once computed nothing and left the layer as it was.
    for (bool skips : {false, true}) {
        Snapshot withMask;
        // Kind 1 has to come first, since its result is what kind 5 is measured against; both
        // start from a freshly filled document with the same pixels.
        for (int kind : {1, 5}) {
            makeDocument(130, 90);
            fillRandom(layer, 21);
            selectRect(10, 10, 100, 80);
            const Snapshot before = snapshot(layer);
            run(new Pinsel::FilterOutFocus3(skips ? 12.0f : 3.5f, 0, kind, skips ? 1 : 0));
            const Snapshot after = snapshot(layer);
            // Without this, two filters that both did nothing would pass the equality below.
            EXPECT_NE(after, before) << kind;
            if (kind == 1)
                withMask = after;
            else
                EXPECT_EQ(after, withMask) << skips;
        }
    }
}

TEST_F(FrameworkTest, LayingTheBlurOverNeverMakesPixelsMoreTransparent)
{
    makeDocument(96, 64);
    fillRandom(layer, 5);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            layer->mask->setValueAt(Point(x, y), x < 48 ? 0xFFFF : static_cast<uint16_t>((x * 977 + y * 131) & 0xFFFF),
                                    false);
    // Copied before the run, which may change the mask in place; stored row by row, hence the
    // index y * 96 + x later.
    std::vector<uint16_t> alphaBefore;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            alphaBefore.push_back(layer->mask->valueAt(Point(x, y)));
    const Snapshot before = snapshot(layer);
    run(new Pinsel::FilterOutFocus3(4.0f, 0, 5));
    // Makes sure the filter wrote something, as an untouched mask would meet the test below
    // trivially.
    EXPECT_NE(snapshot(layer), before);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_GE(layer->mask->valueAt(Point(x, y)), alphaBefore[size_t(y) * 96 + x]) << x << "," << y;
}

// The write-back finds a uniform block changed by a difference in the low
// bits of its last sample alone, and keeps the block beside it uniform.
TEST_F(FrameworkTest, ALowBitChangeInTheLastSampleOfAUniformBlockIsWritten)
{
    makeDocument(70, 70);
    layer->fill(ChannelValues(Color16{0x1000, 0x1000, 0x1000, 0xFFFF}), false);
    // A selection of one pixel limits the change to the last sample of the 64 by 64 square at the
    // origin; 64,64 is the first sample of the square diagonally next to it.
    selectRect(63, 63, 63, 63);
    auto* f = new Pinsel::FilterMatrix();
    const int16_t k[1] = {1};
    f->setMatrix(0, 0, 0, 0, 2, k, 0, 0);
    f->offsetPerChannel = 1;
    // The smallest offset that survives here: 0x1000 + 1 would lose bit 0 and come back as 0x1000,
    // while 0x1000 + 2 stays 0x1002.
    f->channelOffsets.assign(3, 2);
    run(f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(layer->channel(c)->valueAt(Point(63, 63)), 0x1002) << c;
        EXPECT_EQ(layer->channel(c)->valueAt(Point(62, 63)), 0x1000) << c;
        EXPECT_EQ(layer->channel(c)->valueAt(Point(64, 64)), 0x1000) << c;
    }
}

// A kernel's reach up, down, left and right, each 0 to most, its columns
// and its cells.
struct Reach {
    int top, bottom, left, right, cols, cells;
};
// Takes exactly four draws, in the order top, bottom, left, right; changing that shifts every
// later random value of the tests that call it. With most = 0 the result is a single cell.
Reach randomReach(std::mt19937& rng, int most)
{
    Reach r{};
    r.top = static_cast<int>(rng() % static_cast<uint32_t>(most + 1));
    r.bottom = static_cast<int>(rng() % static_cast<uint32_t>(most + 1));
    r.left = static_cast<int>(rng() % static_cast<uint32_t>(most + 1));
    r.right = static_cast<int>(rng() % static_cast<uint32_t>(most + 1));
    r.cols = r.left + r.right + 1;
    r.cells = (r.top + r.bottom + 1) * r.cols;
    return r;
}

// The row form beside the cell-by-cell form it stands for: planes with holes
// in the coverage and the mask, kernels with negative weights, zero cells
// and grid-sparse patterns, every sampling step of the grid blur, divisor
// modes and offsets. Every sample of every row must agree.
class RowFormAgainstConvolveAt : public ::testing::TestWithParam<int> {};

TEST_P(RowFormAgainstConvolveAt, EverySample)
{
    const int seed = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(seed) * 7919u + 1u);
    const auto [top, bottom, left, right, cols, cells] = randomReach(rng, 6);
    const int grid = 1 + seed % 3;   // off-grid cells zero, as the sparse grid blur has them
    std::vector<int16_t> k(static_cast<size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        // Distances are counted from the centre, so the centre is always on the grid. Negative
        // remainders do no harm, as they are only compared with 0.
        const int dx = i % cols - left, dy = i / cols - top;
        const bool on = dx % grid == 0 && dy % grid == 0;
        // Odd seeds draw weights from 0 to 32, even seeds from -150 to 250.
        k[static_cast<size_t>(i)] =
            !on ? 0 : seed % 2 ? static_cast<int16_t>(rng() % 33) : static_cast<int16_t>(static_cast<int>(rng() % 401) - 150);
    }
    if (seed % 8 == 5) {
        // Weights near the 16-bit ends, summing as far as the row form goes.
        std::fill(k.begin(), k.end(), int16_t(0));
        k[static_cast<size_t>(top) * cols + left] = -16384;
        // With left at 0 both writes hit the same cell, so the second has to repeat -16384 or it
        // would replace the centre. Otherwise the two magnitudes add up to 32767.
        k[static_cast<size_t>(top) * cols] = static_cast<int16_t>(left == 0 ? -16384 : 16383);
    }
    // f has the row form's tables (margins makes them); plain has none and
    // convolves cell by cell.
    Pinsel::FilterMatrix f, plain;
    // Both filters must be set alike in every field; any difference in results then comes from the
    // form of the calculation.
    for (Pinsel::FilterMatrix* m : {&f, &plain}) {
        const int modes[] = {1, 2, 0};
        m->setMatrix(top, bottom, left, right, 1, k.data(), modes[seed % 3], seed % 5 == 0 ? -1 : 3 + seed);
        m->invertResult = seed % 4 == 1 ? 1 : 0;
        if (seed % 6 == 2) {
            m->offsetPerChannel = 1;
            // Channel and mask get offsets of opposite sign, so using one in place of the other is
            // noticed.
            m->channelOffsets.assign(1, -700);
            m->maskOffset = 900;
        }
        m->exactDivision = seed % 7 < 3;
    }
    int t, b, l, r, lines, kind;
    f.margins(t, b, l, r, lines, kind);

    // The row is shorter than the stride by the side reaches, so with centres starting at column
    // left each window stays within its own buffer row; the limits on y do the same for top and
    // bottom.
    const int stride = 160, height = 40, count = stride - left - right;
    std::vector<uint16_t> plane(static_cast<size_t>(stride) * height), cov(plane.size()), mask(plane.size());
    const bool holes = seed % 4 != 3;   // one in four: everything covered and opaque
    for (size_t i = 0; i < plane.size(); ++i) {
        const uint32_t pick = rng() % 6;
        plane[i] = pick == 0 ? 0 : pick == 1 ? 0xFFFF : pick == 2 ? static_cast<uint16_t>(0xFFF0 + rng() % 16)
                                                              : static_cast<uint16_t>(rng());
        // Any value from 1 to 0xFFFF counts as covered, only 0 is a hole; the varied values show
        // that coverage is tested and not used as a weight.
        cov[i] = holes && rng() % 97 == 0 ? 0 : static_cast<uint16_t>(1 + rng() % 0xFFFF);
        mask[i] = holes && rng() % 89 == 0 ? 0 : static_cast<uint16_t>(1 + rng() % 0xFFFF);
    }
    std::vector<uint8_t> flags(static_cast<size_t>(count), 1), whole;
    // A cleared flag must suppress the sample in its column. Column 7 is visited only with step 1,
    // being no multiple of 2, 3 or 5.
    flags[7] = 0;
    for (int step : {1, 2, 3, 5})
        for (int y = top; y < height - bottom; ++y)
            for (int channel : {0, -1}) {
                const size_t at = static_cast<size_t>(y) * stride + left;
                // This has to come before convolveRow, which takes whole as input, and be repeated
                // for each step and for channel or mask. It also sizes whole, and the output
                // vectors take their length from it.
                f.wholeWindows(cov.data() + at, mask.data() + at, stride, channel < 0, count, step, whole);
                std::vector<uint16_t> values(whole.size());
                std::vector<uint8_t> has(whole.size());
                f.convolveRow(plane.data() + at, cov.data() + at, mask.data() + at, stride, channel, count, step,
                              flags.data(), whole, values.data(), has.data());
                // x is the source column and i the sample number: with step 3, column 6 is sample
                // 2. Flags go by column, values and has by sample.
                for (int x = 0, i = 0; x < count; x += step, ++i) {
                    uint16_t v = 0;
                    const bool expected = cov[at + x] != 0 && flags[static_cast<size_t>(x)] != 0 &&
                                          plain.convolveAt(plane.data() + at + x, cov.data() + at + x,
                                                           mask.data() + at + x, stride, channel, v);
                    ASSERT_EQ(has[i] != 0, expected) << "seed " << seed << " step " << step << " at " << x << "," << y;
                    // Without a value the content of values[i] is left open, so only has is
                    // compared.
                    if (expected) {
                        ASSERT_EQ(values[i], v) << "seed " << seed << " step " << step << " at " << x << "," << y;
                    }
                }
            }
}

// Among 24 seeds, 5, 13 and 21 use the extreme weights, and between them they meet all three
// divisor modes and grid spacings.
INSTANTIATE_TEST_SUITE_P(Seeds, RowFormAgainstConvolveAt, ::testing::Range(0, 24));


// A whole row call beside the cell-by-cell form: every merge kind, channels
// and mask, short kernels with weights up to the 16-bit ends, offsets on
// both sides of the clamp, holes and column flags that break the runs of
// eight, and rows whose length is no multiple of eight. A sample the form
// gives no value gets the source's; planes the kind does not convolve keep
// what the destination held.
class RowCallAgainstConvolveAt : public ::testing::TestWithParam<int> {};

TEST_P(RowCallAgainstConvolveAt, EveryPlane)
{
    const int seed = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(seed) * 104729u + 3u);
    const auto [top, bottom, left, right, cols, cells] = randomReach(rng, 2);
    std::vector<int16_t> k(static_cast<size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        const uint32_t pick = rng() % 5;
        // A fifth of the cells are zero. Seeds with remainder 4 use the whole 16-bit range and
        // also pass 5 to setMatrix below, so the extreme weights reach channels and mask alike;
        // the others stay between -20 and 40.
        k[static_cast<size_t>(i)] = pick == 0 ? 0
                                    : seed % 5 == 4 ? static_cast<int16_t>(static_cast<int>(rng() % 65536) - 32768)
                                                    : static_cast<int16_t>(static_cast<int>(rng() % 61) - 20);
    }
    const int modes[] = {1, 2, 0};
    const int divisors[] = {1, 2, -1, -2, 3, 13, 255, -9, 70000};
    // The last offset is about 47 million below the largest 32-bit int, so adding a larger sum to
    // it needs a wider type before the clamp.
    const int offsets[] = {0, 32768, -700, 1 << 20, -(1 << 20), 2100000000};
    Pinsel::FilterMatrix f, plain;
    for (Pinsel::FilterMatrix* m : {&f, &plain}) {
        m->setMatrix(top, bottom, left, right, 1 + seed % 5, k.data(), modes[seed % 3],
                     divisors[static_cast<size_t>(seed) % 9]);
        m->invertResult = seed % 4 == 1 ? 1 : 0;
        // Dividing the seed by 3 holds an offset for three seeds in a row, so each offset meets
        // all three divisor modes.
        const int offset = offsets[static_cast<size_t>(seed / 3) % 6];
        if (offset) {
            m->offsetPerChannel = 1;
            m->channelOffsets.assign(1, offset);   // the second channel has none
            m->maskOffset = -offset / 3;
        }
        m->exactDivision = seed % 7 == 3;
    }
    int t, b, l, r, lines, kind;
    // Besides preparing f for the row call, this fills in kind, which decides below which planes
    // are expected to change.
    f.margins(t, b, l, r, lines, kind);

    // Taking off 0 to 7 more columns varies what is left over after the last full group of eight.
    const int stride = 150, height = 24, count = stride - left - right - static_cast<int>(rng() % 8);
    const size_t size = static_cast<size_t>(stride) * height;
    std::vector<uint16_t> plane0(size), plane1(size), cov(size), mask(size);
    const bool holes = seed % 3 != 0;
    for (size_t i = 0; i < size; ++i) {
        const uint32_t pick = rng() % 6;
        plane0[i] = pick == 0 ? 0 : pick == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
        plane1[i] = static_cast<uint16_t>(rng());
        cov[i] = holes && rng() % 131 == 0 ? 0 : static_cast<uint16_t>(1 + rng() % 0xFFFF);
        mask[i] = holes && rng() % 113 == 0 ? 0 : seed % 2 ? 0xFFFF : static_cast<uint16_t>(1 + rng() % 0xFFFF);
    }
    std::vector<uint8_t> flags(static_cast<size_t>(count), 1);
    if (seed % 2)
        flags[static_cast<size_t>(9 + seed % 13)] = 0;
    const std::vector<uint16_t>* planes[2] = {&plane0, &plane1};
    for (int y = top; y < height - bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * stride + left;
        std::vector<uint16_t> out0(static_cast<size_t>(count)), out1(out0.size()), outMask(out0.size());
        for (size_t i = 0; i < out0.size(); ++i) {
            out0[i] = static_cast<uint16_t>(rng());
            out1[i] = static_cast<uint16_t>(rng());
            outMask[i] = static_cast<uint16_t>(rng());
        }
        // The destinations start as noise and are copied, so a plane that should stay untouched
        // can be told from one that was zeroed or overwritten.
        const std::vector<uint16_t> before[3] = {out0, out1, outMask};
        uint16_t* src[2] = {plane0.data() + at, plane1.data() + at};
        uint16_t* dst[2] = {out0.data(), out1.data()};
        // Source pointers start at the first centre, with their margins around them in the buffer;
        // the destinations hold just the count samples of one row.
        ASSERT_TRUE(f.processBuffer(nullptr, Rect(), stride, count, Point(), cov.data() + at, 2, src, mask.data() + at,
                                    dst, outMask.data(), flags.data()));
        // Kinds 1 and 5 convolve channels and mask, 2 the channels only, 3 the mask only, and 4
        // neither.
        const bool channels = kind == 1 || kind == 2 || kind == 5, maskToo = kind == 1 || kind == 3 || kind == 5;
        for (int p = 0; p < 3; ++p) {
            const bool done = p < 2 ? channels : maskToo;
            const uint16_t* from = p < 2 ? planes[p]->data() : mask.data();
            const std::vector<uint16_t>& got = p == 0 ? out0 : p == 1 ? out1 : outMask;
            for (int x = 0; x < count; ++x) {
                // A convolved plane's samples that keep their value get
                // the source's; the others are not touched.
                uint16_t v = done ? from[at + x] : before[p][static_cast<size_t>(x)];
                uint16_t computed = 0;
                // convolveAt is not given the column flags, so they are checked here first, along
                // with the centre's own coverage.
                if (done && cov[at + x] != 0 && flags[static_cast<size_t>(x)] != 0 &&
                    plain.convolveAt(from + at + x, cov.data() + at + x, mask.data() + at + x, stride,
                                     p < 2 ? p : -1, computed))
                    v = computed;
                ASSERT_EQ(got[static_cast<size_t>(x)], v)
                    << "seed " << seed << " kind " << kind << " plane " << p << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RowCallAgainstConvolveAt, ::testing::Range(0, 40));


// The summed form of kernels symmetric about both axes, in every vector
// form, beside the cell-by-cell form: reaches up to the most it takes,
// totals up to the most it divides, rows of lengths around the vector
// widths and past the summing block, samples at 0 and 65535 and windows
// full of either, holes in the coverage. A sample with no value keeps what
// the destination held.
class SummedRowsAgainstConvolveAt : public ::testing::TestWithParam<int> {
protected:
    // The level set in the test outlives it. TearDown runs even when an ASSERT leaves early, so
    // later tests do not inherit the forced form.
    void TearDown() override { resetSimdLevel(); }
};

TEST_P(SummedRowsAgainstConvolveAt, EveryVectorForm)
{
    const int seed = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(seed) * 6151u + 7u);
    // The widest reach of 32 is used sideways for seeds divisible by 5 and vertically for
    // remainder 1, never both at once. rx is at least 1, while ry may be 0, a single row.
    const int rx = seed % 5 == 0 ? 32 : 1 + static_cast<int>(rng() % 7);
    const int ry = seed % 5 == 1 ? 32 : static_cast<int>(rng() % 7);
    const int cols = 2 * rx + 1, cells = cols * (2 * ry + 1);
    // One quarter drawn and mirrored; weights up to those that bring the
    // total to 32768, with the centre making up the rest in some kernels.
    const int most = 32768 / cells;
    std::vector<int16_t> k(static_cast<size_t>(cells), 0);
    for (int b = 0; b <= ry; ++b)
        for (int a = 0; a <= rx; ++a) {
            const int w = rng() % 4 == 0 ? 0 : static_cast<int>(rng() % static_cast<uint32_t>(most + 1));
            // On an axis, a or b is 0 and both mirrored positions are the same cell; it is then
            // written twice with the same weight.
            for (int dy : {-b, b})
                for (int dx : {-a, a})
                    k[static_cast<size_t>(dy + ry) * cols + (dx + rx)] = static_cast<int16_t>(w);
        }
    int16_t& centre = k[static_cast<size_t>(ry) * cols + rx];
    // Cleared first, so that others does not include the weight drawn for the centre.
    centre = 0;
    int others = 0;
    for (int16_t w : k)
        others += w;
    // The total cannot pass 32768: with 35 cells each weight is at most 936, so the other 34 leave
    // at least 944 for the centre. Remainder 2 takes all that is left, held at 32767 because a
    // weight is a signed 16-bit number.
    centre = static_cast<int16_t>(seed % 5 == 2 ? std::min(32767, 32768 - others)
                                                : std::min(32768 - others, 3 + static_cast<int>(rng() % most)));
    Pinsel::FilterMatrix2 f(0, 0);
    Pinsel::FilterMatrix plain;
    // The cast gives both pointers one type, which the braced list needs.
    for (Pinsel::FilterMatrix* m : {static_cast<Pinsel::FilterMatrix*>(&f), &plain}) {
        m->setMatrix(ry, ry, rx, rx, 1, k.data(), 1, 0);
        m->exactDivision = true;
    }
    ASSERT_LE(f.total, 32768);
    int t, b, l, r, lines, kind;
    f.margins(t, b, l, r, lines, kind);

    const int longest = 530;
    // Four rows have complete windows above and below, and three spare columns follow the longest
    // row with its side margins.
    const int stride = longest + 2 * rx + 3, height = 2 * ry + 4;
    const size_t size = static_cast<size_t>(stride) * height;
    std::vector<uint16_t> plane(size), cov(size), mask(size, 0xFFFF);
    const bool holes = seed % 2 != 0;
    for (size_t i = 0; i < size; ++i) {
        const int x = static_cast<int>(i % static_cast<size_t>(stride));
        const uint32_t pick = rng() % 4;
        // Bands of 0 and of 65535 wider than any window, then noise with
        // both ends in it.
        plane[i] = x < 80 ? 0 : x < 180 ? 0xFFFF : pick == 0 ? 0 : pick == 1 ? 0xFFFF : static_cast<uint16_t>(rng());
        cov[i] = holes && rng() % 997 == 0 ? 0 : 0xFFFF;
    }
    std::vector<uint8_t> flags(static_cast<size_t>(longest), 1);
    flags[static_cast<size_t>(5 + seed % 11)] = 0;
    const int counts[] = {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47, 49, 511, 512, 513, longest};
    for (const SimdLevel form : {SimdLevel::Baseline, SimdLevel::Avx2}) {
        setSimdLevel(form);
        for (const int count : counts)
            for (int y = ry; y < height - ry; ++y) {
                // The start moves at random, but x0 + count + rx stays within the stride, so short
                // rows land in the flat bands, the noise and across their borders.
                const int x0 = rx + static_cast<int>(rng() % static_cast<uint32_t>(longest - count + 1));
                const size_t at = static_cast<size_t>(y) * stride + x0;
                std::vector<uint16_t> out(static_cast<size_t>(count)), outMask(out.size());
                for (size_t i = 0; i < out.size(); ++i) {
                    out[i] = static_cast<uint16_t>(rng());
                    outMask[i] = static_cast<uint16_t>(rng());
                }
                const std::vector<uint16_t> before[2] = {out, outMask};
                uint16_t* src[1] = {plane.data() + at};
                uint16_t* dst[1] = {out.data()};
                ASSERT_TRUE(f.processRows(nullptr, Rect(), stride, count, Point(), cov.data() + at, 1, src,
                                          mask.data() + at, dst, outMask.data(), flags.data(), nullptr));
                for (int p = 0; p < 2; ++p) {
                    const uint16_t* from = p == 0 ? plane.data() : mask.data();
                    const std::vector<uint16_t>& got = p == 0 ? out : outMask;
                    for (int x = 0; x < count; ++x) {
                        // Starts from the destination's old content, not the source's: a hole or
                        // cleared flag must leave the sample alone in this call.
                        uint16_t v = before[p][static_cast<size_t>(x)];
                        uint16_t computed = 0;
                        if (cov[at + x] != 0 && flags[static_cast<size_t>(x)] != 0 &&
                            plain.convolveAt(from + at + x, cov.data() + at + x, mask.data() + at + x, stride,
                                             p == 0 ? 0 : -1, computed))
                            v = computed;
                        ASSERT_EQ(got[static_cast<size_t>(x)], v)
                            << "seed " << seed << " form " << static_cast<int>(form) << " count " << count << " plane "
                            << p << " at " << x0 + x << "," << y;
                    }
                }
            }
    }
}

// Twenty seeds run each of the five kernel choices with and without holes, twice.
INSTANTIATE_TEST_SUITE_P(Seeds, SummedRowsAgainstConvolveAt, ::testing::Range(0, 20));

} // namespace
} // namespace QV::filtertest
