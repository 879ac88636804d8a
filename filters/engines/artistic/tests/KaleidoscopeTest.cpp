// The kaleidoscope against a plain reference of its mapping, reflection
// and mask-weighted mirrored sampling, through the kit's two passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ArtisticCases.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "filters/engines/artistic/FilterKaleidoscope.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/engines/testing/RenderEndings.h"

namespace QV::kaleidoscope_test {
namespace {

using artistic_test::againstReference;
using artistic_test::Area;
using testkit::BandRun;
using testkit::PlainImage;

// Rebuilds the kaleidoscope pixel by pixel and compares the engine with it. A target pixel is
// stretched to a square space, optionally reflected at a diamond, folded into one sector by its
// angle, turned by the rotation and mapped back to a source position, which is mirrored at the
// borders and sampled bilinearly with mask weights. Pixels are read from the source copy in Area
// and reach the image in writeBack at the end. The tests add fixed samples, worker counts and a
// failing allocator.
void plainKaleidoscope(PlainImage& img, int l, int t, int r, int b, int n, int rotation, int reflection)
{
    Area a(img, l, t, r, b);
    const int W = a.W, H = a.H, C = img.channels;
    // The centre is also the half extent that the stretching divides by, so a side one pixel long
    // uses 1 instead of 0.
    float cx = (W - 1) * 0.5f, cy = (H - 1) * 0.5f;
    if (cx == 0.0f)
        cx = 1.0f;
    if (cy == 0.0f)
        cy = 1.0f;
    const float sector = 360.0f / float(1 << n);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const double dx = px - cx, dy = cy - py;
            double X = dx, Y = dy;
            // The shorter axis is stretched to the longer one: with cx = 2 and cy = 4, dx = 2
            // becomes X = 4.
            if (cx <= cy)
                X = dx * cy / cx;
            else
                Y = dy * cx / cy;
            // True outside the diamond that joins the middles of the four sides. The reflection
            // swaps the axes: in a half extent of 4 the point (3, 2) goes to (2, 1).
            if (reflection == 1 && std::fabs(dy) > cy - (cy / cx) * std::fabs(dx)) {
                const double big = std::max(cx, cy), oldX = X, oldY = Y;
                X = big - std::fabs(oldY);
                Y = big - std::fabs(oldX);
                // The absolute values lose the sign. With two sectors the lower half needs it
                // back, or it would land in the upper one.
                if (n == 1 && py > cy)
                    Y = std::fabs(oldX) - big;
            }
            // With X first the angle is 0 straight up and grows clockwise.
            const double th = std::atan2(X, Y);
            double deg = th == 0.0 ? 0.0 : 180.0 / (3.1415927 / th);
            if (deg < 0)
                deg += 360.0;
            const int k = int(deg / sector);
            double phi = std::fmod(deg, double(sector));
            // Odd sectors run backwards so that neighbours meet as mirror images: with sectors of
            // 45 degrees, 80 gives 45 - 35 = 10 and 100 gives 10 as well.
            if (k % 2 == 1)
                phi = sector - phi;
            // The rotation comes after the folding, so it turns the part of the picture that is
            // sampled, not the sector borders.
            const double psi = (phi + rotation) * 0.01745329277777778, rr = std::sqrt(X * X + Y * Y);
            const float sx = float(cx + (cx <= cy ? rr * std::sin(psi) * (cx / cy) : rr * std::sin(psi)));
            const float sy = float(cy - (cx > cy ? rr * std::cos(psi) * (cy / cx) : rr * std::cos(psi)));
            float bb = std::fabs(sx), e = std::fabs(sy);
            // Positions past the far side are mirrored back: with W = 9, 9.5 becomes 7.5. Negative
            // ones were mirrored by fabs.
            if (bb >= W)
                bb = W - (bb - W) - 1;
            if (e >= H)
                e = H - (e - H) - 1;
            const int i = int(bb), j = int(e);
            const double fx = bb - i, fy = e - j;
            auto cl = [](int v, int hi) { return std::min(std::max(v, 0), hi); };
            const int xs[2] = {cl(i, W - 1), cl(i + 1, W - 1)}, ys[2] = {cl(j, H - 1), cl(j + 1, H - 1)};
            const double w[2][2] = {{(1 - fx) * (1 - fy), (1 - fx) * fy}, {fx * (1 - fy), fx * fy}};
            double m[2][2];
            bool any = false;
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v)
                    any |= (m[u][v] = a.srcMask[size_t(ys[v]) * W + xs[u]]) != 0;
            // writeBack keeps the image's colour where the mask is 0, so the zeros put here do not
            // reach it.
            if (!any) {
                for (int c = 0; c < C; ++c)
                    a.put(c, px, py, 0);
                a.dstMask[size_t(py) * W + px] = 0;
                continue;
            }
            a.dstMask[size_t(py) * W + px] =
                uint16_t(w[0][0] * m[0][0] + w[1][0] * m[1][0] + w[0][1] * m[0][1] + w[1][1] * m[1][1]);
            const double k00 = w[0][0] * m[0][0] / 65535.0, k10 = w[1][0] * m[1][0] / 65535.0,
                         k01 = w[0][1] * m[0][1] / 65535.0, k11 = w[1][1] * m[1][1] / 65535.0;
            for (int c = 0; c < C; ++c) {
                const double v = (k00 * a.s(c, xs[0], ys[0]) + k10 * a.s(c, xs[1], ys[0]) +
                                  k01 * a.s(c, xs[0], ys[1]) + k11 * a.s(c, xs[1], ys[1])) /
                                 (k00 + k10 + k01 + k11);
                // If the opaque neighbours all have weight 0, v is 0 / 0. max with 0.0 as its
                // first argument then returns 0.0, so the cast gets a defined value; the order of
                // the arguments matters.
                a.put(c, px, py, uint16_t(std::min(65535.0, std::max(0.0, v))));
            }
        }
    a.writeBack(img);
}

TEST(FilterKaleidoscope, MatchesThePlainReferenceForEveryDivision)
{
    for (int n = 1; n <= 10; ++n)
        for (int reflection : {0, 1}) {
            // Spreads the angles over the divisions: n = 1 gives 97, n = 4 gives 28.
            const int rotation = (n * 97) % 360;
            againstReference([&] { return new FilterKaleidoscopeWithData(n, rotation, reflection); },
                             [&](PlainImage& img, int l, int t, int r, int b) {
                                 plainKaleidoscope(img, l, t, r, b, n, rotation, reflection);
                             });
        }
}

TEST(FilterKaleidoscope, PinnedSamples)
{
    // Rotation 0, no reflection: straight above the centre samples itself.
    PlainImage img(9, 9, 3);
    img.fillRandom(4, false);
    std::fill(img.opacity.begin(), img.opacity.end(), 0xFFFF);
    const PlainImage before = img;
    FilterKaleidoscopeWithData e(3, 0, 0);
    BandRun run;
    runBands(e, img, run);
    // Column 4 is the centre of 9; its angle is 0, so neither folding nor rotation moves the
    // sample.
    for (int y = 0; y <= 4; ++y)
        EXPECT_EQ(img.at(0, 4, y), before.at(0, 4, y)) << y;
    // Where all four neighbours are transparent the layer keeps its pixel.
    PlainImage clear(9, 9, 3);
    clear.fillRandom(4, false);
    std::fill(clear.opacity.begin(), clear.opacity.end(), 0);
    const PlainImage kept = clear;
    FilterKaleidoscopeWithData f(2, 30, 1);
    runBands(f, clear, run);
    EXPECT_TRUE(clear == kept);
}

TEST(FilterKaleidoscope, EveryWorkerCountGivesTheKitsPixels)
{
    for (int reflection : {0, 1}) {
        // Larger than 64 in both directions, so the framework has several blocks to share out.
        PlainImage base(131, 90, 3);
        base.fillRandom(8, true);
        PlainImage kit = base, one = base, every = base;
        FilterKaleidoscopeWithData e(4, 17, reflection);
        BandRun run;
        runBands(e, kit, run);
        setWorkerCount(1);
        testkit::runThroughFramework(new FilterKaleidoscopeWithData(4, 17, reflection), one);
        setWorkerCount(4);
        testkit::runThroughFramework(new FilterKaleidoscopeWithData(4, 17, reflection), every);
        // Back to the default count for the tests that follow.
        setWorkerCount(0);
        EXPECT_TRUE(kit == one) << reflection;
        EXPECT_TRUE(one == every) << reflection;
    }
}

// An allocator pair that refuses every request.
void* failAlloc(size_t) { return nullptr; }
void* failRealloc(void*, size_t) { return nullptr; }

TEST(FilterKaleidoscope, OutOfMemoryAtTheBufferLeavesTheLayer)
{
    PlainImage img(40, 30, 3);
    img.fillRandom(9, false);
    const PlainImage before = img;
    FilterKaleidoscopeWithData e(4, 0, 0);
    EXPECT_EQ(testkit::renderWithAllocator(e, img, {failAlloc, failRealloc}), 100001);
    // The error must come before a pixel is changed, so a failed render leaves the picture whole.
    EXPECT_TRUE(img == before);
}

} // namespace
} // namespace QV::kaleidoscope_test
