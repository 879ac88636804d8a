#include "engine/bitmap/DocumentTrees.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"

#include <cstring>
#include <vector>

#include "engine/tiles/Err.h"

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

TEST(DocumentTreesTest, StandardTree)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRootTree(640, 480));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count(), 2);
    FBitmap* data = (*r)[0];
    FBitmap* system = (*r)[1];
    EXPECT_STREQ(data->name.text(), "Data");
    EXPECT_EQ(data->visible, 1);
    EXPECT_STREQ(system->name.text(), "System");
    EXPECT_EQ(system->listed, 0);
    EXPECT_EQ(system->visible, 0);
    EXPECT_EQ(system->editable, 0);
    ASSERT_EQ(system->count(), 1);
    EXPECT_STREQ((*system)[0]->name.text(), "Select");
    EXPECT_EQ(r->root, r.get());
    EXPECT_EQ(data->root, r.get());
    EXPECT_EQ(r->selectionMode, 16);
    EXPECT_EQ(r->storedColour.blue.fill, 0x00FF);
    EXPECT_EQ(r->storedLevel.fill, 0x8000);
    EXPECT_EQ(r->memorySize(), 2664);
    std::unique_ptr<FBitmap> e(r->createEmpty(3, 4, 1));
    EXPECT_EQ(e->type(), FBitmap::TypeGroup);
}

TEST(DocumentTreesTest, OneLayerTree)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentTree(50, 40, true, 16));
    ASSERT_NE(r, nullptr);
    FBitmap* data = (*r)[0];
    ASSERT_EQ(data->count(), 1);
    FBitmap* layer = (*data)[0];
    EXPECT_EQ(layer->type(), FBitmap::TypeRGB);
    EXPECT_EQ(layer->channel(0)->type(), FBitmap::Type16Bit);
    ASSERT_NE(layer->mask, nullptr);
    EXPECT_EQ(layer->mask->type(), FBitmap::Type16Bit);
    EXPECT_EQ(layer->mask->valueAt(Point(1, 1)), 0);
}

TEST(DocumentTreesTest, LayeredTreeNames)
{
    std::unique_ptr<FBitmapRoot> r(newLayeredDocumentTree(640, 480));
    ASSERT_NE(r, nullptr);
    FBitmap* data = (*r)[0];
    ASSERT_EQ(data->count(), 6);
    const uint8_t names[6][6] = {{0x94, 0x77, 0x8C, 0x69, 0},       {0x8E, 0xCA, 0x90, 0x5E, 0},
                                 {0xCC, 0xDA, 0xB0, 0xD1, 0},       {0xCD, 0xDF, 0xDD, 0},
                                 {0x95, 0xB6, 0x8E, 0x9A, 0x31, 0}, {0x95, 0xB6, 0x8E, 0x9A, 0x32, 0}};
    for (int i = 0; i < 6; ++i) {
        FBitmap* layer = (*data)[i];
        const size_t n = std::strlen(reinterpret_cast<const char*>(names[i])) + 1;
        ASSERT_EQ(static_cast<size_t>(layer->name.length()), n);
        EXPECT_EQ(std::memcmp(layer->name.text(), names[i], n), 0) << i;
        EXPECT_NE(layer->mask, nullptr);
        EXPECT_EQ(layer->secondary != nullptr, i < 2);
        EXPECT_EQ(layer->channel(0)->type(), FBitmap::Type8Bit);
    }
}

TEST(DocumentTreesTest, SavedSelectionSlots)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRootTree(64, 64));
    EXPECT_EQ(r->appendChannelSlot(), 0);
    EXPECT_EQ(r->appendChannelSlot(), 1);
    FBitmap* a = FBitmap::createNBit(64, 64, 1, 8, nullptr);
    r->setChannelSlot(1, a);
    EXPECT_EQ(r->insertChannelSlot(-1), 2);
    EXPECT_EQ(r->insertChannelSlot(0), 0);
    EXPECT_EQ(r->channel(2), a);
    EXPECT_EQ(r->insertChannelSlot(9), -1);   // past the end: refused
    EXPECT_EQ(r->channel(9), nullptr);
    EXPECT_EQ(r->channel(-1), nullptr);
    r->setChannelSlot(9, a);
    r->removeChannelSlot(-3);
    EXPECT_EQ(r->channelCount(), 4);
    EXPECT_EQ(a->isChannel, 1);
    EXPECT_EQ(a->parent, r.get());
    r->removeChannelSlot(2);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(a->isChannel, 0);
    delete a;
}

TEST(DocumentTreesTest, RootRoundTripsInBothFormats)
{
    std::unique_ptr<FBitmapRoot> r(newLayeredDocumentTree(100, 80));
    r->selectionIndex = 3;
    r->selectionMode = 5;
    r->storedLevel.fillValue(0x1111);
    r->appendChannelSlot();
    r->appendChannelSlot();
    FBitmap* sel = FBitmap::createNBit(100, 80, 1, 8, nullptr);
    sel->setValueAt(Point(4, 4), 0xFFFF, false);
    r->setChannelSlot(1, sel);
    for (int format : {0, 1}) {
        BuffArc out;
        r->writeDocument(out, nullptr, nullptr, -1, 0x10000, format);
        MemArc in(out.data, out.size);
        std::unique_ptr<FBitmap> back(FBitmap::readDocument(in, false, nullptr, nullptr, nullptr, 0x10000, 1));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->type(), FBitmap::TypeRoot);
        FBitmapRoot* b = static_cast<FBitmapRoot*>(back.get());
        EXPECT_EQ(b->selectionIndex, 3);
        EXPECT_EQ(b->selectionMode, 5);
        EXPECT_EQ(b->storedLevel.fill, 0x1111);
        EXPECT_EQ(b->storedColour.blue.fill, 0x00FF);
        ASSERT_EQ(b->channelCount(), 2);
        EXPECT_EQ(b->channel(0), nullptr);
        ASSERT_NE(b->channel(1), nullptr);
        EXPECT_EQ(b->channel(1)->valueAt(Point(4, 4)), 0xFFFF);
        EXPECT_EQ(b->channel(1)->isChannel, 1);
        EXPECT_EQ(b->count(), 2);
        EXPECT_EQ((*(*b)[0]).count(), 6);
        BuffArc again;
        back->writeDocument(again, nullptr, nullptr, -1, 0x10000, format);
        ASSERT_EQ(again.size, out.size);
        EXPECT_EQ(std::memcmp(again.data, out.data, static_cast<size_t>(out.size)), 0);
    }
}

TEST(DocumentTreesTest, PathsWithoutAReaderAreRefused)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRootTree(10, 10));
    BuffArc out;
    out.mode = 1;
    r->writeData(out, nullptr);
    // The path list: marker, count 1, active 0, then a record nobody reads.
    std::vector<uint8_t> b(out.data, out.data + out.size);
    const size_t at = b.size() - 8 - 8;   // count and active index
    b[at] = 1;
    MemArc in(b.data(), static_cast<int32_t>(b.size()));
    in.mode = 1;
    FBitmapRoot fresh(10, 10, 1);
    EXPECT_THROW(fresh.readData(in), Err);
}

} // namespace
} // namespace QV
