/*
 * Builds small bitmap trees and checks the helpers that sort out roots, turn a loaded bitmap into
 * a document tree, read a pixel's colour, find the masked area and shade a brush edge. A document
 * tree is a root holding groups that hold layers, so two index steps lead from the root to a
 * layer. Colours are 16-bit per channel whatever the depth of the bitmap.
 */
#include "document/TreeOps.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

#include "DesignTree.h"

namespace {

TEST(TreeOpsTest, IrregularRoots)
{
    std::unique_ptr<QV::FBitmap> lone(QV::FBitmapRGB::create(5, 5, false, false, 8));
    std::unique_ptr<QV::FBitmapRoot> doc(QV::newDocumentRootTree(5, 5));
    std::unique_ptr<QV::FBitmapRoot> design(designTree(false));
    EXPECT_FALSE(isIrregularRoot(lone.get()));
    EXPECT_TRUE(isIrregularRoot(doc.get()));
    EXPECT_FALSE(isIrregularRoot(design.get()));
}

TEST(TreeOpsTest, NormalizeByKind)
{
    // A raw pointer, because normalizeLoadedTree takes the bitmap over; the caller may use only
    // what it returns. The 16-bit bitmap comes back as an 8-bit layer inside a group.
    QV::FBitmap* lone = QV::FBitmapRGB::create(30, 20, false, false, 16);
    lone->setName("x");
    std::unique_ptr<QV::FBitmap> one(normalizeLoadedTree(lone));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->width, 30);
    QV::FBitmap* layer = (*(*one)[0])[0];
    EXPECT_EQ(QV::channelDepthOf(layer), 8);
    EXPECT_EQ(layer->name.length() <= 1, true);
    std::unique_ptr<QV::FBitmap> six(normalizeLoadedTree(designTree(true)));
    ASSERT_NE(six, nullptr);
    EXPECT_EQ((*six)[0]->count(), 6);
    // Three groups without the design layout's layers: refused, input freed.
    EXPECT_EQ(normalizeLoadedTree(designTree(false)), nullptr);
    EXPECT_EQ(normalizeLoadedTree(nullptr), nullptr);
}

TEST(TreeOpsTest, PixelColourOfALayerGroupIsTheComposite)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(130, 90, false, 16));
    QV::FBitmap* group = (*root)[0];
    QV::FBitmap* layer = (*group)[0];
    layer->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    layer->setValuesAt(QV::Point(70, 65), QV::ChannelValues(QV::Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF}), false);
    QV::Color16 c;
    getPixelColor(c, group, QV::Point(70, 65));
    EXPECT_EQ(c.r, 0x1234);
    EXPECT_EQ(c.g, 0x5678);
    EXPECT_EQ(c.b, 0x9ABC);
    getPixelColor(c, group, QV::Point(71, 65));
    EXPECT_EQ(c.g, 0xFFFF);
    // Column 130 is the first one past the 130-pixel width. Reading there gives zero instead of
    // the white fill.
    getPixelColor(c, group, QV::Point(130, 65));
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.b, 0);
}

TEST(TreeOpsTest, PixelColourAndContentBounds)
{
    std::unique_ptr<QV::FBitmap> rgb(QV::FBitmapRGB::create(100, 80, true, false, 8));
    QV::ChannelValues v;
    v.add(0x1111);
    v.add(0x2222);
    v.add(0x3333);
    rgb->fill(v, false);
    QV::Color16 c;
    getPixelColor(c, rgb.get(), QV::Point(3, 3));
    EXPECT_EQ(c.r, 0x1111);
    EXPECT_EQ(c.b, 0x3333);
    // Alpha is full although the mask is still clear, so for a single bitmap it does not come from
    // the mask.
    EXPECT_EQ(c.a, 0xFFFF);
    getPixelColor(c, rgb.get(), QV::Point(300, 3));
    EXPECT_EQ(c.r, 0);
    QV::Rect r;
    getContentBounds(rgb.get(), r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);   // a clear mask covers nothing
    rgb->mask->setValueAt(QV::Point(10, 20), 0xFFFF, false);
    rgb->mask->setValueAt(QV::Point(40, 70), 0xFFFF, false);
    getContentBounds(rgb.get(), r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    // Right and bottom are one past the last covered pixel: 40 + 1 and 70 + 1.
    EXPECT_EQ(r.right, 41);
    EXPECT_EQ(r.bottom, 71);
}

TEST(TreeOpsTest, BrushFalloffTable)
{
    // With radius 10 and softness 50 the level is full at distance 5, 83 at 7.5, still 3 on the
    // rim and 0 beyond it. At 7.5 it is well under half of 255, so the fall is not a straight
    // line.
    struct Case {
        double d, r;
        int soft, levels, want;
    } cases[] = {
        {11, 10, 50, 255, 0}, {5, 10, 50, 255, 255}, {10, 10, 50, 255, 3}, {0, 10, 0, 255, 255}, {7.5, 10, 50, 255, 83},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brushFalloff(c.d, c.r, c.soft, c.levels), c.want) << c.d;
}

} // namespace
