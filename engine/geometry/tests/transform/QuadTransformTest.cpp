/*
 * Checks quad warps against a slow reference that works on plain arrays. referenceQuad inverts the
 * bilinear map for each destination pixel, using the engine's own solveQuadParameter, then samples
 * the source by nearest pixel or by four weighted neighbours; the parameterised test expects
 * quadCopy to match it bit for bit. The other tests cover the exact identity copy, preview bands
 * rendered out of order, rejected corners, the forward map of a single point and the root solver
 * itself. Because the reference shares that solver, StableRoots is what checks its results against
 * known roots.
 */
#include "engine/geometry/transform/QuadTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"

namespace QV {
namespace {

using testing::NodeArrays;
using testing::PlaneArray;

float quadRefCross(float fx, float fy, float gx, float gy) { return fx * gy - fy * gx; }

// Rounding in the solver can leave 41.9998 where 42 is meant. Cutting that to an integer would
// pick pixel 41 and blend in its neighbour, so values within 0.001 of a whole number are moved
// onto it.
float quadRefSnap(float v)
{
    const float r = std::nearbyint(v);
    return std::fabs(v - r) < 1e-3f ? r : v;
}

// Per pixel from the plain arrays: colours, then the mask.
NodeArrays referenceQuad(const NodeArrays& src, bool maskShown, const TmpPoint<float> q[4], int wd, int hd,
                         bool nearest)
{
    // The last plane is taken as the mask, so src must come from a node that has one; n counts the
    // colours before it.
    const int sw = src.planes[0].w, sh = src.planes[0].h, n = static_cast<int>(src.planes.size()) - 1;
    NodeArrays out;
    for (size_t p = 0; p < src.planes.size(); ++p)
        out.planes.emplace_back(wd, hd);
    // Corners run q[0] at (u, v) = (0, 0), q[1] at (1, 0), q[2] at (1, 1), q[3] at (0, 1). The
    // vector a is what the quad lacks to be a parallelogram: (0, 0) for "parallelogram", (70, 0)
    // for "trapezoid".
    const float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e3x = q[3].x - q[0].x, e3y = q[3].y - q[0].y;
    const float ax = q[0].x - q[1].x + q[2].x - q[3].x, ay = q[0].y - q[1].y + q[2].y - q[3].y;
    for (int y = 0; y < hd; ++y)
        for (int x = 0; x < wd; ++x) {
            const float px = static_cast<float>(x) - q[0].x, py = static_cast<float>(y) - q[0].y;
            float u, v;
            // With p measured from q[0], p = u*e1 + v*e3 + u*v*a. Crossing p - v*e3 with e1 + v*a
            // removes u and leaves a quadratic in v; swapping the edges gives the one in u. Where
            // either has no root to offer, the pixel keeps the 0 it was created with.
            if (!solveQuadParameter(-quadRefCross(e3x, e3y, ax, ay), quadRefCross(px, py, ax, ay) - quadRefCross(e3x, e3y, e1x, e1y),
                                    quadRefCross(px, py, e1x, e1y), v) ||
                !solveQuadParameter(-quadRefCross(e1x, e1y, ax, ay), quadRefCross(px, py, ax, ay) - quadRefCross(e1x, e1y, e3x, e3y),
                                    quadRefCross(px, py, e3x, e3y), u))
                continue;
            const float sx = quadRefSnap(u * static_cast<float>(sw - 1)), sy = quadRefSnap(v * static_cast<float>(sh - 1));
            // Nearest sampling copies mask and colours as they are, even colours under a shown
            // mask of 0.
            if (nearest) {
                const int ix = static_cast<int>(sx + 0.5f), iy = static_cast<int>(sy + 0.5f);
                for (size_t p = 0; p < src.planes.size(); ++p)
                    out.planes[p].at(x, y) = src.planes[p].at(ix, iy);
                continue;
            }
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
            float w[4];
            // The products (1-fy)(1-fx), (1-fy)fx, fy(1-fx) and fy*fx, got with one
            // multiplication. For fx = 0.25, fy = 0.5 they are 0.375, 0.125, 0.375, 0.125. Keep
            // this form: another order of operations may round differently, and the comparison is
            // exact.
            w[0] = (1.0f - fy) * (1.0f - fx);
            w[1] = (1.0f - fy) - w[0];
            w[2] = (1.0f - fx) - w[0];
            w[3] = w[0] + (fy - (1.0f - fx));
            // On the last column or row the neighbour would lie outside, so it is clamped to the
            // edge pixel.
            const int xs[4] = {x0, std::min(x0 + 1, sw - 1), x0, std::min(x0 + 1, sw - 1)};
            const int ys[4] = {y0, y0, std::min(y0 + 1, sh - 1), std::min(y0 + 1, sh - 1)};
            uint32_t cov[4];
            double m = 0;
            for (int k = 0; k < 4; ++k) {
                // A neighbour of weight 0 counts as uncovered, so it cannot keep a pixel from
                // being skipped below.
                cov[k] = w[k] != 0.0f ? src.planes[static_cast<size_t>(n)].at(xs[k], ys[k]) : 0;
                m += static_cast<double>(w[k]) * cov[k];
            }
            if (maskShown && cov[0] == 0 && cov[1] == 0 && cov[2] == 0 && cov[3] == 0)
                continue;
            // The mask is blended with the plain weights, before they are scaled by coverage for
            // the colours. The fraction is cut off, not rounded.
            out.planes[static_cast<size_t>(n)].at(x, y) = static_cast<uint16_t>(m);
            if (maskShown)
                for (int k = 0; k < 4; ++k)
                    w[k] = w[k] * static_cast<float>(static_cast<double>(cov[k]) * 65537.0 / 4294967296.0);
            // Coverage has shrunk the weights, so the sum is divided by their total; otherwise
            // colours would darken towards transparent pixels.
            double total = 0;
            for (int k = 0; k < 4; ++k)
                total += w[k];
            for (int c = 0; c < n; ++c) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    if (w[k] != 0.0f)
                        sum += static_cast<double>(w[k]) * src.planes[static_cast<size_t>(c)].at(xs[k], ys[k]);
                out.planes[static_cast<size_t>(c)].at(x, y) = static_cast<uint16_t>(total != 0.0 ? sum / total : 0.0);
            }
        }
    return out;
}

struct QuadShapeCase {
    const char* name;
    TmpPoint<float> q[4];
    bool hidden, nearest;
};

class QuadDifferential : public ::testing::TestWithParam<QuadShapeCase> {};

TEST_P(QuadDifferential, EqualsThePerPixelReference)
{
    const QuadShapeCase& c = GetParam();
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(90, 70, true));
    n->mask->setVisible(!c.hidden);
    std::unique_ptr<FBitmap> d(quadCopy(n.get(), c.q, true, c.nearest, nullptr));
    ASSERT_NE(d, nullptr);
    // The reference takes its extent from the copy, so both sides have planes of the same size.
    const NodeArrays want = referenceQuad(testing::readNode(n.get()), !c.hidden, c.q, d->width, d->height, c.nearest);
    const NodeArrays got = testing::readNode(d.get());
    for (size_t p = 0; p < want.planes.size(); ++p)
        EXPECT_TRUE(got.planes[p] == want.planes[p]) << c.name << " plane " << p;
}

// Corners are pixel positions, so the identity of a 90 x 70 node ends at 89 and 69. In "crossed"
// the edges q[0]-q[1] and q[2]-q[3] meet at (30, 25); "line" and "point" enclose no area.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QuadDifferential,
    ::testing::Values(QuadShapeCase{"identity", {{0, 0}, {89, 0}, {89, 69}, {0, 69}}, false, false},
                      QuadShapeCase{"parallelogram", {{20, 0}, {109, 0}, {89, 69}, {0, 69}}, false, false},
                      QuadShapeCase{"trapezoid", {{30, 0}, {80, 0}, {120, 90}, {0, 90}}, false, false},
                      QuadShapeCase{"trapezoid hidden", {{30, 0}, {80, 0}, {120, 90}, {0, 90}}, true, false},
                      QuadShapeCase{"trapezoid nearest", {{30, 0}, {80, 0}, {120, 90}, {0, 90}}, false, true},
                      QuadShapeCase{"crossed", {{0, 0}, {60, 50}, {60, 0}, {0, 50}}, false, false},
                      QuadShapeCase{"line", {{0, 0}, {50, 0}, {50, 0}, {0, 0}}, false, false},
                      QuadShapeCase{"point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, false, false}),
    [](const ::testing::TestParamInfo<QuadShapeCase>& i) {
        // Test names may not contain spaces, so "trapezoid hidden" becomes "trapezoid_hidden".
        std::string s = i.param.name;
        std::replace(s.begin(), s.end(), ' ', '_');
        return s;
    });

TEST(QuadTransformTest, IdentityIsAnExactCopyEdgesIncluded)
{
    for (bool hidden : {false, true}) {
        std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(130, 70, true));
        n->mask->setVisible(!hidden);
        const TmpPoint<float> q[4] = {{0, 0}, {129, 0}, {129, 69}, {0, 69}};
        std::unique_ptr<FBitmap> d(quadCopy(n.get(), q, true, false, nullptr));
        const NodeArrays src = testing::readNode(n.get()), got = testing::readNode(d.get());
        // Colours under a shown mask of 0 are not written.
        for (size_t p = 0; p < src.planes.size(); ++p)
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 130; ++x) {
                    const bool hiddenPixel = !hidden && p < 3 && src.planes[3].at(x, y) == 0;
                    ASSERT_EQ(got.planes[p].at(x, y), hiddenPixel ? 0 : src.planes[p].at(x, y))
                        << hidden << " " << p << " " << x << "," << y;
                }
    }
}

TEST(QuadTransformTest, PreviewBandsEqualTheNearestCopy)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(90, 70, true));
    const TmpPoint<float> q[4] = {{30, 0}, {80, 10}, {120, 150}, {0, 90}};
    std::unique_ptr<FBitmap> whole(quadCopy(n.get(), q, true, true, nullptr));
    std::unique_ptr<FBitmap> preview(createForQuad(n.get(), q, 4, true));
    // The bands include both end rows and together cover the preview once. They are drawn middle
    // first, and the outer two reach past the image, so neither order nor overhang may change the
    // result.
    renderQuad(n.get(), preview.get(), q, 64, 127, true, true);
    renderQuad(n.get(), preview.get(), q, -5, 63, true, true);
    renderQuad(n.get(), preview.get(), q, 128, 1000, true, true);
    EXPECT_TRUE(testing::readNode(preview.get()) == testing::readNode(whole.get()));
}

TEST(QuadTransformTest, NonFiniteOrHugeCornersGiveNoCopy)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(20, 20, true));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each row has one bad coordinate, at a different corner or of a different kind, and the rest
    // are ordinary.
    const TmpPoint<float> bad[][4] = {
        {{nan, 0}, {19, 0}, {19, 19}, {0, 19}},
        {{0, 0}, {inf, 0}, {19, 19}, {0, 19}},
        {{0, 0}, {70000, 0}, {19, 19}, {0, 19}},
        {{0, -1e9f}, {19, 0}, {19, 19}, {0, 19}},
    };
    for (const auto& q : bad)
        EXPECT_EQ(quadCopy(n.get(), q, true, false, nullptr), nullptr);
}

TEST(QuadTransformTest, MapIntoQuadIsTheBilinearImage)
{
    const TmpPoint<float> q[4] = {{10, 0}, {90, 20}, {100, 80}, {0, 60}};
    const FRect r(0, 0, 40, 20);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {40.0f, 20.0f}, {10.0f, 5.0f}, {30.0f, 15.0f}}) {
        TmpPoint<float> p(x, y);
        mapIntoQuad(p, r, q);
        const float u = x / 40, v = y / 20;
        // For (10, 5), u = v = 0.25 and x is 10 + 20 - 2.5 + 0.0625 * 20 = 28.75. The point (40,
        // 20) has u = v = 1 and lands on q[2].
        const float px = q[0].x + u * (q[1].x - q[0].x) + v * (q[3].x - q[0].x) + u * v * (q[0].x - q[1].x + q[2].x - q[3].x);
        const float py = q[0].y + u * (q[1].y - q[0].y) + v * (q[3].y - q[0].y) + u * v * (q[0].y - q[1].y + q[2].y - q[3].y);
        EXPECT_NEAR(p.x, px, 1e-3f);
        EXPECT_NEAR(p.y, py, 1e-3f);
    }
    TmpPoint<float> p(5, 5);
    mapIntoQuad(p, FRect(0, 0, 0, 20), q);   // no width
    // A rectangle without width gives no u, so the point must come back unchanged.
    EXPECT_EQ(p, TmpPoint<float>(5, 5));
}

TEST(QuadTransformTest, StableRoots)
{
    // The arguments are E, B and C of E*v^2 + B*v + C = 0.
    float v;
    // Linear: 2v - 1 = 0.
    ASSERT_TRUE(solveQuadParameter(0.0f, 2.0f, -1.0f, v));
    EXPECT_FLOAT_EQ(v, 0.5f);
    // (v - 0.25)(v - 4) = v^2 - 4.25v + 1: the root in [0, 1].
    ASSERT_TRUE(solveQuadParameter(1.0f, -4.25f, 1.0f, v));
    EXPECT_FLOAT_EQ(v, 0.25f);
    // A tiny E against large B: the linear root, not a cancelled one.
    ASSERT_TRUE(solveQuadParameter(1e-9f, 1000.0f, -300.0f, v));
    // The textbook formula would subtract two floats near 1000 here and lose the root entirely.
    EXPECT_NEAR(v, 0.3f, 1e-6f);
    EXPECT_FALSE(solveQuadParameter(1.0f, 0.0f, 1.0f, v));   // no real root
    // With E and B both 0 the equation reads 1 = 0, which no v satisfies.
    EXPECT_FALSE(solveQuadParameter(0.0f, 0.0f, 1.0f, v));
}

} // namespace
} // namespace QV
