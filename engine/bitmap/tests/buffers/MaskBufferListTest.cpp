/*
 * Checks the list of sample buffers that carries a rectangle between bitmaps, with one buffer for
 * each channel. The first tests cover how the list stores and copies its entries, the later ones
 * send rectangles through it. readRectList takes the position in the node first and the position
 * in the buffer second; writeRectList takes the buffer position first, so in both the source comes
 * before the destination.
 */
#include "engine/bitmap/buffers/MaskBufferList.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ChannelValues.h"

namespace QV {
namespace {

TEST(MaskBufferList, EntriesBeyondFourGoToTheArray)
{
    MaskBufferList list(8, 4);
    for (int i = 0; i < 6; ++i)
        list.addUniform(list.width, list.height, static_cast<uint16_t>(i));
    ASSERT_EQ(list.length(), 6);
    EXPECT_EQ(list.inlineCount, 4);
    // The first four entries sit inside the list and the other two in the overflow array; at()
    // hides the split and keeps the order.
    EXPECT_EQ(list.overflow.count(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list.at(i).value, i);
    list.empty();
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.inlineEntries[0].data, nullptr);
}

TEST(MaskBufferList, CopySharesNoSamples)
{
    auto copy = [] {
        MaskBufferList list(3, 2);
        // Five entries make the copy cover both the inline entries and the overflow array.
        for (int i = 0; i < 5; ++i) {
            MaskBuffer& b = list.addUniform(3, 2, 1);
            b.expand();
            // In a buffer 3 wide, index 5 is 1 * 3 + 2, the sample read below as at(2, 1).
            b.data[5] = static_cast<uint16_t>(100 + i);
        }
        // If the copy shared samples with the local list, it would read freed memory once the
        // lambda has returned.
        return std::make_unique<MaskBufferList>(list);   // the source dies here
    }();
    ASSERT_EQ(copy->length(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(copy->at(i).at(2, 1), 100 + i);
}

// A rectangle read into a list and written back into another bitmap of
// each depth gives the same samples.
TEST(MaskBufferList, RectListsOfEachDepth)
{
    for (int depth : {1, 8, 16}) {
        std::unique_ptr<FBitmap> a(FBitmap::createNBit(300, 100, 1, depth, nullptr));
        std::unique_ptr<FBitmap> b(FBitmap::createNBit(300, 100, 1, depth, nullptr));
        // The marks cover x 250 to 269 and y 40 to 46, so they cross the tile edge at x = 256 and
        // lie within the rectangle read below. 0xFFFF survives storage at each of the three
        // depths.
        for (int x = 250; x < 270; ++x)
            a->setValueAt(Point(x, 40 + x % 7), 0xFFFF, false);
        MaskBufferList list;
        a->readRectList(Point(240, 30), Point(0, 0), 40, 30, list);
        ASSERT_EQ(list.length(), 1);
        EXPECT_EQ(list.at(0).width, 40);
        EXPECT_EQ(list.at(0).height, 30);
        b->writeRectList(Point(0, 0), Point(240, 30), 40, 30, list, false);
        for (int y = 30; y < 60; ++y)
            for (int x = 240; x < 280; ++x)
                ASSERT_EQ(b->valueAt(Point(x, y)), a->valueAt(Point(x, y))) << depth << ":" << x << "," << y;
        // An empty list writes nothing.
        MaskBufferList none;
        b->writeRectList(Point(0, 0), Point(0, 0), 10, 10, none, false);
        EXPECT_EQ(b->valueAt(Point(0, 0)), 0);
    }
}

TEST(MaskBufferList, ReadPlacedOffTheCornerStaysInsideTheBuffer)
{
    std::unique_ptr<FBitmap> a(FBitmap::createNBit(64, 64, 1, 16, nullptr));
    a->setValueAt(Point(1, 1), 0x4444, false);
    MaskBufferList list;
    // Node pixel (1, 1) lands at (1 + 5, 1 + 6) = (6, 7), so the buffer has to cover the offset as
    // well as the 4 x 4 rectangle.
    a->readRectList(Point(0, 0), Point(5, 6), 4, 4, list);
    ASSERT_EQ(list.length(), 1);
    EXPECT_EQ(list.at(0).at(6, 7), 0x4444);
}

TEST(MaskBufferList, RGBNodeReadsAndWritesEachChannel)
{
    std::unique_ptr<FBitmapRGB> src(FBitmapRGB::create(100, 80, false, false, 16));
    std::unique_ptr<FBitmapRGB> dst(FBitmapRGB::create(100, 80, false, false, 8));
    ASSERT_TRUE(src && dst);
    for (int c = 0; c < 3; ++c)
        src->channel(c)->setValueAt(Point(10 + c, 20), static_cast<uint16_t>(0x1100 * (c + 1)), false);
    src->channel(1)->visible = 0;
    MaskBufferList list(30, 30);
    // The rectangle starts left of the node: the buffers take it shifted.
    src->readRectList(Point(-5, 10), Point(0, 0), 30, 30, list);
    ASSERT_EQ(list.length(), 3);
    // Node x 10 lies 15 to the right of the rectangle's left edge at -5, and y 20 lies 10 below
    // its top at 10.
    EXPECT_EQ(list.at(0).at(15, 10), 0x1100);
    // The invisible channel still takes its place in the list, as zeros, so the later channels
    // keep their index.
    EXPECT_EQ(list.at(1).at(16, 10), 0);   // an invisible channel is not read
    EXPECT_EQ(list.at(2).at(17, 10), 0x3300);
    dst->channel(2)->editable = 0;
    dst->writeRectList(Point(0, 0), Point(-5, 10), 30, 30, list, true);
    // 0x1100 is stored as the byte 0x11, which reads back repeated as 0x1111.
    EXPECT_EQ(dst->channel(0)->valueAt(Point(10, 20)), 0x1111);   // 8-bit storage
    EXPECT_EQ(dst->channel(2)->valueAt(Point(12, 20)), 0);        // not editable
}

} // namespace
} // namespace QV
