#include "engine/bitmap/DocumentTrees.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"

namespace QV {
namespace {

TEST(DocumentTreesTest, NewFolderIsBoundless)
{
    std::unique_ptr<FBitmapGroup> g(newFBitmapGroup(640, 480));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->boundless, 1);
    EXPECT_EQ(g->creationFlag, 1);
    std::unique_ptr<FBitmap> e(g->createEmpty(5, 5, 0));
    EXPECT_EQ(e->boundless, 1);
    EXPECT_EQ(e->type(), FBitmap::TypeGroup);
}

TEST(DocumentTreesTest, Depths)
{
    std::unique_ptr<FBitmapGroup> g(newFBitmapGroup(10, 10));
    EXPECT_EQ(maxChannelDepth(g.get()), -1);
    g->addChild(FBitmap::createNBit(10, 10, 1, 16, nullptr), false);
    EXPECT_EQ(maxChannelDepth(g.get()), -1);
    FBitmapGroup* inner = newFBitmapGroup(10, 10);
    inner->addChild(FBitmapRGB::create(10, 10, false, false, 16), false);
    g->addChild(inner, false);
    g->addChild(FBitmapRGB::create(10, 10, false, false, 8), false);
    EXPECT_EQ(maxChannelDepth(g.get()), 16);
    EXPECT_EQ(channelDepthOf((*inner)[0]), 16);
    EXPECT_EQ(channelDepthOf((*g)[2]), 8);
    EXPECT_EQ(channelDepthOf(g.get()), 8);
}

TEST(DocumentTreesTest, ResetAtDepth)
{
    EXPECT_EQ(resetMaskAtDepth(nullptr, 0), 0);
    std::unique_ptr<FBitmapRGB> n(FBitmapRGB::create(10, 10, false, false, 16));
    EXPECT_EQ(resetMaskAtDepth(n.get(), 0x1234), 1);
    ASSERT_NE(n->mask, nullptr);
    EXPECT_EQ(n->mask->type(), FBitmap::Type16Bit);
    EXPECT_EQ(n->mask->valueAt(Point(2, 2)), 0x1234);
    EXPECT_EQ(resetSecondaryAtDepth(n.get(), 0xFFFF), 1);
    ASSERT_NE(n->secondary, nullptr);
    EXPECT_EQ(n->secondary->type(), FBitmap::Type16Bit);
}

TEST(DocumentTreesTest, AttributesOfACopy)
{
    std::unique_ptr<FBitmapGroup> a(newFBitmapGroup(10, 10));
    std::unique_ptr<FBitmapGroup> b(newFBitmapGroup(10, 10));
    a->setName("\x95\xB6\x8E\x9A\x31");   // 文字1
    a->setOpacity(0x4000);
    a->setBlendMode(4);
    a->setVisibleAll(false);
    copyNodeAttributes(b.get(), a.get());
    ASSERT_STREQ(b->name.text(), "\x95\xB6\x8E\x9A\x31");
    EXPECT_EQ(b->opacity, 0x4000);
    EXPECT_EQ(b->blendMode, 4);
    EXPECT_EQ(b->listed, 0);
    copyNodeAttributes(b.get(), nullptr);
}

} // namespace
} // namespace QV
