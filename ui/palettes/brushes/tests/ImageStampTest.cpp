/*
 * Checks how a layer's selection is turned into a brush stamp. Each test builds a document with
 * makeDoc, passes the raw layer pointer to imageStampFromSelection and inspects the entry that
 * comes back. The layer's values come from shade(), so the expected stamp can be computed for each
 * pixel instead of being stored. The document must outlive the call, because the layer is reached
 * through a plain pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "ui/palettes/brushes/ImageStamp.h"

namespace image_stamp_test {

using QV::FBitmap;
using QV::Point;

struct Doc {
    std::unique_ptr<QV::FBitmapRoot> root;
    FBitmap* layer = nullptr;
};

uint16_t shade(int x, int y)
{
    return static_cast<uint16_t>((x * 2531 + y * 977) & 0xFFFF);
}

// A root with one 16-bit layer painted with shade() and, when w > 0, a
// rectangular selection of w x h at (l, t).
Doc makeDoc(int width, int height, int l, int t, int w, int h)
{
    Doc d;
    d.root.reset(QV::newDocumentRoot(width, height));
    d.layer = FBitmap::createNBit(width, height, 1, 16, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            d.layer->setValueAt(Point(x, y), shade(x, y), false);
    d.root->addChild(d.layer, false);
    // The mask is added to the root even when w or h is 0. The loops then set no pixel, and that
    // is how the second test gets its document without a selection.
    FBitmap* s = FBitmap::createNBit(width, height, 1, 8, nullptr);
    for (int y = t; y < t + h; ++y)
        for (int x = l; x < l + w; ++x)
            s->setValueAt(Point(x, y), 0xFFFF, false);
    const int i = d.root->appendChannelSlot();
    d.root->setChannelSlot(i, s);
    return d;
}

TEST(ImageStamp, SelectionBecomesAnInvertedCentredSquare)
{
    struct Case {
        int l, t, w, h;
    } cases[] = {{10, 5, 40, 20}, {3, 2, 7, 30}, {0, 0, 90, 70}, {20, 20, 1, 1}};
    for (const Case& c : cases) {
        Doc d = makeDoc(100, 80, c.l, c.t, c.w, c.h);
        std::unique_ptr<CBrushStatBitmap> entry = brushes::imageStampFromSelection(d.layer);
        ASSERT_NE(entry, nullptr);
        const int n = std::max(c.w, c.h);
        EXPECT_EQ(entry->kind, CBrushStat::KindBitmap);
        EXPECT_EQ(entry->diameter, static_cast<float>(n));
        EXPECT_EQ(entry->density, 100);
        EXPECT_EQ(entry->aspect, 100);
        EXPECT_EQ(entry->angle, 0);
        EXPECT_EQ(entry->selected, 0);
        ASSERT_NE(entry->stamp, nullptr);
        ASSERT_EQ(entry->stamp->width, n);
        ASSERT_EQ(entry->stamp->height, n);
        // Integer halving puts the odd pixel to the right or below: 7 x 30 gives n = 30 and ox =
        // 23 / 2 = 11, leaving 12 empty columns on the right. For 40 x 20, oy is 10, so rows 0 to
        // 9 and 30 to 39 must be 0.
        const int ox = (n - c.w) / 2, oy = (n - c.h) / 2;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const bool inside = x >= ox && x < ox + c.w && y >= oy && y < oy + c.h;
                const uint16_t want = inside ? static_cast<uint16_t>(0xFFFF - shade(c.l + x - ox, c.t + y - oy)) : 0;
                ASSERT_EQ(entry->stamp->valueAt(Point(x, y)), want) << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(ImageStamp, NoSelectionOrTooLargeGivesNothing)
{
    Doc none = makeDoc(40, 30, 0, 0, 0, 0);
    EXPECT_EQ(brushes::imageStampFromSelection(none.layer), nullptr);
    EXPECT_EQ(brushes::imageStampFromSelection(nullptr), nullptr);
    // The limit is on the longer side and is inclusive: 2049 is refused and 2048 accepted. The
    // document is 2100 wide so that both selections fit.
    Doc wide = makeDoc(2100, 4, 0, 0, 2049, 2);
    EXPECT_EQ(brushes::imageStampFromSelection(wide.layer), nullptr);
    Doc limit = makeDoc(2100, 4, 0, 0, 2048, 2);
    std::unique_ptr<CBrushStatBitmap> entry = brushes::imageStampFromSelection(limit.layer);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->stamp->width, 2048);
}

} // namespace image_stamp_test
