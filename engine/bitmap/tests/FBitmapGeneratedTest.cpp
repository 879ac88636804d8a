// Solid colour, texture and gradient nodes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

TEST(FBitmapGeneratedTest, SolidColour)
{
    FBitmapSimpleColor s(0x1234);
    EXPECT_TRUE(s.boundless);
    PixBlk16 b;
    // Far off and negative positions give the same value, since the node has no bounds.
    s.getBlock(b, Point(640, -64));
    EXPECT_TRUE(b.isUniform());
    EXPECT_EQ(b.fill, 0x1234);
    EXPECT_EQ(s.valueAt(Point(-5, 99999)), 0x1234);
    PixBlkList l;
    s.getBlocks(l, Point(0, 0));
    ASSERT_EQ(l.length(), 1);
    // Without values the colour reads as 0 and getBlocks shrinks the list to nothing, so a caller
    // cannot count on one block.
    s.values.clear();
    EXPECT_EQ(s.valueAt(Point(0, 0)), 0);
    s.getBlocks(l, Point(0, 0));
    EXPECT_EQ(l.length(), 0);
    std::unique_ptr<FBitmap> e(s.createEmpty(5, 5, 1));
    EXPECT_FALSE(e->boundless);
    FBitmapSimpleColor c(Color16{1, 2, 3, 4});
    EXPECT_EQ(c.channels.count(), 3);
    BuffArc ar;
    c.writeData(ar, nullptr);
    EXPECT_EQ(ar.size, 4 + 6 + 4 + 4 + 4);
}

// A texture at (0, 0) over a 100 x 30 pattern at (-5, -7).
std::unique_ptr<FBitmapTexture> texture()
{
    auto t = std::make_unique<FBitmapTexture>();
    FBitmap* p = FBitmap::createNBit(100, 30, 1, 16, nullptr);
    // Each pixel encodes its own position: 7005 means column 5, row 7. The largest value, 99 +
    // 29000, fits 16 bits.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            p->setValueAt(Point(x, y), static_cast<uint16_t>(x + 1000 * y), false);
    p->setOffset(Point(-5, -7));
    FBitmapMLT::setChannel(t.get(), 0, p, true);
    return t;
}

// x and y count within the block, 0 to 63. A uniform block has no data, so its fill answers.
uint16_t sample(const PixBlk16& b, int x, int y) { return b.hasBlock() ? b.data()[y * 64 + x] : b.fill; }

TEST(FBitmapGeneratedTest, TextureRepeatsItsPattern)
{
    auto t = texture();
    PixBlkList l;
    t->getBlocks(l, Point(0, 0));
    ASSERT_EQ(l.length(), 1);
    EXPECT_EQ(sample(l.at(0), 0, 0), 5 + 1000 * 7);
    t->getBlocks(l, Point(64, 0));
    // Column 95 + 5 = 100 wraps to 0, while row 0 + 7 stays 7.
    EXPECT_EQ(sample(l.at(0), 95 - 64, 0), 0 + 1000 * 7);
    EXPECT_EQ(sample(l.at(0), 0, 23), 69 + 1000 * 0);   // the next period down
    t->getBlocks(l, Point(-64, -64));
    // This is position (-1, -1), which gives column 4 and row 6; negative positions follow the
    // same repeat.
    EXPECT_EQ(sample(l.at(0), 63, 63), 4 + 1000 * 6);
    PixBlk16 g;
    EXPECT_TRUE(t->generateBlock(g, Point(0, 0)));
    EXPECT_EQ(sample(g, 1, 0), 6 + 1000 * 7);
}

TEST(FBitmapGeneratedTest, TextureWithoutAreaIsNoPattern)
{
    FBitmapTexture t;
    PixBlkList l;
    // Two blocks go in so that a list left alone can be told from one that was cleared.
    l.fillEmpty(2);
    t.getBlocks(l, Point(0, 0));
    EXPECT_EQ(l.length(), 2);
    PixBlk16 b;
    EXPECT_FALSE(t.generateBlock(b, Point(0, 0)));
    // A width of 0 gives no period to repeat by, so it is treated like a missing pattern.
    FBitmapMLT::setChannel(&t, 0, FBitmap::createNBit(0, 10, 1, 8, nullptr), false);
    t.getBlocks(l, Point(0, 0));
    EXPECT_EQ(l.length(), 2);
    EXPECT_FALSE(t.generateBlock(b, Point(64, 0)));
}

TEST(FBitmapGeneratedTest, GradientFrame)
{
    FBitmapGrad g(10, 10, 1);
    EXPECT_EQ(g.channelCount(), 0);
    EXPECT_FALSE(g.isGenerated(Point(0, 0)));
    FBitmap* ramp = FBitmap::createNBit(256, 1, 1, 16, nullptr);
    // Slot 0 is accepted although the count was 0. Setting the ramp turns hasRamp on, and from
    // then on the tile counts as generated.
    g.setChannelSlot(0, ramp);
    EXPECT_EQ(g.channel(0), ramp);
    EXPECT_EQ(g.hasRamp, 1);
    EXPECT_EQ(ramp->isChannel, 1);
    EXPECT_TRUE(g.isGenerated(Point(0, 0)));
    g.shape = 2;
    g.rampMode = 1;
    BuffArc ar;
    g.writeData(ar, nullptr);
    ASSERT_EQ(ar.size, 12);
    EXPECT_EQ(loadLE32(ar.data), 2u);
    EXPECT_EQ(loadLE32(ar.data + 4), 1u);
}

} // namespace
} // namespace QV
