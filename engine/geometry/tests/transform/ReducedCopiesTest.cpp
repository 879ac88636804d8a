/*
 * Tests copies of a node made smaller by whole factors and the thumbnails built on them. Sizes are
 * compared with tables, pixels with block averages or first pixels computed from plain arrays, and
 * thumbnails with the same steps done by hand through reducedRGB and scaledCopy. The last two
 * tests write a document and read its stored preview back, after installing the geometry hooks,
 * and expect the same pixels that thumbnail gives. Nodes that cannot give a copy must return null,
 * and results are owned by the caller.
 */
#include "engine/geometry/transform/ReducedCopies.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/tests/transform/PlaneArrays.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/bitmap/tests/DocumentRoundTrip.h"

namespace QV {
namespace {

using testing::NodeArrays;
using testing::PlaneArray;

// Has no mask, so averages come from the colours alone. The caller owns the node.
FBitmapRGB* reducedOpaqueRGB(int w, int h)
{
    FBitmapRGB* n = FBitmapRGB::create(w, h, false, false, 16);
    for (int i = 0; i < 3; ++i)
        testing::writePlane(n->channel(i), testing::patternPlane(w, h, i, false));
    return n;
}

struct ReducedSizeCase {
    int w, h, n;
    bool rect;
    // An rw of 0 means that no copy is expected.
    int rw, rh;   // expected
};

TEST(ReducedCopiesTest, ReducedSizes)
{
    // Sizes are cut down to whole blocks: 100 / 3 gives 33, and the 21 x 10 region by 7 gives 3 x
    // 1. A 5 x 5 node holds no 6 x 6 block, so the result is null.
    const ReducedSizeCase cases[] = {
        {100, 100, 3, false, 33, 33}, {128, 64, 2, false, 64, 32}, {100, 80, 1, false, 100, 80},
        {100, 80, 7, true, 3, 1},     {5, 5, 6, false, 0, 0},
    };
    for (const ReducedSizeCase& c : cases) {
        std::unique_ptr<FBitmapRGB> n(reducedOpaqueRGB(c.w, c.h));
        Rect r;
        r.set(30, 9, 10, 0, false);   // 21 x 10, given reversed
        std::unique_ptr<FBitmap> t(reducedRGB(n.get(), c.n, c.rect ? &r : nullptr, false));
        if (c.rw == 0) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->type(), FBitmap::TypeRGB);
        EXPECT_EQ(t->width, c.rw);
        EXPECT_EQ(t->height, c.rh);
    }
}

TEST(ReducedCopiesTest, AveragesAndPointSamplesExactly)
{
    // Neither side divides by 3: the copy is 66 x 43, and the last two columns and the last row of
    // the source belong to no block.
    const int w = 200, h = 130, n = 3;
    std::unique_ptr<FBitmapRGB> src(reducedOpaqueRGB(w, h));
    const NodeArrays a = testing::readNode(src.get());
    std::unique_ptr<FBitmap> avg(reducedRGB(src.get(), n, nullptr, false));
    std::unique_ptr<FBitmap> pt(reducedRGB(src.get(), n, nullptr, true));
    for (int c = 0; c < 3; ++c) {
        // 8-bit channels keep the high byte.
        const PlaneArray ga = testing::readPlane(avg->channel(c)), gp = testing::readPlane(pt->channel(c));
        for (int y = 0; y < h / n; ++y)
            for (int x = 0; x < w / n; ++x) {
                uint64_t sum = 0;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        sum += a.planes[c].at(x * n + i, y * n + j);
                // The nine samples are averaged at 16 bits before the high byte is taken.
                // Averaging high bytes instead could give a lower value, because the carry from
                // the low bytes would be lost.
                ASSERT_EQ(ga.at(x, y) >> 8, (sum / 9) >> 8) << c << " " << x << "," << y;
                // The point sample is the block's top left pixel.
                ASSERT_EQ(gp.at(x, y) >> 8, a.planes[c].at(x * n, y * n) >> 8);
            }
    }
    // A source without a mask still gives a copy with one, fully opaque.
    EXPECT_EQ(testing::readPlane(avg->mask), PlaneArray(w / n, h / n, 0xFFFF));
}

TEST(ReducedCopiesTest, RegionWithoutCoverageStaysTransparent)
{
    std::unique_ptr<FBitmapRGB> n(testing::patternedRGB(200, 100, true));
    ChannelValues zero;
    zero.add(0);
    // The colours keep their pattern under the empty mask, so the zeros expected in channel 0 show
    // that uncovered colour does not leak into the copy.
    n->mask->fill(zero, false);
    std::unique_ptr<FBitmap> t(reducedRGB(n.get(), 2, nullptr, false));
    EXPECT_EQ(testing::readPlane(t->mask), PlaneArray(100, 50, 0));
    EXPECT_EQ(testing::readPlane(t->channel(0)), PlaneArray(100, 50, 0));
}

struct ReducedThumbCase {
    int w, h, mw, mh, tw, th;
};

TEST(ReducedCopiesTest, ThumbnailSizes)
{
    // A node that fits is not enlarged, as with 100 x 80. For 1000 x 5 the height would be 0.64,
    // so it is held at 1. The 4000 x 3000 case expects 95, where plain proportion gives 96.
    const ReducedThumbCase cases[] = {
        {100, 80, 128, 128, 100, 80}, {300, 200, 128, 128, 128, 85}, {1000, 10, 128, 128, 128, 1},
        {1000, 5, 128, 128, 128, 1},  {5, 1000, 128, 128, 1, 128},   {4000, 3000, 128, 128, 128, 95},
        {256, 128, 128, 128, 128, 64},
    };
    for (const ReducedThumbCase& c : cases) {
        std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(c.w, c.h, false, false, 8));
        std::unique_ptr<FBitmap> t(thumbnail(n.get(), c.mw, c.mh));
        ASSERT_NE(t, nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(t->width, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t->height, c.th) << c.w << "x" << c.h;
        // thumbnailSize takes no limits, so it can only be compared because each case asks for 128
        // x 128.
        int lw, lh;
        thumbnailSize(c.w, c.h, lw, lh);
        EXPECT_EQ(lw, t->width);
        EXPECT_EQ(lh, t->height);
    }
}

TEST(ReducedCopiesTest, ContentThumbnailTakesTheCommonPart)
{
    std::unique_ptr<FBitmapRGB> n(reducedOpaqueRGB(300, 200));
    // The first covers columns 20..119 and rows 10..59, the second columns 100..199 and rows
    // 40..99.
    std::unique_ptr<FBitmap> a(FBitmap::createNBit(300, 200, 1, 8, nullptr)), b(FBitmap::createNBit(300, 200, 1, 8, nullptr));
    for (int y = 10; y < 60; ++y)
        for (int x = 20; x < 120; ++x)
            a->setValueAt(Point(x, y), 0xFFFF, false);
    for (int y = 40; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            b->setValueAt(Point(x, y), 0xFFFF, false);
    // The list holds plain pointers; the bitmaps stay owned by this test and must outlive its use.
    Array<FBitmap*> list;
    list.add(a.get());
    list.add(b.get());
    std::unique_ptr<FBitmap> t(contentThumbnail(n.get(), 128, 128, list));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 20);   // 100..119 x 40..59
    EXPECT_EQ(t->height, 20);
    // Apart: nothing in common.
    std::unique_ptr<FBitmap> c(FBitmap::createNBit(300, 200, 1, 8, nullptr));
    // This pixel lies outside both earlier rectangles, so adding it leaves the common part empty.
    c->setValueAt(Point(250, 150), 0xFFFF, false);
    list.add(c.get());
    EXPECT_EQ(contentThumbnail(n.get(), 128, 128, list), nullptr);
    Array<FBitmap*> none;
    // An empty list sets no restriction, so the whole 300 x 200 node is used.
    std::unique_ptr<FBitmap> whole(contentThumbnail(n.get(), 128, 128, none));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width, 128);
    EXPECT_EQ(whole->height, 85);
}

TEST(ReducedCopiesTest, BoundlessNodeGivesNoThumbnail)
{
    std::unique_ptr<FBitmapRGB> n(reducedOpaqueRGB(10, 10));
    n->boundless = 1;
    EXPECT_EQ(thumbnail(n.get(), 128, 128), nullptr);
    // Even a factor of 1, which would keep the size, is refused for a boundless node.
    EXPECT_EQ(reducedRGB(n.get(), 1, nullptr, false), nullptr);
}

TEST(ReducedCopiesTest, MethodTwoEqualsTheResamplerThroughTheThumbnail)
{
    // A 128x128 thumbnail of a 300x200 node: a scaled copy by the resampler
    // of the point-sampled half, whatever the mask says.
    std::unique_ptr<FBitmapRGB> n(reducedOpaqueRGB(300, 200));
    // Half is 150 x 100, still larger than the target; a factor of 3 would give 100 columns, fewer
    // than the 128 wanted.
    std::unique_ptr<FBitmap> half(reducedRGB(n.get(), 2, nullptr, true));
    // The height follows from the half: 100 * 128 / 150 is 85.33, cut to 85.
    std::unique_ptr<FBitmap> want(scaledCopy(half.get(), 128, 85, true, ScaleResampler, nullptr));
    std::unique_ptr<FBitmap> got(thumbnail(n.get(), 128, 128));
    EXPECT_TRUE(testing::readNode(got.get()) == testing::readNode(want.get()));
}

TEST(ReducedCopiesTest, DocumentWriterStoresTheThumbnail)
{
    installGeometryHooks();
    std::unique_ptr<FBitmapRGB> n(reducedOpaqueRGB(300, 200));
    std::unique_ptr<FBitmap> stored = testkit::documentRoundTrip(n.get(), 1, true);
    ASSERT_NE(stored, nullptr);
    std::unique_ptr<FBitmap> want(thumbnail(n.get(), 128, 128));
    EXPECT_EQ(stored->width, want->width);
    EXPECT_EQ(stored->height, want->height);
    // Only size and colours are compared, not the mask.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(testing::readPlane(stored->channel(c)) == testing::readPlane(want->channel(c))) << c;
}

// A document is written from its root, whose extent comes from its
// children: the stored preview is still the document's composite.
TEST(ReducedCopiesTest, DocumentWriterStoresTheCompositeOfADocumentRoot)
{
    installGeometryHooks();
    std::unique_ptr<FBitmapRoot> root(newDocumentTree(300, 200, false, 16));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->boundless);
    // The drawing layer sits two levels below the root. The tree owns it, so it must not be
    // deleted here.
    FBitmap* layer = root->children()[0]->children()[0];
    for (int i = 0; i < 3; ++i)
        testing::writePlane(layer->channel(i), testing::patternPlane(300, 200, i, false));
    std::unique_ptr<FBitmap> stored = testkit::documentRoundTrip(root.get(), 1, true);
    ASSERT_NE(stored, nullptr);
    // Only this layer is painted and it fills the document, so its own thumbnail stands for the
    // composite. The root cannot be used, since thumbnail refuses a boundless node.
    std::unique_ptr<FBitmap> want(thumbnail(layer, 128, 128));
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(stored->width, 128);
    EXPECT_EQ(stored->height, 85);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(testing::readPlane(stored->channel(c)) == testing::readPlane(want->channel(c))) << c;
    // The rule for other callers stays: no thumbnail of such a node.
    EXPECT_EQ(thumbnail(root.get(), 128, 128), nullptr);
}

} // namespace
} // namespace QV
