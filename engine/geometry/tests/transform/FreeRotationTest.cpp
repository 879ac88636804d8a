/*
 * Compares layers rotated by a given sine and cosine with a slow per-pixel reference, sample for
 * sample. The reference maps each destination pixel back into the source, then takes the nearest
 * sample or blends four neighbours in fixed point, weighted by a visible mask. rotatedCopy gives
 * the finished result in one call, while createRotated makes the destination and renderRotated
 * fills it by bands of rows. Exact copies, quarter turns, unusable angles and a destination that
 * is not editable are tested separately.
 */
#include "engine/geometry/transform/FreeRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"
#include "engine/tiles/ChannelValues.h"

namespace QV {
namespace {

using testing::NodeArrays;
using testing::PlaneArray;

// Per pixel from the plain arrays (colours, then the mask when present).
NodeArrays referenceRotation(const NodeArrays& src, bool hasMask, bool maskShown, float s, float c, int wd, int hd,
                             bool nearest)
{
    const int ws = src.planes[0].w, hs = src.planes[0].h;
    // The mask, when present, is the last plane, so the colour count is also its index.
    const int colours = static_cast<int>(src.planes.size()) - (hasMask ? 1 : 0);
    // A hidden mask is still rotated as a plane but no longer weights the colours.
    const bool weighted = hasMask && maskShown;
    const RotationCentres k = rotationCentres(ws, hs, wd, hd);
    // Outside the source coverage is 0; inside, a node without a mask counts as fully covered.
    const auto coverage = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= ws || y >= hs)
            return 0;
        return hasMask ? src.planes[static_cast<size_t>(colours)].at(x, y) : 0xFFFF;
    };
    const auto colour = [&](int ch, int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= ws || y >= hs)
            return 0;
        return src.planes[static_cast<size_t>(ch)].at(x, y);
    };
    NodeArrays out;
    for (size_t p = 0; p < src.planes.size(); ++p)
        out.planes.emplace_back(wd, hd);
    for (int y = 0; y < hd; ++y) {
        for (int x = 0; x < wd; ++x) {
            const TmpPoint<float> p = rotateBack(x, y, k, s, c);
            if (nearest) {
                const int ix = static_cast<int>(p.x + 0.5f), iy = static_cast<int>(p.y + 0.5f);
                const uint32_t m = coverage(ix, iy);
                if (hasMask)
                    out.planes[static_cast<size_t>(colours)].at(x, y) = static_cast<uint16_t>(m);
                // Under a visible mask, a pixel with no coverage gets colour 0 whatever the source
                // holds there.
                for (int ch = 0; ch < colours; ++ch)
                    out.planes[static_cast<size_t>(ch)].at(x, y) =
                        static_cast<uint16_t>(weighted && m == 0 ? 0 : colour(ch, ix, iy));
                continue;
            }
            // Rounds down, also below zero, so the fraction stays between 0 and 1: -0.25 gives
            // index -1 and fraction 0.75, or 3072 of 4096.
            const int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y));
            const uint32_t Fx = static_cast<uint32_t>((p.x - std::floor(p.x)) * 4096.0f);
            const uint32_t Fy = static_cast<uint32_t>((p.y - std::floor(p.y)) * 4096.0f);
            const uint32_t a = 4096 - Fy, b = 4096 - Fx;
            // Deriving the other three weights from the first keeps their sum at exactly 4096
            // despite the division. With Fx = 1024 and Fy = 2048 they are 1536, 512, 1536 and 512.
            uint64_t w[4] = {a * b / 4096, 0, 0, 0};
            w[1] = a - w[0];
            w[2] = b - w[0];
            w[3] = w[0] + Fy - b;
            const int px[4] = {ix, ix + 1, ix, ix + 1}, py[4] = {iy, iy, iy + 1, iy + 1};
            uint64_t m = 0;
            uint32_t mk[4];
            for (int q = 0; q < 4; ++q) {
                mk[q] = coverage(px[q], py[q]);
                m += w[q] * mk[q];
            }
            // The weights add up to 4096, so shifting by 12 bits brings the sum back to the 16-bit
            // range.
            m >>= 12;
            if (hasMask)
                out.planes[static_cast<size_t>(colours)].at(x, y) = static_cast<uint16_t>(m);
            if (weighted) {
                if (m == 0)
                    continue;
                // Equal coverages would scale all weights alike, so they are left as they are.
                // Otherwise each weight is multiplied by its coverage; adding the top bit turns
                // 0xFFFF into 65536, so that a fully covered sample keeps its whole weight.
                if (!(mk[0] == mk[1] && mk[1] == mk[2] && mk[2] == mk[3]))
                    for (int q = 0; q < 4; ++q)
                        w[q] = (w[q] * (mk[q] + (mk[q] >> 15))) >> 16;
            }
            // Can be 0 although m is not: with weights of 1024 and coverages 8, 8, 8 and 9, m is 8
            // but every scaled weight is cut to 0. The division below is then skipped and the
            // colour is 0.
            const uint64_t total = w[0] + w[1] + w[2] + w[3];
            for (int ch = 0; ch < colours; ++ch) {
                uint64_t sum = 0;
                for (int q = 0; q < 4; ++q)
                    sum += w[q] * colour(ch, px[q], py[q]);
                out.planes[static_cast<size_t>(ch)].at(x, y) =
                    static_cast<uint16_t>(weighted ? (total ? sum / total : 0) : sum >> 12);
            }
        }
    }
    return out;
}

// Hidden and None both leave the colours unweighted, but Hidden still has a mask plane to compare.
enum class RotMaskKind { Patterned, Uniform, Transparent, Hidden, None };

struct RotAngleCase {
    float s, c;
    RotMaskKind mask;
    bool nearest;
};

class RotationDifferential : public ::testing::TestWithParam<RotAngleCase> {};

FBitmapRGB* rotationSource(RotMaskKind kind)
{
    FBitmapRGB* n = testing::patternedRGB(150, 90, kind != RotMaskKind::None);
    ChannelValues v;
    if (kind == RotMaskKind::Uniform)
        v.add(0x8000);
    if (kind == RotMaskKind::Transparent)
        v.add(0);
    // No value was added for the other kinds, so they keep their pattern, and None, which has no
    // mask, is not touched.
    if (v.count())
        n->mask->fill(v, false);
    if (kind == RotMaskKind::Hidden)
        n->mask->setVisible(false);
    return n;
}

TEST_P(RotationDifferential, EqualsThePerPixelReference)
{
    const RotAngleCase rc = GetParam();
    std::unique_ptr<FBitmapRGB> n(rotationSource(rc.mask));
    std::unique_ptr<FBitmap> r(rotatedCopy(n.get(), rc.s, rc.c, true, rc.nearest, nullptr));
    ASSERT_NE(r, nullptr);
    // rotatedCopy gets the raw pair, while the reference needs a unit vector. normaliseRotation
    // changes both variables in place, so (2, 2) becomes about (0.707, 0.707).
    float s = rc.s, c = rc.c;
    ASSERT_TRUE(normaliseRotation(s, c));
    const NodeArrays want = referenceRotation(testing::readNode(n.get()), rc.mask != RotMaskKind::None,
                                              rc.mask != RotMaskKind::Hidden, s, c, r->width, r->height, rc.nearest);
    const NodeArrays got = testing::readNode(r.get());
    ASSERT_EQ(got.planes.size(), want.planes.size());
    for (size_t p = 0; p < want.planes.size(); ++p)
        EXPECT_TRUE(got.planes[p] == want.planes[p]) << "plane " << p;
}

const float kRotSin30 = std::sin(0.5235988f), kRotCos30 = std::cos(0.5235988f);

INSTANTIATE_TEST_SUITE_P(
    Angles, RotationDifferential,
    ::testing::Values(RotAngleCase{0, 1, RotMaskKind::Patterned, false}, RotAngleCase{0, 1, RotMaskKind::Patterned, true},
                      RotAngleCase{1, 0, RotMaskKind::Patterned, false}, RotAngleCase{-1, 0, RotMaskKind::Hidden, true},
                      RotAngleCase{0, -1, RotMaskKind::Patterned, false}, RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::Patterned, false},
                      RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::Patterned, true},
                      RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::Uniform, false},
                      RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::Transparent, false},
                      RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::Hidden, false},
                      RotAngleCase{kRotSin30, kRotCos30, RotMaskKind::None, false},
                      RotAngleCase{0.001f, 0.9999995f, RotMaskKind::Patterned, false},
                      RotAngleCase{-0.001f, 0.9999995f, RotMaskKind::Hidden, true},
                      RotAngleCase{2.0f, 2.0f, RotMaskKind::Patterned, false}));   // scaled: normalised

TEST(FreeRotationTest, ZeroTurnIsAnExactCopy)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(130, 70, true));
    // A visible mask would clear the colours where its coverage is 0, and the copy would then
    // differ from the source.
    n->mask->setVisible(false);
    std::unique_ptr<FBitmap> r(rotatedCopy(n.get(), 0.0f, 1.0f, true, false, nullptr));
    EXPECT_TRUE(testing::readNode(r.get()) == testing::readNode(n.get()));
}

TEST(FreeRotationTest, ExactQuarterTurnMapsPixelCentres)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(100, 50, true));
    n->mask->setVisible(false);
    std::unique_ptr<FBitmap> r(rotatedCopy(n.get(), 1.0f, 0.0f, true, false, nullptr));
    ASSERT_EQ(r->width, 50);
    ASSERT_EQ(r->height, 100);
    // Destination (x, y) comes from source (Ws - 1 - y, x): the inverse of
    // a clockwise turn, that is a turn counter-clockwise on screen.
    const NodeArrays src = testing::readNode(n.get()), got = testing::readNode(r.get());
    // For example, destination (0, 0) reads source (99, 0), the top right sample.
    for (size_t p = 0; p < src.planes.size(); ++p)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(got.planes[p].at(x, y), src.planes[p].at(99 - y, x)) << p << " " << x << "," << y;
}

TEST(FreeRotationTest, PreviewBandsEqualTheNearestCopy)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(150, 90, true));
    std::unique_ptr<FBitmap> whole(rotatedCopy(n.get(), kRotSin30, kRotCos30, true, true, nullptr));
    std::unique_ptr<FBitmap> preview(createRotated(n.get(), kRotSin30, kRotCos30, true));
    ASSERT_NE(preview, nullptr);
    // Both row limits are inclusive, bands may come in any order, and limits outside the image are
    // cut to it. The first three calls together cover each row once.
    renderRotated(n.get(), preview.get(), kRotSin30, kRotCos30, 64, 127, true, true);
    renderRotated(n.get(), preview.get(), kRotSin30, kRotCos30, -10, 63, true, true);
    renderRotated(n.get(), preview.get(), kRotSin30, kRotCos30, 128, 100000, true, true);
    renderRotated(n.get(), preview.get(), kRotSin30, kRotCos30, 100000, 200000, true, true);   // nothing
    EXPECT_TRUE(testing::readNode(preview.get()) == testing::readNode(whole.get()));
}

TEST(FreeRotationTest, NonFiniteOrZeroAnglesGiveNoCopy)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(40, 30, true));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The last pair is finite, but its squares overflow single precision, and (0, 0) has no
    // direction; both are refused like NaN and infinity.
    for (auto [s, c] : {std::pair{nan, 1.0f}, {0.0f, nan}, {inf, 0.0f}, {0.0f, 0.0f}, {3e38f, 3e38f}}) {
        EXPECT_EQ(rotatedCopy(n.get(), s, c, true, false, nullptr), nullptr) << s << " " << c;
        EXPECT_EQ(createRotated(n.get(), s, c, true), nullptr);
    }
    std::unique_ptr<FBitmap> d(createRotated(n.get(), 0.0f, 1.0f, true));
    const NodeArrays before = testing::readNode(d.get());
    // An unusable angle leaves an existing destination as it was.
    renderRotated(n.get(), d.get(), nan, 1.0f, 0, 100, true, false);
    EXPECT_TRUE(testing::readNode(d.get()) == before);
}

TEST(FreeRotationTest, DestinationNotEditableStillGetsItsMask)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(70, 70, true));
    std::unique_ptr<FBitmap> d(createRotated(n.get(), 0.0f, 1.0f, true));
    d->editable = 0;
    // The flag holds back the colours, which stay at 0, while the mask is still written over all
    // 70 rows.
    renderRotated(n.get(), d.get(), 0.0f, 1.0f, 0, 69, true, false);
    EXPECT_EQ(testing::readPlane(d->channel(0)), PlaneArray(70, 70, 0));
    EXPECT_EQ(testing::readPlane(d->mask), testing::readPlane(n->mask));
}

} // namespace
} // namespace QV
