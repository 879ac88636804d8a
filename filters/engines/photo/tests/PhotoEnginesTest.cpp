// The photo engines against plain per-pixel references.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "filters/engines/noise/tests/EngineFixtures.h"
#include "filters/engines/photo/FilterHandBlur.h"
#include "filters/engines/photo/FilterMirrage.h"
#include "filters/engines/photo/FilterMotionBlur.h"
#include "filters/engines/photo/FilterSoft.h"
#include "filters/engines/photo/FilterSolarization.h"

namespace QV::enginetest {
namespace {

TEST(SolarizationMap, BothDirectionsOverEveryValue)
{
    // The counter is 32 bits wide because a uint16_t would wrap from 65535 back to 0 and the loop
    // would never end.
    for (uint32_t v = 0; v <= 65535; ++v) {
        const uint16_t s = static_cast<uint16_t>(v);
        ASSERT_EQ(FilterSolarization::map(1, s), v <= 32768 ? 65535 - v : v) << v;
        ASSERT_EQ(FilterSolarization::map(0, s), v >= 32768 ? 65535 - v : v) << v;
    }
    // The middle value belongs to the inverted half in both directions, so 32768 gives 65535 -
    // 32768 = 32767 either way. Beyond it the two directions split: map(1) keeps 40000 and map(0)
    // keeps 1000.
    EXPECT_EQ(FilterSolarization::map(1, 32768), 32767);
    EXPECT_EQ(FilterSolarization::map(0, 32768), 32767);
    EXPECT_EQ(FilterSolarization::map(1, 40000), 40000);
    EXPECT_EQ(FilterSolarization::map(0, 1000), 1000);
}

class Solarization : public EngineTest {};

TEST_F(Solarization, RunMatchesTheReference)
{
    const Selection sels[] = {{}, {true, 10, 4, 40, 50}};
    for (int direction : {0, 1})
        for (const Selection& sel : sels) {
            makeImage(63, 65, 77);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterSolarizationWithData(direction));
            Image want = before;
            // The filter's direction and the first argument of map run opposite ways: direction 0
            // must give map(1, v), which inverts the values up to 32768. Only the three colour
            // planes inside the selection change in the expected image.
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < want.h; ++y)
                    for (int x = 0; x < want.w; ++x)
                        if (sel.selected(x, y))
                            want.at(c, x, y) = FilterSolarization::map(direction == 0 ? 1 : 0, before.get(c, x, y));
            const Image got = readLayer(layer);
            EXPECT_TRUE(got == want) << firstDifference(got, want);
        }
}

// ---- soft focus ----

Image softReference(const Image& in, const Selection& sel, int radius)
{
    Image out = in;
    // The radius is held to 0..127, so -4 acts as 0 with a window of one pixel, and 100000 acts as
    // 127 with a window 255 pixels wide.
    const int r = radius < 0 ? 0 : radius > 127 ? 127 : radius, n = 2 * r + 1;
    // A pixel enters the mean only if it lies in the image, is selected and is not fully
    // transparent. Holes and selection edges therefore shrink the divisor F instead of pulling the
    // mean towards black.
    auto counts = [&](int x, int y) { return in.inside(x, y) && sel.selected(x, y) && in.get(3, x, y) != 0; };
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            if (!sel.selected(x, y))
                continue;
            uint64_t t[3] = {0, 0, 0};
            uint32_t F = 0;
            for (int v = y - r; v <= y + r; ++v)
                for (int u = x - r; u <= x + r; ++u)
                    if (counts(u, v)) {
                        for (int c = 0; c < 3; ++c)
                            t[c] += in.get(c, u, v);
                        ++F;
                    }
            // With no counted pixel there is no mean to divide out, and the pixel keeps its
            // colour. Radius 0 on a transparent pixel ends here.
            if (F == 0)
                continue;
            uint32_t m[3];
            // A full window multiplies by a truncated 32-bit reciprocal, a partly filled one
            // divides exactly, and the two can differ by one. For n = 3 the reciprocal is
            // 477218588, so nine pixels of 1000 give 999, while eight pixels of 1000 give exactly
            // 1000. An exact division in both cases would not match the engine.
            for (int c = 0; c < 3; ++c)
                m[c] = F == static_cast<uint32_t>(n * n)
                           ? static_cast<uint32_t>((t[c] * static_cast<uint64_t>(4294967296.0 / (n * n))) >> 32)
                           : static_cast<uint32_t>(t[c] / F);
            // The weights add up to 100, so the largest weighted sum is 6553500 and fits in 32
            // bits.
            const uint32_t d = 30u * in.get(0, x, y) + 59u * in.get(1, x, y) + 11u * in.get(2, x, y);
            // The mean replaces the pixel only where its weighted brightness is strictly higher,
            // and then all three channels change together. A single channel may still drop while
            // the pixel as a whole gets brighter.
            if (d < 30u * m[0] + 59u * m[1] + 11u * m[2])
                for (int c = 0; c < 3; ++c)
                    out.at(c, x, y) = static_cast<uint16_t>(m[c]);
        }
    return out;
}

class SoftFocus : public EngineTest {};

TEST_F(SoftFocus, RadiiMatchTheReferenceAndNeverDarken)
{
    struct Case {
        int w, h, radius;
        bool holes;
    };
    // The sizes include a single pixel, thin strips, and images smaller than the window, where the
    // full-window path is never taken. The last two radii lie outside 0..127 and exercise the
    // clamp at both ends.
    const Case cases[] = {
        {1, 1, 5, false},   {63, 65, 0, true},   {63, 65, 1, true},   {63, 65, 2, false}, {63, 65, 3, true},
        {63, 65, 5, true},  {63, 65, 10, false}, {200, 130, 4, true}, {200, 130, 7, false}, {70, 30, 127, true},
        {2000, 5, 6, true}, {5, 2000, 8, true},  {63, 65, -4, false}, {40, 40, 100000, false},
    };
    const Selection sels[] = {{}, {true, 4, 6, 50, 47}};
    for (const Case& k : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " radius " << k.radius << " holes " << k.holes
                                            << " sel " << sel.any);
            // The radius varies the seed. For radius -4 the unsigned sum wraps round to 7, which
            // is a valid seed.
            makeImage(k.w, k.h, 11u + static_cast<uint32_t>(k.radius), k.holes);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterSoftWithData(k.radius));
            const Image want = softReference(before, sel, k.radius);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
            EXPECT_EQ(got.alpha, before.alpha);
        }
}

// One row straight through the step: long runs of unflagged columns are
// jumped over and give the flagged pixels what a full walk gives.
TEST(SoftFocusRow, JumpOverUnflaggedColumnsChangesNothing)
{
    for (int r : {1, 3, 6}) {
        // This is the smallest buffer in which the window of every pixel of the middle row stays
        // inside. For r = 3 the stride is 126 with 7 rows.
        const int count = 120, stride = count + 2 * r, rows = 2 * r + 1;
        std::mt19937 rng(static_cast<uint32_t>(r));
        std::vector<uint16_t> src[3], cov(static_cast<size_t>(stride) * rows), mask(cov.size());
        for (auto& p : src) {
            p.resize(cov.size());
            for (auto& v : p)
                v = static_cast<uint16_t>(rng());
        }
        // About one coverage value in five and one mask value in seven is zero, so the window sums
        // have gaps to leave out on both counts.
        for (size_t i = 0; i < cov.size(); ++i) {
            cov[i] = rng() % 5 == 0 ? 0 : 0xFFFF;
            mask[i] = rng() % 7 == 0 ? 0 : 0xFFFF;
        }
        // The widest window here is 13 columns, for r = 6. The 50 unflagged columns from 10 exceed
        // it, while the two from 70 are shorter than even the 3-column window of r = 1.
        std::vector<uint8_t> flags(count, 1);
        for (int x = 10; x < 60; ++x)
            flags[x] = 0;   // a run longer than the window
        for (int x = 70; x < 72; ++x)
            flags[x] = 0;   // a short one
        for (int x = 100; x < count; ++x)
            flags[x] = 0;   // a run to the row's end
        // Index of the first pixel of the middle row, r rows down and r columns in. For r = 3 it
        // is 3 * 126 + 3 = 381.
        const size_t at = static_cast<size_t>(r) * stride + r;
        // Each call uses a new engine and a destination copied from the source, so no running sums
        // carry over between the two walks and an unwritten pixel still shows its source value.
        auto runRow = [&](const uint8_t* f) {
            std::vector<uint16_t> dst[3] = {src[0], src[1], src[2]};
            uint16_t* s[3] = {src[0].data() + at, src[1].data() + at, src[2].data() + at};
            uint16_t* d[3] = {dst[0].data() + at, dst[1].data() + at, dst[2].data() + at};
            FilterSoft soft(r);
            soft.processBuffer(nullptr, Rect(), stride, count, Point(0, 0), cov.data() + at, 3, s, mask.data() + at, d,
                               nullptr, f);
            return std::vector<std::vector<uint16_t>>{dst[0], dst[1], dst[2]};
        };
        const std::vector<uint8_t> all(count, 1);
        const auto jumped = runRow(flags.data()), full = runRow(all.data());
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < count; ++x) {
                // A flagged pixel must equal the full walk, which fails if the sums are not
                // rebuilt properly after a jump. An unflagged one must still hold the source,
                // which fails if the engine writes to it.
                const size_t i = at + x;
                EXPECT_EQ(jumped[c][i], flags[x] ? full[c][i] : src[c][i]) << "r " << r << " x " << x;
            }
    }
}

TEST(SoftFocusMean, FullWindowReciprocalAgainstDivision)
{
    for (int n : {1, 3, 5, 11, 21, 255})
        for (uint32_t v : {0u, 1u, 255u, 32768u, 65534u, 65535u}) {
            const uint32_t area = static_cast<uint32_t>(n * n);
            // The largest product, 65535 * 65025 = 4261413375, still fits in 32 bits. A wider
            // window would overflow the total.
            const uint32_t total = v * area;
            const uint32_t got = FilterSoft::mean(total, area, n);
            // The reciprocal may land one below the quotient, never above.
            EXPECT_TRUE(got == v || got + 1 == v) << n << " " << v << " " << got;
            // One pixel short of a full window must take the exact division. For n = 3 and v =
            // 65535 the result is 589815 / 8 = 73726, so mean must not cut its result to 16 bits.
            // An area of 1 is left out because it would divide by zero.
            if (area > 1) {
                EXPECT_EQ(FilterSoft::mean(total, area - 1, n), total / (area - 1)) << n;
            }
        }
}

// ---- camera shake ----

Image shakeReference(const Image& in, const Selection& sel, int angle, int width, int centre)
{
    Image out = in;
    // The shift is in thousandths of the longer side: 200 pixels at width 99 give 19. At width 1 a
    // side of 65 gives 0, which is raised to 1 so that some shift remains.
    int t = std::max(in.w, in.h) * width / 1000;
    t = t == 0 ? 1 : t;
    // The factor is 3.1415927 / 180, slightly more than the exact degree. The reference must use
    // the same digits, because the rounding below depends on which side of zero a tiny sine or
    // cosine falls.
    const double a = angle * 0.01745329277777778;
    const double fx = t * std::sin(a), fy = -t * std::cos(a);
    int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
    // Truncation would lose a component smaller than one pixel, so any nonzero one is raised to a
    // full step. At 90 degrees the cosine comes out tiny and negative rather than zero, which
    // makes dy 1. At 0 degrees the sine is exactly 0 and dx stays 0.
    if (dx == 0 && fx != 0.0)
        dx = fx > 0 ? 1 : -1;
    if (dy == 0 && fy != 0.0)
        dy = fy > 0 ? 1 : -1;
    // The weights are percentages: centre 6 gives the pixel 60 and each neighbour 20. The centre
    // must be 1 to 10, since 0 could leave a total weight of zero at the border and more than 10
    // would wrap the unsigned subtraction.
    const uint32_t N = static_cast<uint32_t>(centre) * 10, s = (100 - N) / 2;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            if (!sel.selected(x, y))
                continue;
            // Neighbours need only lie inside the image. Unlike in the soft focus reference,
            // unselected ones still contribute.
            const bool fwd = in.inside(x + dx, y + dy), back = in.inside(x - dx, y - dy);
            // A neighbour off the image drops out of the total as well, so the border does not
            // fade. With centre 6 and one neighbour missing, S is 80 and the pixel weighs 60 / 80.
            const uint32_t wp = fwd ? s : 0, wm = back ? s : 0, S = N + wp + wm;
            const uint32_t ap = fwd ? in.get(3, x + dx, y + dy) * wp / S : 0;
            const uint32_t am = back ? in.get(3, x - dx, y - dy) * wm / S : 0;
            // Each share is truncated on its own before adding, and the order matters. With centre
            // 5 a fully opaque area gives 32767 + 16383 + 16383 = 65533, not 65535.
            const uint32_t a0 = in.get(3, x, y) * N / S, A = a0 + ap + am;
            out.at(3, x, y) = static_cast<uint16_t>(A);
            if (A == 0)
                continue;   // the merge keeps a transparent pixel's colour
            // Colours are weighted by their alpha shares and divided by the truncated sum A, so a
            // transparent neighbour adds no colour and the result cannot exceed 65535.
            for (int c = 0; c < 3; ++c) {
                uint64_t v = static_cast<uint64_t>(a0) * in.get(c, x, y);
                if (fwd)
                    v += static_cast<uint64_t>(ap) * in.get(c, x + dx, y + dy);
                if (back)
                    v += static_cast<uint64_t>(am) * in.get(c, x - dx, y - dy);
                out.at(c, x, y) = static_cast<uint16_t>(v / A);
            }
        }
    return out;
}

class CameraShake : public EngineTest {};

TEST_F(CameraShake, AnglesWidthsAndDensitiesMatchTheReference)
{
    struct Case {
        int w, h, angle, width, centre;
        bool holes;
    };
    std::vector<Case> cases = {
        {1, 1, 45, 20, 6, false},   {63, 65, 0, 1, 5, true},    {63, 65, 90, 99, 1, true},
        {63, 65, 180, 50, 9, false}, {200, 130, 270, 20, 6, true}, {200, 130, 359, 99, 2, true},
        {500, 7, 10, 99, 5, true},  {7, 500, 100, 99, 5, true},
    };
    // Steps of 7 degrees reach all four quadrants, so both offsets take both signs.
    for (int angle = 0; angle < 360; angle += 7)
        cases.push_back({40, 33, angle, 60, 6, true});
    const Selection sels[] = {{}, {true, 3, 2, 30, 25}};
    for (const Case& k : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " angle " << k.angle << " width " << k.width
                                            << " centre " << k.centre << " sel " << sel.any);
            makeImage(k.w, k.h, 3u + static_cast<uint32_t>(k.angle), k.holes);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterBlurWithData(k.angle, k.width, k.centre));
            const Image want = shakeReference(before, sel, k.angle, k.width, k.centre);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
        }
}

TEST_F(CameraShake, OneTwoThreeAndAllWorkersGiveTheSameRows)
{
    makeImage(200, 130, 17, true);
    const Image before = readLayer(layer);
    const Image want = shakeReference(before, {}, 30, 99, 4);
    for (int workers : {1, 2, 3, 0}) {
        setWorkerCount(workers);
        // The image is rebuilt from the same seed before each run, because the previous run has
        // already blurred the layer and want was computed from the unblurred one.
        makeImage(200, 130, 17, true);
        run(new FilterBlurWithData(30, 99, 4));
        EXPECT_TRUE(readLayer(layer) == want) << "workers " << workers;
    }
    // The worker count outlives the loop, so it is put back for later tests. The loop uses
    // EXPECT_TRUE because a failing ASSERT_TRUE would return before this line.
    setWorkerCount(0);
}

TEST_F(CameraShake, TransparentNeighbourhoodBecomesEmpty)
{
    makeDocument(30, 30);
    // The colours are random while the mask is zero everywhere, so any alpha in the result could
    // only come from the blur itself.
    filtertest::fillRandom(layer, 4);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
    run(new FilterBlurWithData(45, 99, 5));
    const Image got = readLayer(layer);
    EXPECT_TRUE(std::all_of(got.alpha.begin(), got.alpha.end(), [](uint16_t v) { return v == 0; }));
}

// ---- mirage ----

Image mirageReference(const Image& in, const Selection& sel, int angle, int width, int centre, int K, int mode)
{
    Image out = in;
    // Weight of the pixel itself against copies weighing K, K - 1, down to 1. For K = 4 and centre
    // 4 it is 4 + 30 / 9 + 1 = 8 in integer division. With K and centre at least 1 it is never
    // below 2, so aw cannot be zero.
    const int C = K + 2 * (centre - 1) * (K + 1) / 9 + 1;
    // Here the width is a percentage of the longer side, and there is no minimum: 65 pixels at
    // width 1 give 0, and every copy then falls on the pixel itself.
    const int O = std::max(in.w, in.h) * width / 100;
    const double a = angle * 0.01745329277777778;
    const int ox = static_cast<int>(-O * std::sin(a)), oy = static_cast<int>(O * std::cos(a));
    auto bright = [](uint64_t c0, uint64_t c1, uint64_t c2) { return static_cast<int>((29 * c2 + 76 * c0 + 151 * c1) >> 8); };
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            if (!sel.selected(x, y))
                continue;
            const uint64_t a0 = in.get(3, x, y);
            // Colour and alpha keep separate weight totals. The pixel's weight always counts for
            // alpha but counts for colour only if it is not transparent. With K = 1 and centre 1,
            // a transparent pixel under an opaque copy takes the copy's full colour but only 65535
            // / 3 = 21845 alpha.
            uint64_t sum[3] = {0, 0, 0}, cw = 0, as = a0 * C, aw = C;
            if (a0 != 0) {
                for (int c = 0; c < 3; ++c)
                    sum[c] = static_cast<uint64_t>(C) * in.get(c, x, y);
                cw = C;
            }
            for (int i = 0; i < K; ++i) {
                // The product is taken before the division, so the last copy lands exactly on the
                // full offset. For ox = 10 and K = 4 the steps are 2, 5, 7 and 10.
                const int u = x + (i + 1) * ox / K, v = y + (i + 1) * oy / K;
                if (!in.inside(u, v) || !sel.selected(u, v))
                    continue;
                const uint64_t ai = in.get(3, u, v), w = static_cast<uint64_t>(K - i);
                as += ai * w;
                // A transparent copy adds to neither weight total, so it thins out neither colour
                // nor alpha.
                if (ai != 0) {
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * in.get(c, u, v);
                    cw += w;
                    aw += w;
                }
            }
            uint64_t res[3];
            for (int c = 0; c < 3; ++c)
                res[c] = cw ? sum[c] / cw : 0;
            const int b0 = bright(in.get(0, x, y), in.get(1, x, y), in.get(2, x, y)), b1 = bright(res[0], res[1], res[2]);
            // Mode 2 writes every selected pixel. Mode 0 writes only where the result is brighter
            // and mode 1 only where it is darker; both skip transparent pixels, and equal
            // brightness leaves the pixel alone.
            if (!(mode == 2 || (a0 != 0 && (mode == 0 ? b0 < b1 : b1 < b0))))
                continue;
            const uint16_t alpha = static_cast<uint16_t>(as / aw);
            out.at(3, x, y) = alpha;
            if (alpha != 0)   // the merge keeps a transparent pixel's colour
                for (int c = 0; c < 3; ++c)
                    out.at(c, x, y) = static_cast<uint16_t>(res[c]);
        }
    return out;
}

class Mirage : public EngineTest {};

TEST_F(Mirage, CountsConditionsAndAnglesMatchTheReference)
{
    struct Case {
        int w, h, angle, width, centre, count, mode;
    };
    std::vector<Case> cases = {
        {1, 1, 45, 50, 4, 4, 2},     {63, 65, 0, 1, 1, 1, 2},    {63, 65, 90, 99, 9, 9, 0},
        {63, 65, 200, 50, 5, 3, 1},  {200, 130, 45, 30, 6, 5, 0}, {200, 130, 300, 99, 2, 9, 1},
        {400, 9, 80, 40, 4, 4, 2},   {9, 400, 170, 40, 4, 4, 2},
    };
    // Each count from 1 to 9 is paired with a different angle, width and centre, and the modes
    // take turns.
    for (int count = 1; count <= 9; ++count)
        cases.push_back({41, 37, 33 * count, 20 + 8 * count, 10 - count, count, count % 3});
    const Selection sels[] = {{}, {true, 3, 2, 30, 25}};
    for (const Case& k : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " angle " << k.angle << " width " << k.width
                                            << " centre " << k.centre << " count " << k.count << " mode " << k.mode
                                            << " sel " << sel.any);
            makeImage(k.w, k.h, 8u + static_cast<uint32_t>(k.count), true);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterMirrageWithData(k.angle, k.width, k.centre, k.count, k.mode));
            const Image want = mirageReference(before, sel, k.angle, k.width, k.centre, k.count, k.mode);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
        }
}

TEST_F(Mirage, OneTwoThreeAndAllWorkersGiveTheSameRows)
{
    makeImage(200, 150, 19, true);
    const Image before = readLayer(layer);
    const Image want = mirageReference(before, {}, 120, 60, 4, 6, 1);
    for (int workers : {1, 2, 3, 0}) {
        setWorkerCount(workers);
        makeImage(200, 150, 19, true);
        run(new FilterMirrageWithData(120, 60, 4, 6, 1));
        EXPECT_TRUE(readLayer(layer) == want) << "workers " << workers;
    }
    setWorkerCount(0);
}

// ---- motion blur ----

Image motionReference(const Image& in, const Selection& sel, int angle, int K)
{
    Image res = in;
    // An angle of 360 or more gives sector 8 or higher, for which the image comes back unchanged.
    const int sector = angle / 45;
    if (sector > 7)
        return res;
    const bool rows = sector == 0 || sector == 7 || sector == 3 || sector == 4;
    const double a = angle * 0.01745329277777778;
    const float sx = -(static_cast<float>(std::sin(a)) * 100.0f), cy = static_cast<float>(std::cos(a)) * 100.0f;
    // Sideways drift per line. Dividing by the larger component keeps its size to about 1 at most,
    // so one shift per line is enough.
    const float q = rows ? sx / cy : cy / sx;
    const bool up = (sector == 0 || sector == 7 || sector == 5 || sector == 6) ? q <= 0.0f : q > 0.0f;
    const int L = rows ? in.w : in.h, lines = rows ? in.h : in.w;
    // Turns line l and cell j, counted from 1, into a pixel. Sectors 0 and 7 start from the bottom
    // row, 3 and 4 from the top, 1 and 2 from the left column, and the rest from the right.
    auto where = [&](int l, int j, int& x, int& y) {
        if (sector == 0 || sector == 7) {
            x = j - 1;
            y = in.h - 1 - l;
        } else if (sector == 3 || sector == 4) {
            x = j - 1;
            y = l;
        } else if (sector == 1 || sector == 2) {
            x = l;
            y = j - 1;
        } else {
            x = in.w - 1 - l;
            y = j - 1;
        }
    };
    // state[e] = {c0, c1, c2, alpha}
    std::vector<std::array<int32_t, 4>> st(static_cast<size_t>(L + 2));
    auto px = [&](int l, int j) {
        int x, y;
        where(l, j, x, y);
        std::array<int32_t, 4> v{};
        v[3] = in.get(3, x, y);
        for (int c = 0; c < 3; ++c)
            v[c] = v[3] ? in.get(c, x, y) : 0;
        return v;
    };
    Image out = in;
    for (int j = 1; j <= L; ++j) {
        st[j] = px(0, j);
        int x, y;
        where(0, j, x, y);
        for (int c = 0; c < 4; ++c)
            out.at(c, x, y) = static_cast<uint16_t>(st[j][c]);
    }
    st[0] = st[1];
    st[L + 1] = st[L];
    const float rr = std::fabs(q);
    float F = 0.0f;
    // Blends with 16384 as one, and the shift rounds negative steps down: lerp(1000, 0, 14745) is
    // 100, but lerp(0, 1000, 14745) is 899. The product stays below 2^31 for 16-bit values.
    auto lerp = [](int32_t from, int32_t to, int32_t w) { return from + (((to - from) * w) >> 14); };
    for (int l = 1; l < lines; ++l) {
        F += rr;
        // The trail moves one cell whenever the drift passes a whole number. With a drift of 0.4
        // the sums are 0.4, 0.8 and 1.2, so the first shift comes at the third step and leaves a
        // fraction of about 0.2.
        if (std::trunc(F) != std::trunc(F - rr)) {
            // Each shift runs from the end being overwritten, so every cell is read before it
            // changes. The cell that falls free takes the edge pixel of the current line.
            if (up) {
                for (int e = L + 1; e >= 1; --e)
                    st[e] = st[e - 1];
                st[0] = px(l, 1);
            } else {
                for (int e = 0; e <= L; ++e)
                    st[e] = st[e + 1];
                st[L + 1] = px(l, L);
            }
        }
        const int32_t f = static_cast<int32_t>((F - std::trunc(F)) * 16384.0f);
        const int s = up ? -1 : 1;
        for (int i = 0; i < L; ++i) {
            // The walk goes against the side of the neighbour e + s, so that neighbour still holds
            // the previous line's state. In the other order a pixel would blend with one already
            // updated on this line.
            const int e = up ? L - i : i + 1;
            const std::array<int32_t, 4> t = px(l, e);
            int x, y;
            where(l, e, x, y);
            const int32_t Ae = st[e][3], An = st[e + s][3];
            if (t[3] != 0 || static_cast<uint16_t>(lerp(Ae, An, f)) != 0)
                for (int c = 0; c < 3; ++c) {
                    // The stored trail blends the cell's own old colour with the pixel, while the
                    // output first interpolates towards the neighbour by f. Storing the
                    // interpolated value would smear the trail a little more on every line.
                    const int32_t u = st[e][c], m = st[e + s][c];
                    st[e][c] = static_cast<uint16_t>(lerp(u, t[c], K));
                    out.at(c, x, y) = static_cast<uint16_t>(lerp(lerp(u, m, f), t[c], K));
                }
            st[e][3] = static_cast<uint16_t>(lerp(Ae, t[3], K));
            out.at(3, x, y) = static_cast<uint16_t>(st[e][3]);
        }
    }
    // The selection is applied only at the end, so unselected pixels still feed the trail that
    // enters the selection.
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            if (sel.selected(x, y)) {
                res.at(3, x, y) = out.get(3, x, y);
                if (out.get(3, x, y) != 0)   // the merge keeps a transparent pixel's colour
                    for (int c = 0; c < 3; ++c)
                        res.at(c, x, y) = out.get(c, x, y);
            }
    return res;
}

TEST(MotionBlurFactor, StrengthsAndDirections)
{
    EXPECT_EQ(FilterMotionBlur::factorFor(0), 14745);
    EXPECT_FLOAT_EQ(FilterMotionBlur::decayFor(1), 0.5f);
    EXPECT_FLOAT_EQ(FilterMotionBlur::decayFor(100), 0.002f);
    EXPECT_FLOAT_EQ(FilterMotionBlur::decayFor(-5), 0.0001f);
    EXPECT_FLOAT_EQ(FilterMotionBlur::decayFor(INT64_C(2147483647)), 0.0001f);
    EXPECT_FLOAT_EQ(FilterMotionBlur::decayFor(60), 1.0f / 180.0f);
    struct Case {
        int64_t direction, stored;
    };
    // Directions are stored 90 lower and wrapped into 0..359, except that 450 stays 360. The last
    // row adds 360 before the second remainder because % keeps the sign in C++: the remainder -218
    // becomes 142.
    const Case cases[] = {{0, 270}, {90, 0}, {89, 359}, {449, 359}, {450, 360}, {-270, 0},
                          {-2147483647 - INT64_C(1), (((-2147483647 - INT64_C(1) - 90) % 360) + 360) % 360}};
    for (const Case& c : cases)
        EXPECT_EQ(FilterMotionBlur::storedAngleFor(c.direction), c.stored) << c.direction;
}

class MotionBlur : public EngineTest {};

TEST_F(MotionBlur, EverySectorMatchesTheReference)
{
    struct Case {
        int w, h, direction, strength;
    };
    std::vector<Case> cases = {{1, 1, 45, 13}, {63, 65, 90, 0}, {63, 65, 0, 1}, {63, 65, 100, 100},
                               {300, 9, 30, 13}, {9, 300, 200, 13}};
    // The stored angles go from 270 round through 0 and on to 350 in steps of 11, so each
    // 45-degree sector is hit several times.
    for (int d = 0; d < 450; d += 11)
        cases.push_back({37, 29, d, 1 + d % 100});
    const Selection sels[] = {{}, {true, 3, 2, 30, 25}};
    for (const Case& k : cases)
        for (const Selection& sel : sels) {
            SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " direction " << k.direction << " strength "
                                            << k.strength << " sel " << sel.any);
            makeImage(k.w, k.h, 5u + static_cast<uint32_t>(k.direction), true);
            select(sel);
            const Image before = readLayer(layer);
            const int stored = static_cast<int>(FilterMotionBlur::storedAngleFor(k.direction));
            const int K = FilterMotionBlur::factorFor(k.strength);
            run(new FilterMotionBlurWithData(stored, K));
            const Image want = motionReference(before, sel, stored, K);
            const Image got = readLayer(layer);
            ASSERT_TRUE(got == want) << firstDifference(got, want);
        }
}

TEST_F(MotionBlur, DirectionsFrom450LeaveTheImage)
{
    // Direction 450 is stored as 360, the first angle past the last sector, and the larger
    // directions must leave the image alone too.
    for (int64_t d : {450, 451, 100000, 2147483647}) {
        makeImage(40, 30, 3, true);
        const Image before = readLayer(layer);
        run(new FilterMotionBlurWithData(static_cast<int32_t>(FilterMotionBlur::storedAngleFor(d)), 14745));
        EXPECT_TRUE(readLayer(layer) == before) << d;
    }
}

} // namespace
} // namespace QV::enginetest
