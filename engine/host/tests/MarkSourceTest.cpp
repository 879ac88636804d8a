/*
 * Checks the marks and overlay masks that a Resampler takes from a real document tree. Each test
 * builds a 256 x 256 tree, hangs channels, a float or an overlay into it, and asks for 64 x 64
 * tiles by their origin in the target. Pixels are read relative to the tile, so an expected
 * position is the document coordinate times the scale, less the tile's origin. The output block is
 * reused between requests, so an empty answer has to replace what the last one left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/MarkSource.h"
#include "engine/host/Resampler.h"

namespace QV {
namespace {

// A 16-bit channel full inside [l, r] x [t, b].
FBitmap* channel(int w, int h, int l, int t, int r, int b)
{
    FBitmap* c = FBitmap::createNBit(w, h, 1, 16, nullptr);
    // Both ends are included: 10 to 40 marks 31 columns, and 40 is the right edge of the outline.
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
            c->setValueAt(Point(x, y), 0xFFFF, false);
    return c;
}

struct Document {
    std::unique_ptr<FBitmapRoot> root{newDocumentRootTree(256, 256)};
    void addChannel(FBitmap* c)
    {
        const int at = root->appendChannelSlot();
        root->setChannelSlot(at, c);
    }
};

bool bit(const PixBlk1& b, int x, int y) { return b.getPixel(x, y) != 0; }

TEST(MarkSources, ChannelMarksAreOutlinesAtEveryZoom)
{
    Document doc;
    doc.addChannel(channel(256, 256, 10, 10, 40, 40));
    PixBlk1 out;
    Resampler one(doc.root.get(), 1, 1, false, false, true);
    // The last argument picks the list the marks come from: false for the channels, true for the
    // floats.
    ASSERT_TRUE(one.resampleMaskBits(Point(0, 0), out, false));
    EXPECT_TRUE(bit(out, 10, 10));
    EXPECT_TRUE(bit(out, 40, 25));
    EXPECT_FALSE(bit(out, 25, 25));
    EXPECT_FALSE(bit(out, 5, 5));
    one.resampleMaskBits(Point(128, 128), out, false);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.value, 0);
    // Magnified, the outline is drawn at the target resolution.
    Resampler two(doc.root.get(), 2, 2, false, false, true);
    ASSERT_TRUE(two.resampleMaskBits(Point(0, 0), out, false));
    // Source column 10 becomes target columns 20 and 21. The outline is one target pixel wide, so
    // 20 is marked, 21 is already inside, and 19 still maps to the unmarked column 9.
    EXPECT_TRUE(bit(out, 20, 20));
    EXPECT_TRUE(bit(out, 20, 50));
    EXPECT_FALSE(bit(out, 21, 50));
    EXPECT_FALSE(bit(out, 50, 50));
    EXPECT_FALSE(bit(out, 19, 30));
}

TEST(MarkSources, SeparateChannelsShowAtReductionsButNotMagnified)
{
    Document doc;
    doc.addChannel(channel(256, 256, 10, 10, 40, 40));
    doc.addChannel(channel(256, 256, 100, 20, 150, 60));
    PixBlk1 out;
    Resampler one(doc.root.get(), 1, 1, false, false, true);
    ASSERT_TRUE(one.resampleMaskBits(Point(64, 0), out, false));
    EXPECT_TRUE(bit(out, 100 - 64, 20));
    ASSERT_TRUE(one.resampleMaskBits(Point(0, 0), out, false));
    EXPECT_TRUE(bit(out, 10, 10));
    Resampler half(doc.root.get(), 0.5, 0.5, false, false, true);
    ASSERT_TRUE(half.resampleMaskBits(Point(0, 0), out, false));
    EXPECT_TRUE(bit(out, 5, 5));
    // The second channel's corner (100,20) halved; the check above is the first channel's, so both
    // show in one tile.
    EXPECT_TRUE(bit(out, 50, 10));
    // The product of two channels that do not meet is empty.
    Resampler two(doc.root.get(), 2, 2, false, false, true);
    for (int tx = 0; tx < two.tileCols(); ++tx)
        for (int ty = 0; ty < two.tileRows(); ++ty) {
            two.resampleMaskBits(Point(tx * 64, ty * 64), out, false);
            EXPECT_EQ(out.data, nullptr);
            EXPECT_EQ(out.value, 0);
        }
}

TEST(MarkSources, FloatMarksAreTheActiveNodesOutlines)
{
    Document doc;
    FBitmap* layer = FBitmap::createNBit(256, 256, 1, 16, nullptr);
    doc.root->addChild(layer, false);
    FBitmap* f = channel(40, 30, 0, 0, 39, 29);
    f->setOffset(Point(20, 10));
    f->resetMask(0xFFFF, 8);
    f->rootListed = 1;
    layer->addChild(f, false);
    // Guards the rest of the test: the float must have reached the root's list, or there would be
    // no outline to compare.
    ASSERT_GT(doc.root->activeNodes.count(), 0);
    PixBlk1 out, want;
    Resampler one(doc.root.get(), 1, 1, false, false, true);
    ASSERT_TRUE(one.resampleMaskBits(Point(0, 0), out, true));
    doc.root->activeOutlineBlock(want, Point(0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(bit(out, x, y), bit(want, x, y)) << x << "," << y;
    EXPECT_TRUE(bit(out, 20, 10));
    EXPECT_FALSE(bit(out, 30, 20));
    // The float covers (20,10) to (59,39), far short of this tile.
    EXPECT_FALSE(one.resampleMaskBits(Point(192, 192), out, true));
    // Magnified: the outline of the floats' coverage at the target size.
    Resampler three(doc.root.get(), 3, 3, false, false, true);
    ASSERT_TRUE(three.resampleMaskBits(Point(0, 0), out, true));
    // The corner (20,10) times 3. One pixel further in is inside the outline, and target column 59
    // maps to source column 19, outside the float.
    EXPECT_TRUE(bit(out, 60, 30));
    EXPECT_FALSE(bit(out, 61, 31));
    EXPECT_FALSE(bit(out, 59, 30));
    // Channels are another list.
    EXPECT_FALSE(one.resampleMaskBits(Point(0, 0), out, false) && (out.data || out.value));
}

TEST(MarkSources, OverlayMasksFollowTheirOffset)
{
    Document doc;
    FBitmap* layer = FBitmap::createNBit(256, 256, 1, 16, nullptr);
    doc.root->addChild(layer, false);
    FBitmap* overlay = channel(64, 64, 0, 0, 0, 63);   // its first column
    overlay->setValueAt(Point(5, 5), 0x8000, false);
    // Shifts overlay pixel (x, y) to document (x + 10, y), so the value at (5,5) is expected in
    // row 5, column 15.
    overlay->offset = Point(10, 0);
    layer->setWorkBitmap(overlay);
    ASSERT_GT(doc.root->workBitmaps.count(), 0);
    PixBlk16 out;
    Resampler one(doc.root.get(), 1, 1, false, false, true);
    one.resampleOverlayMask(Point(0, 0), out);
    ASSERT_TRUE(out.hasBlock());
    EXPECT_EQ(out.data()[0 * 64 + 10], 0xFFFF);
    EXPECT_EQ(out.data()[0 * 64 + 9], 0);
    EXPECT_EQ(out.data()[5 * 64 + 15], 0x8000);
    // The tile the overlay's last column reaches.
    one.resampleOverlayMask(Point(64, 0), out);
    // The overlay spans document columns 10 to 73, so this tile sees its columns 54 to 63, which
    // hold 0. A block of zeros and a uniform 0 are both accepted.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(out.hasBlock() ? out.data()[i] : out.fill, 0) << i;
    overlay->visible = 0;
    one.resampleOverlayMask(Point(0, 0), out);
    EXPECT_EQ(out.fill, 0);
    EXPECT_TRUE(out.isUniform());
}

} // namespace
} // namespace QV
