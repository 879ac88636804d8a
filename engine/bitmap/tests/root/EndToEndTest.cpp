// A document's life through the engine: paint under tile undo, float a
// selection, move it, merge it, write and read the document, and undo it
// all back to the start.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/bitmap/tests/DocumentRoundTrip.h"
#include "../merge/MergeReference.h"

namespace QV {
namespace {

constexpr int kW = 260, kH = 190;

// Every plane of every layer of the data folder, and the layer masks.
std::vector<std::vector<uint16_t>> pixelsOfTree(FBitmap* root)
{
    std::vector<std::vector<uint16_t>> all;
    FBitmap* data = (*root)[0];
    for (int i = 0; i < data->count(); ++i) {
        FBitmap* layer = (*data)[i];
        std::vector<FBitmap*> planes = reference::planesOf(layer);
        if (layer->mask)
            planes.push_back(layer->mask);
        for (FBitmap* p : planes) {
            std::vector<uint16_t> v;
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x)
                    v.push_back(p->valueAt(Point(x, y)));
            all.push_back(v);
        }
        all.push_back({static_cast<uint16_t>(layer->count())});
    }
    return all;
}

PixBlk16 blockOf(int seed, bool soft)
{
    PixBlk16 b(0);
    uint16_t* s = b.writableDataExpanded();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = 2 * x - 63, dy = 2 * y - 63;
            s[y * 64 + x] = soft ? static_cast<uint16_t>(dx * dx + dy * dy < 3000 ? 0xFFFF : (x * 1000 + seed) & 0xFFFF)
                                 : static_cast<uint16_t>((x * 911 + y * 577 + seed * 4099) * 37);
        }
    return b;
}

TEST(EndToEnd, PaintFloatMoveMergeSaveAndUndoAll)
{
    std::unique_ptr<FBitmapRoot> root(newLayeredDocumentTree(kW, kH));
    ASSERT_NE(root, nullptr);
    FBitmap* layer = (*(*root)[0])[2];
    const auto first = pixelsOfTree(root.get());
    std::vector<std::unique_ptr<FBitmap::UndoBase>> history;

    // Paint blocks at unaligned places under tile undo.
    {
        auto* undo = new FBitmap::Undo(layer, true);
        history.emplace_back(undo);
        layer->undoRecorder = undo;
        for (int k = 0; k < 5; ++k) {
            const Point at(13 + 47 * k, 9 + 29 * k);
            PixBlkList colour;
            for (int c = 0; c < 3; ++c)
                colour.add(blockOf(k * 3 + c, false));
            layer->putBlockFromList(colour, at, true);
            layer->mask->putBlock(blockOf(k, true), at, true);
        }
        layer->undoRecorder = nullptr;
    }
    const auto painted = pixelsOfTree(root.get());
    ASSERT_NE(painted, first);

    // A saved selection, and its part of the layer floated as an active child.
    root->appendChannelSlot();
    FBitmap* selection = FBitmap::createNBit(kW, kH, 1, 8, nullptr);
    for (int y = 40; y < 150; ++y)
        for (int x = 30 + y / 3; x < 200; ++x)
            selection->setValueAt(Point(x, y), 0xFFFF, false);
    root->setChannelSlot(0, selection);
    FBitmap* floating = layer->copySelection(8);
    ASSERT_NE(floating, nullptr);
    floating->rootListed = 1;
    layer->addChild(floating, true);
    history.emplace_back(new FBitmap::UndoChildAdd(layer));
    ASSERT_EQ(root->activeNodes.count(), 1);
    ASSERT_NE(floating->outline, nullptr);

    // Moved, as the tool moves the active nodes.
    floating->setOffset(Point(floating->offset.x + 37, floating->offset.y - 21));
    history.emplace_back(new FBitmap::UndoActiveChildMove(root.get(), 37, -21));

    // The expected result of the merge, by the per-pixel model.
    std::unique_ptr<FBitmap> expected(layer->clone(true));
    reference::merge(expected.get(), floating->blendMode, floating, {}, true, nullptr);

    FBitmap::UndoAry* merged = root->mergeActiveNodes(true);
    ASSERT_NE(merged, nullptr);
    history.emplace_back(merged);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(layer->count(), 0);
    for (size_t c = 0; c < 3; ++c)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(layer->channel(int(c))->valueAt(Point(x, y)), expected->channel(int(c))->valueAt(Point(x, y)))
                    << c << " " << x << "," << y;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(layer->mask->valueAt(Point(x, y)), expected->mask->valueAt(Point(x, y)));
    const auto done = pixelsOfTree(root.get());

    // Written and read back, the document is the same tree.
    std::unique_ptr<FBitmap> back = testkit::documentRoundTrip(root.get(), 1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->type(), FBitmap::TypeRoot);
    EXPECT_EQ(pixelsOfTree(back.get()), done);
    EXPECT_EQ(static_cast<FBitmapRoot*>(back.get())->selectionSlots.count(), 1);

    // Every step undone, last first, gives back the first document.
    for (size_t i = history.size(); i-- > 0;)
        history[i]->apply(true);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(pixelsOfTree(root.get()), first);
    // And made again, the merged document.
    for (auto& step : history)
        step->apply(true);
    EXPECT_EQ(pixelsOfTree(root.get()), done);
}

} // namespace
} // namespace QV
