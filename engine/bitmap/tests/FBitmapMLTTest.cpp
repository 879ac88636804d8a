/*
 * Tests nodes that keep their pixels in separate channel planes: the general node with freely
 * added slots and the RGB node with three. A slot can be empty; a plane placed in one is marked as
 * a channel and points to the node as its parent, and removing the slot undoes this and returns
 * the plane to the caller. The tests also hold the nodes to refusing slot and tile numbers out of
 * range and to clipping copy rectangles.
 */
#include "engine/bitmap/FBitmapMLT.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

TEST(FBitmapMLTTest, CreateGivesThreeChannelsInOrder)
{
    // The channels and the mask share the depth asked for, here 8 bits.
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(70, 30, true, false, 8));
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->channelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        FBitmap* c = n->channel(i);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type(), FBitmap::Type8Bit);
        EXPECT_EQ(c->width, 70);
        EXPECT_EQ(c->isChannel, 1);
        EXPECT_EQ(c->parent, n.get());
        EXPECT_EQ(c->attributes.kind, ColorSpec::KindRGB);
    }
    EXPECT_EQ(n->channel(0)->attributes.colour, (Color16{0xFFFF, 0, 0, 0xFFFF}));
    EXPECT_EQ(n->channel(2)->attributes.colour, (Color16{0, 0, 0xFFFF, 0xFFFF}));
    ASSERT_NE(n->mask, nullptr);
    EXPECT_EQ(n->mask->type(), FBitmap::Type8Bit);
    EXPECT_EQ(n->mask->valueAt(Point(3, 3)), 0);
    EXPECT_EQ(n->secondary, nullptr);
    EXPECT_EQ(n->channels.currentIndex, 0);
}

TEST(FBitmapMLTTest, InvisibleChannelGivesAZeroBlockAndValue)
{
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(64, 64, false, false, 16));
    n->fill(ChannelValues(Color16{0x1111, 0x2222, 0x3333, 0}), false);
    // A hidden channel keeps its slot and reads as 0. Dropping it would shift 0x3333 to index 1.
    n->channel(1)->setVisible(false);
    PixBlkList list;
    n->getBlocks(list, Point(0, 0));
    ASSERT_EQ(list.length(), 3);
    EXPECT_EQ(list.at(0).fill, 0x1111);
    EXPECT_EQ(list.at(1).fill, 0);
    EXPECT_EQ(list.at(2).fill, 0x3333);
    // One value per slot, so that the values go back where they came from.
    ChannelValues v;
    n->valuesAt(Point(1, 1), v);
    ASSERT_EQ(v.count(), 3);
    EXPECT_EQ(*v.at(0), 0x1111);
    EXPECT_EQ(*v.at(1), 0);
    EXPECT_EQ(*v.at(2), 0x3333);
    n->valuesAt(Point(100, 1), v);
    EXPECT_EQ(*v.at(2), 0);
}

TEST(FBitmapMLTTest, SlotIndexesAreChecked)
{
    FBitmapMLT m(10, 10, 1);
    EXPECT_EQ(m.channels.currentIndex, 1);
    EXPECT_EQ(m.appendChannelSlot(), 0);
    // -1 appends. 5 lies past the end of the two slots, so the next call answers -1 and the count
    // stays.
    EXPECT_EQ(m.insertChannelSlot(-1), 1);
    EXPECT_EQ(m.insertChannelSlot(5), -1);
    EXPECT_EQ(m.channelCount(), 2);
    EXPECT_EQ(m.channel(2), nullptr);
    EXPECT_EQ(m.channel(-1), nullptr);
    FBitmap* c = FBitmap::createNBit(10, 10, 1, 8, nullptr);
    // A refused plane still belongs to the caller, which is why c can be placed again below.
    m.setChannelSlot(7, c);   // refused: nothing changes
    EXPECT_EQ(m.channel(0), nullptr);
    m.removeChannelSlot(9);
    EXPECT_EQ(m.channelCount(), 2);
    FBitmapMLT::setChannel(&m, 1, c, true);
    EXPECT_EQ(m.channel(1), c);
    // Removing the slot clears the channel marks and the parent but does not free the plane.
    m.removeChannelSlot(1);
    EXPECT_EQ(m.channelCount(), 1);
    EXPECT_EQ(c->isChannel, 0);
    EXPECT_EQ(c->maskNotOwned, 0);
    EXPECT_EQ(c->parent, nullptr);
    delete c;   // handed back to the caller
}

// A slot marks its channel's mask as someone else's, so a mask the node
// owned is freed on the way in rather than lost (LeakSanitizer watches).
TEST(FBitmapMLTTest, AChannelGivesUpItsOwnMask)
{
    FBitmapMLT m(10, 10, 1);
    m.appendChannelSlot();
    FBitmap* c = FBitmap::createNBit(10, 10, 1, 8, nullptr);
    // The mask must exist before the slot is set, as it is setChannelSlot that gets rid of it.
    c->resetMask(0xFFFF, 8);
    ASSERT_NE(c->mask, nullptr);
    m.setChannelSlot(0, c);
    EXPECT_EQ(c->mask, nullptr);
    EXPECT_EQ(c->maskNotOwned, 1);

    // An RGB copy of a node whose channels carry masks leaks nothing either.
    std::unique_ptr<FBitmapRGB> rgb(FBitmapRGB::create(20, 20, false, false, 8));
    ASSERT_NE(rgb, nullptr);
    std::unique_ptr<FBitmap> copy(rgb->createEmpty(20, 20, 1));
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->channel(i)->mask, nullptr);
}

TEST(FBitmapMLTTest, EmptySlotsPairOnlyWithEmptySlots)
{
    FBitmapMLT a(10, 10, 1), b(10, 10, 1);
    a.appendChannelSlot();
    b.appendChannelSlot();
    EXPECT_TRUE(a.isCompatible(&b));
    FBitmapMLT::setChannel(&b, 0, FBitmap::createNBit(10, 10, 1, 8, nullptr), false);
    EXPECT_FALSE(a.isCompatible(&b));
    EXPECT_FALSE(b.isCompatible(&a));
    // With one side empty there is nothing to pair, so these calls must neither follow a null
    // channel nor drop the one b has.
    a.swapContent(&b, false);   // the empty pair is skipped
    a.copyContent(&b);
    b.copyContent(&a);
    EXPECT_NE(b.channel(0), nullptr);
}

TEST(FBitmapMLTTest, TileCopiesStayInsideTheChannels)
{
    // Width a multiple of 256: tile column width / 64 is past the last group.
    std::unique_ptr<FBitmapRGB> a(FBitmapRGB::create(256, 64, false, false, 8));
    std::unique_ptr<FBitmapRGB> b(FBitmapRGB::create(256, 64, false, false, 8));
    b->fill(ChannelValues(Color16{0x4040, 0x4040, 0x4040, 0}), false);
    // The first two numbers name the tile written, the next two the tile read. 256 / 64 = 4
    // columns, numbered 0 to 3, so columns 4 and -1 are out of range and must change nothing.
    a->copyTile(4, 0, 0, 0, b.get());
    a->copyTile(0, 0, 4, 0, b.get());
    a->swapTile(4, 1, b.get());
    a->swapTile(-1, 0, b.get());
    EXPECT_EQ(a->channel(0)->valueAt(Point(0, 0)), 0);
    a->copyTile(3, 0, 0, 0, b.get());
    EXPECT_EQ(a->channel(0)->valueAt(Point(200, 0)), 0x4040);
}

TEST(FBitmapMLTTest, CreateEmptySizes)
{
    FBitmapMLT m(10, 10, 1);
    m.appendChannelSlot();
    FBitmapMLT::setChannel(&m, 0, FBitmap::createNBit(10, 10, 1, 8, nullptr), false);
    std::unique_ptr<FBitmap> e(m.createEmpty(20, 20, 1));
    // The general node keeps its channel at 10 pixels although 20 are asked for; the RGB node
    // below makes its channels in the requested size.
    EXPECT_EQ(e->channel(0)->width, 10);
    std::unique_ptr<FBitmapRGB> rgb(FBitmapRGB::create(10, 10, true, false, 16));
    std::unique_ptr<FBitmap> f(rgb->createEmpty(20, 30, 1));
    EXPECT_EQ(f->channel(2)->width, 20);
    EXPECT_EQ(f->channel(2)->height, 30);
    EXPECT_EQ(f->channel(2)->type(), FBitmap::Type16Bit);
}

TEST(FBitmapMLTTest, CloneAsAndChannelDescriptors)
{
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(10, 10, true, false, 8));
    std::unique_ptr<FBitmap> c(n->cloneAs(20, 30, 1, true));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type(), FBitmap::TypeRGB);
    ASSERT_NE(c->mask, nullptr);
    EXPECT_EQ(c->mask->width, 20);
    const ColorSpecList& d = c->getChannels();
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(c->composeDirty, 0);
}

TEST(FBitmapMLTTest, CopyRectanglesAreClipped)
{
    std::unique_ptr<FBitmap> p(FBitmap::createNBit(100, 50, 1, 8, nullptr));
    Point at(-10, 45), buf(0, 0);
    int w = 40, h = 20;
    // at, buf, w and h are changed in place. Ten pixels fall off the left, so at.x becomes 0,
    // buf.x 10 and w 30; then the buffer's 25 - 10 = 15 limits w. In y, 50 - 45 = 5 rows remain.
    ASSERT_TRUE(p->clipCopyRect(at, buf, 25, 100, w, h));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(buf.x, 10);
    EXPECT_EQ(w, 15);   // the buffer's width ends it
    EXPECT_EQ(at.y, 45);
    EXPECT_EQ(h, 5);
    Point far(200, 0), b2(0, 0);
    int w2 = 10, h2 = 10;
    EXPECT_FALSE(p->clipCopyRect(far, b2, 10, 10, w2, h2));
    // Six pixels from -5 reach pixel 0; five end at -1 and miss.
    EXPECT_TRUE(p->touchesRect(Point(-5, -5), 6, 6));
    EXPECT_FALSE(p->touchesRect(Point(-5, -5), 5, 6));
}

TEST(FBitmapMLTTest, ClassDataIsTheEndMarkerTwice)
{
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(4, 4, false, false, 8));
    BuffArc ar;
    ar.mode = 0;
    n->writeData(ar, nullptr);
    ASSERT_EQ(ar.size, 8);
    EXPECT_EQ(loadLE32(ar.data), 99999999u);
    // In mode 1 the size doubles to 16, and the data opens with 99999998 and a zero word.
    BuffArc ext;
    ext.mode = 1;
    n->writeData(ext, nullptr);
    ASSERT_EQ(ext.size, 16);
    EXPECT_EQ(loadLE32(ext.data), 99999998u);
    EXPECT_EQ(loadLE32(ext.data + 4), 0u);
}

} // namespace
} // namespace QV
