/*
 * Checks three things about layers: collecting the listed ones of a tree into a flat root, fitting
 * a picture's size into a pane, and turning a dropped layer into a copy or a new document. The
 * helpers plane and rgb fill layers with values that depend on position and seed, so a shifted,
 * swapped or wrong layer is noticed when expectSamePixels compares it with its source.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "ui/palettes/pens/LayerCollect.h"

namespace layer_collect_test {

using QV::FBitmap;
using QV::Point;

// The value is the seed plus 1009 per column and 211 per row, cut to 16 bits: seed 2 gives 1222 at
// (1, 1). The caller takes over the new layer.
FBitmap* plane(int w, int h, int depth, uint16_t seed)
{
    FBitmap* p = FBitmap::createNBit(w, h, 1, depth, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setValueAt(Point(x, y), static_cast<uint16_t>(seed + x * 1009 + y * 211), false);
    return p;
}

// Works like plane, with 7001 more for each channel so that exchanged channels differ.
QV::FBitmapRGB* rgb(int w, int h, int depth, uint16_t seed)
{
    QV::FBitmapRGB* n = QV::FBitmapRGB::create(w, h, true, false, depth);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n->channel(c)->setValueAt(Point(x, y), static_cast<uint16_t>(seed + c * 7001 + x * 1009 + y * 211),
                                          false);
    // The mask rises by column only: 0 in column 0, 3001 in column 1, wrapping past column 21.
    // Column 0 is therefore fully transparent, which the last test has to change.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n->mask->setValueAt(Point(x, y), static_cast<uint16_t>(x * 3001), false);
    return n;
}

// Type and size are compared before any pixel, so the loops stay inside both layers. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void expectSamePixels(FBitmap* a, FBitmap* b)
{
    ASSERT_EQ(a->type(), b->type());
    ASSERT_EQ(a->width, b->width);
    ASSERT_EQ(a->height, b->height);
    // A layer without channels is its own single plane, so the loop runs once on the layer itself.
    const int channels = a->channelCount();
    for (int c = 0; c < (channels > 0 ? channels : 1); ++c) {
        FBitmap* pa = channels > 0 ? a->channel(c) : a;
        FBitmap* pb = channels > 0 ? b->channel(c) : b;
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x)
                ASSERT_EQ(pa->valueAt(Point(x, y)), pb->valueAt(Point(x, y))) << c << " " << x << "," << y;
    }
    // Both layers must have a mask or both lack one before either mask is read.
    ASSERT_EQ(a->mask != nullptr, b->mask != nullptr);
    if (!a->mask)
        return;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            ASSERT_EQ(a->mask->valueAt(Point(x, y)), b->mask->valueAt(Point(x, y)));
}

TEST(LayerCollect, ListedColourLayersAreClonedInOrder)
{
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentRoot(30, 20));
    FBitmap* a = rgb(30, 20, 16, 1);
    tree->addChild(a, false);
    QV::FBitmapGroup* g = QV::newFBitmapGroup(30, 20);
    tree->addChild(g, false);
    FBitmap* b = plane(12, 9, 8, 2);
    g->addChild(b, false);
    // This plain colour sits in a listed group and is still missing from the expected pages.
    g->addChild(new QV::FBitmapSimpleColor(uint16_t{7}), false);
    // Unlisting the group also drops its child, although the child's own flag is untouched.
    QV::FBitmapGroup* hidden = QV::newFBitmapGroup(30, 20);
    hidden->listed = 0;
    hidden->addChild(plane(5, 5, 16, 3), false);
    tree->addChild(hidden, false);
    FBitmap* unlisted = plane(4, 4, 16, 4);
    unlisted->listed = 0;
    tree->addChild(unlisted, false);
    FBitmap* e = plane(30, 20, 16, 5);
    // Gives a single-channel layer a mask, so the comparison also covers masks outside RGB layers.
    e->resetMask(0x1234, 8);
    tree->addChild(e, false);

    std::unique_ptr<QV::FBitmapRoot> pages = pens::collectLayers(tree.get());
    ASSERT_NE(pages, nullptr);
    // The root takes the size of the tree, not that of its layers; the second page is only 12 by
    // 9.
    EXPECT_EQ(pages->width, 30);
    EXPECT_EQ(pages->height, 20);
    // The three are a, b out of its group, and e. The nesting is gone but the order of the tree
    // remains.
    ASSERT_EQ(pages->count(), 3);
    expectSamePixels((*pages)[0], a);
    expectSamePixels((*pages)[1], b);
    expectSamePixels((*pages)[2], e);
    EXPECT_NE((*pages)[0], a);   // copies, not the tree's nodes
}

TEST(LayerCollect, NothingListedGivesNoContent)
{
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentRoot(30, 20));
    QV::FBitmapGroup* hidden = QV::newFBitmapGroup(30, 20);
    hidden->listed = 0;
    hidden->addChild(rgb(30, 20, 8, 1), false);
    tree->addChild(hidden, false);
    // Nothing to collect gives null rather than an empty root, just as a null tree does, so
    // callers have one case to test.
    EXPECT_EQ(pens::collectLayers(tree.get()), nullptr);
    EXPECT_EQ(pens::collectLayers(nullptr), nullptr);
}

TEST(LayerCollect, FitInPane)
{
    // The tighter side sets the scale, and a smaller picture is never enlarged. For 60 by 500 in
    // 50 by 100 the height decides: 100 / 500 is 0.2, which gives 12 by 100. 1000 by 1 would
    // shrink to a height of 0.1 and is held at 1.
    struct Case {
        int paneW, paneH, w, h;
        int outW, outH;
    } cases[] = {
        {100, 100, 400, 100, 100, 25}, {100, 100, 20, 20, 20, 20},  {100, 100, 100, 400, 25, 100},
        {100, 10, 400, 100, 40, 10},   {100, 100, 1000, 1, 100, 1}, {100, 100, 100, 100, 100, 100},
        {50, 100, 60, 500, 12, 100},   {100, 100, 1, 1000, 1, 100},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        pens::fitInPane(c.paneW, c.paneH, c.w, c.h, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.paneW << "x" << c.paneH;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.paneW << "x" << c.paneH;
    }
}

TEST(LayerCollect, DroppedCopyAndNewDocument)
{
    std::unique_ptr<FBitmap> layer(rgb(24, 10, 16, 9));
    layer->setOffset(Point(3, 4));
    std::unique_ptr<FBitmap> copy = pens::copyForDrop(layer.get());
    ASSERT_NE(copy, nullptr);
    expectSamePixels(copy.get(), layer.get());
    // A dropped copy keeps the layer's place, unlike the layer of a new document below.
    EXPECT_EQ(copy->offset, Point(3, 4));
    EXPECT_EQ(pens::copyForDrop(nullptr), nullptr);

    struct Case {
        int depth;
    } cases[] = {{16}, {8}};
    for (const Case& c : cases) {
        std::unique_ptr<FBitmap> src(rgb(24, 10, c.depth, 9));
        // An offset other than zero is needed to show that the new document moves its layer to (0,
        // 0).
        src->setOffset(Point(5, 5));
        // The copy is moved in, so the source layer stays with the test and can be used again.
        std::unique_ptr<QV::FBitmapRoot> doc = pens::documentFromCopy(pens::copyForDrop(src.get()));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->width, 24);
        EXPECT_EQ(doc->height, 10);
        // The root's first child is a container, and the new layer is the only child in it.
        FBitmap* data = (*doc)[0];
        ASSERT_EQ(data->count(), 1);
        FBitmap* made = (*data)[0];
        EXPECT_EQ(made->type(), FBitmap::TypeRGB);
        // The new layer keeps the depth of its source, so 8-bit layers are not widened.
        EXPECT_EQ(QV::channelDepthOf(made), c.depth);
        EXPECT_STREQ(made->name.text(), "新規ﾚｲﾔ");
        EXPECT_EQ(made->offset, Point(0, 0));
        // A fully opaque pixel of the source comes through unchanged.
        src->mask->setValueAt(Point(0, 2), 0xFFFF, false);
        // The document is made again because the first one was copied before the mask changed.
        // Only this opaque pixel is compared, so the test says nothing about colours under a
        // partial mask.
        std::unique_ptr<QV::FBitmapRoot> again = pens::documentFromCopy(pens::copyForDrop(src.get()));
        FBitmap* m2 = (*(*again)[0])[0];
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(m2->channel(ch)->valueAt(Point(0, 2)), src->channel(ch)->valueAt(Point(0, 2))) << c.depth;
    }
}

} // namespace layer_collect_test
