/*
 * Builds whole document trees and checks their shape, their saved form and their copies. The
 * factories make a root with the Data and System folders, and richTree adds further node classes
 * under Data; trees are then written to a byte buffer, read back, or copied at the same or another
 * channel depth. documentOf serves as a snapshot: equal bytes before and after an operation show
 * that the source was left alone. expectSameTree walks two trees in step to compare what a copy
 * must share. Children, masks and channel slots are raw pointers handed to their parent node.
 */
#include "engine/bitmap/DocumentTrees.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/FBitmapTexture.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/MemArc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/tiles/Err.h"
#include "FailingAllocator.h"
#include "engine/bitmap/tests/TileSamples.h"

namespace QV {
namespace {

using Bytes = std::vector<uint8_t>;

// createEmpty on a folder gives another boundless folder even though it is asked for a 5 by 5
// size.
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
    // A plain single-plane node doesn't count, whatever its depth; the result leaves -1 only once
    // RGB layers are in the tree.
    EXPECT_EQ(maxChannelDepth(g.get()), -1);
    FBitmapGroup* inner = newFBitmapGroup(10, 10);
    inner->addChild(FBitmapRGB::create(10, 10, false, false, 16), false);
    g->addChild(inner, false);
    g->addChild(FBitmapRGB::create(10, 10, false, false, 8), false);
    // The search goes down into nested folders, so the 16-bit layer inside inner sets the maximum.
    // channelDepthOf on the outer folder gives 8 for the same tree, so the two can't be swapped.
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
    // The mask takes the depth of the layer's channels, so the 16-bit value 0x1234 is kept
    // exactly.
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
    // The final digit is written \x31 because a hex escape takes in all the hex digits that
    // follow: \x9A1 would be one number.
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

TEST(DocumentTreesTest, FolderSwapExchangesPlaceAndDropsOutlines)
{
    FBitmapGroup a(10, 20, 1), b(30, 40, 1);
    a.setOffset(Point(1, 2));
    a.outline = FBitmap::createNBit(10, 20, 1, 1, nullptr);
    b.outline = FBitmap::createNBit(30, 40, 1, 1, nullptr);
    // Size and offset change hands, but the outlines don't: each was made for its folder's old
    // size, and both folders end with none.
    a.swapContent(&b, true);
    EXPECT_EQ(a.width, 30);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(b.offset.x, 1);
    EXPECT_EQ(a.outline, nullptr);
    EXPECT_EQ(b.outline, nullptr);
}

TEST(DocumentTreesTest, OneLayerTree)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentTree(50, 40, true, 16));
    ASSERT_NE(r, nullptr);
    FBitmap* data = (*r)[0];
    ASSERT_EQ(data->count(), 1);
    FBitmap* layer = (*data)[0];
    EXPECT_EQ(layer->type(), FBitmap::TypeRGB);
    // The requested 16 bits reach both the colour channels and the mask, and the mask starts out
    // at 0.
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
        // length() counts the terminating zero, hence the + 1. Comparing bytes keeps the test
        // independent of the encoding of this source file.
        const size_t n = std::strlen(reinterpret_cast<const char*>(names[i])) + 1;
        ASSERT_EQ(static_cast<size_t>(layer->name.length()), n);
        EXPECT_EQ(std::memcmp(layer->name.text(), names[i], n), 0) << i;
        EXPECT_NE(layer->mask, nullptr);
        // Of the six layers the first two have a secondary node and the others none.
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
    // An index of -1 appends. The slots go from (empty, a) to (empty, a, empty), and inserting at
    // 0 then moves a from 1 to 2.
    EXPECT_EQ(r->insertChannelSlot(-1), 2);
    EXPECT_EQ(r->insertChannelSlot(0), 0);
    EXPECT_EQ(r->channel(2), a);
    EXPECT_EQ(r->insertChannelSlot(9), -1);   // past the end: refused
    EXPECT_EQ(r->channel(9), nullptr);
    EXPECT_EQ(r->channel(-1), nullptr);
    // Out of range indices are ignored by set and remove, so the count stays at 4 and a keeps its
    // place in slot 2.
    r->setChannelSlot(9, a);
    r->removeChannelSlot(-3);
    EXPECT_EQ(r->channelCount(), 4);
    EXPECT_EQ(a->isChannel, 1);
    EXPECT_EQ(a->parent, r.get());
    // Removing a slot releases the node without deleting it: parent and isChannel are cleared and
    // the caller owns it again, hence the delete below.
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
    // Slot 0 stays empty, so the round trip also has to keep a gap before the selection in slot 1.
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
        // Writing the read tree again must give the same bytes, which also covers stored fields
        // that the checks above don't name.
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
    // Patches one byte of a copy, so the data before the path list is still what writeData wrote.
    // readData has to throw rather than carry on past a record it can't parse.
    b[at] = 1;
    MemArc in(b.data(), static_cast<int32_t>(b.size()));
    in.mode = 1;
    FBitmapRoot fresh(10, 10, 1);
    EXPECT_THROW(fresh.readData(in), Err);
}

// Snapshot of a whole tree as bytes; two equal snapshots mean that nothing the document stores has
// changed.
Bytes documentOf(FBitmap* n)
{
    BuffArc out;
    n->writeDocument(out, nullptr, nullptr, -1, 0x10000, 1);
    return Bytes(out.data, out.data + out.size);
}

// Node by node: class, name, attributes, attached nodes and pixels.
void expectSameTree(FBitmap* a, FBitmap* b)
{
    // ASSERT macros leave only the current call, so after a fatal mismatch in a child the caller
    // goes on with its next node. The null and type checks come first because everything below
    // relies on them.
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->type(), b->type());
    EXPECT_EQ(a->name.length(), b->name.length());
    if (a->name.length() && b->name.length()) {
        EXPECT_STREQ(a->name.text(), b->name.text());
    }
    EXPECT_EQ(a->blendMode, b->blendMode);
    EXPECT_EQ(a->opacity, b->opacity);
    EXPECT_EQ(a->listed, b->listed);
    EXPECT_EQ(a->offset.x, b->offset.x);
    if (a->width > 0) {   // sizeless nodes take the document's size
        EXPECT_EQ(a->width, b->width);
    }
    // The counts and the presence of attached nodes are settled before the recursion, so the loops
    // never index past the end of b or enter a null node.
    ASSERT_EQ(a->count(), b->count());
    ASSERT_EQ(a->channelCount(), b->channelCount());
    ASSERT_EQ(a->mask != nullptr, b->mask != nullptr);
    ASSERT_EQ(a->secondary != nullptr, b->secondary != nullptr);
    if (a->mask)
        expectSameTree(a->mask, b->mask);
    if (a->secondary)
        expectSameTree(a->secondary, b->secondary);
    for (int i = 0; i < a->channelCount(); ++i) {
        ASSERT_EQ(a->channel(i) != nullptr, b->channel(i) != nullptr);
        if (a->channel(i))
            expectSameTree(a->channel(i), b->channel(i));
    }
    for (int i = 0; i < a->count(); ++i)
        expectSameTree((*a)[i], (*b)[i]);
    if (a->type() == FBitmap::TypeGrad) {
        EXPECT_EQ(static_cast<FBitmapGrad*>(a)->shape, static_cast<FBitmapGrad*>(b)->shape);
    }
    // Runs at every level of the recursion, so masks and channels are compared by their own
    // pixels, not just through their parent.
    testkit::expectSameComposition(a, b, 128);
}

// A tree of every class that copies.
std::unique_ptr<FBitmapRoot> richTree()
{
    std::unique_ptr<FBitmapRoot> r(newLayeredDocumentTree(90, 70));
    FBitmap* data = (*r)[0];
    (*data)[0]->channel(1)->setValueAt(Point(5, 6), 0x7777, false);
    (*data)[1]->setBlendMode(2);
    (*data)[1]->setOpacity(0x9000);
    // Data already holds six layers, so these nodes start at index 6. The colour and texture nodes
    // are built without a size, the case that expectSameTree makes an exception for.
    data->addChild(new FBitmapSimpleColor(Color16{9, 8, 7, 0}), false);
    FBitmapTexture* t = new FBitmapTexture();
    FBitmapMLT::setChannel(t, 0, FBitmap::createNBit(20, 10, 1, 8, nullptr), false);
    data->addChild(t, false);
    FBitmapGrad* g = new FBitmapGrad(90, 70, 1);
    g->setChannelSlot(0, FBitmap::createNBit(256, 1, 1, 16, nullptr));
    g->shape = 3;
    data->addChild(g, false);
    FBitmap* plane = FBitmap::createNBit(90, 70, 1, 16, nullptr);
    plane->setValueAt(Point(1, 1), 0x1234, false);
    data->addChild(plane, false);
    FBitmapMLT* m = new FBitmapMLT(90, 70, 1);
    m->addChannel(false);
    m->addChannel(false);
    FBitmapMLT::setChannel(m, 1, FBitmap::createNBit(90, 70, 1, 8, nullptr), false);
    data->addChild(m, false);
    FBitmapGroup* folder = newFBitmapGroup(90, 70);
    folder->resetMask(0x8000, 8);
    data->addChild(folder, false);
    r->appendChannelSlot();
    r->setChannelSlot(0, FBitmap::createNBit(90, 70, 1, 8, nullptr));
    return r;
}

TEST(DocumentTreesTest, CopyAtTheSameSizeAndDepthIsIdentical)
{
    auto r = richTree();
    const Bytes before = documentOf(r.get());
    // Passing -1 for width and height keeps the source's size.
    std::unique_ptr<FBitmap> copy(copyTreeSameDepth(r.get(), -1, -1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(documentOf(r.get()), before);   // the source is untouched
    expectSameTree(r.get(), copy.get());
}

void expectWidened(FBitmap* copy, FBitmap* src)
{
    ASSERT_EQ(copy->width, src->width);
    ASSERT_EQ(copy->height, src->height);
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x) {
            // valueAt gives 16-bit values for either depth, so an 8-bit sample compares directly
            // with its widened copy: 0x77 * 0x101 is 0x7777 in both.
            ASSERT_EQ(copy->valueAt(Point(x, y)), src->valueAt(Point(x, y))) << x << "," << y;
        }
}

TEST(DocumentTreesTest, CopyAtAnotherDepthThroughTheMerge)
{
    auto r = richTree();
    (*(*r)[0])[0]->resetMask(0xFFFF, 8);   // the merge carries only covered pixels
    // The first merge prepares the channel descriptors that the document
    // stores; after that a copy changes nothing.
    delete copyTree(r.get(), -1, -1, 16);
    const Bytes before = documentOf(r.get());
    std::unique_ptr<FBitmap> copy(copyTree(r.get(), -1, -1, 16));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(documentOf(r.get()), before);
    FBitmap* layer = (*(*copy)[0])[0];
    FBitmap* source = (*(*r)[0])[0];
    EXPECT_EQ(layer->channel(0)->type(), FBitmap::Type16Bit);
    EXPECT_EQ(layer->channel(1)->valueAt(Point(5, 6)), 0x7777);
    for (int c = 0; c < 3; ++c)
        expectWidened(layer->channel(c), source->channel(c));
    FBitmap* second = (*(*copy)[0])[1];
    EXPECT_EQ(second->blendMode, 2);
    EXPECT_EQ(second->opacity, 0x9000);
    EXPECT_EQ(maxChannelDepth(copy.get()), 16);

    // And back to 8 bits: the same samples as the original.
    std::unique_ptr<FBitmap> back(copyTree(copy.get(), -1, -1, 8));
    ASSERT_NE(back, nullptr);
    FBitmap* again = (*(*back)[0])[0];
    // Going from 8 to 16 and back to 8 bits must lose nothing: a widened sample narrows to the
    // byte it came from.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x)
                ASSERT_EQ(again->channel(c)->valueAt(Point(x, y)), source->channel(c)->valueAt(Point(x, y)));
}

TEST(DocumentTreesTest, AFailedAllocationDuringADepthCopyLeavesTheSourceAsItWas)
{
    auto r = richTree();
    delete copyTree(r.get(), -1, -1, 16);
    const Bytes before = documentOf(r.get());
    // Round n makes allocation n of the copy fail, so each allocation point gets its turn. The
    // loop ends at the first n that the copy doesn't reach, where it must succeed.
    for (long n = 0;; ++n) {
        std::unique_ptr<FBitmap> copy;
        const bool fired = testing::FailingAllocator::runFailingAt(n, [&] {
            copy.reset(copyTree(r.get(), -1, -1, 16));
        });
        if (!fired) {
            EXPECT_NE(copy, nullptr);
            break;
        }
        // Whether copyTree throws or returns null, copy stays empty, so a half-built tree is never
        // handed out.
        EXPECT_EQ(copy, nullptr) << n;
        // ASSERT stops at the first changed snapshot; later rounds would copy from a tree that is
        // already different.
        ASSERT_EQ(documentOf(r.get()), before) << n;
    }
}

} // namespace
} // namespace QV
