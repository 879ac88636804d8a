// The root's selection and float operations, the engine's selection
// queries and edits, and the enable tests.
#include "ToolFixtures.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV::tooltest {
namespace {

class SelectionOpsTest : public EngineTest {};

TEST_F(SelectionOpsTest, AnAllZeroChannelIsNoSelection)
{
    EXPECT_FALSE(selectionExists(root.get()));
    fillSelection(root.get(), 0, 2);
    EXPECT_EQ(root->channelCount(), 3);
    ASSERT_NE(root->channel(2), nullptr);
    EXPECT_FALSE(selectionExists(root.get()));
    fillSelection(root.get(), 0x8000, 2);
    EXPECT_TRUE(selectionExists(root.get()));
    root->channel(2)->visible = 0;
    EXPECT_FALSE(selectionExists(root.get()));
}

TEST_F(SelectionOpsTest, SlotIndexesOutsideTheLimitChangeNothing)
{
    for (int index : {-1, kMaxSelectionSlots, kMaxSelectionSlots + 5}) {
        ensureChannelSlot(root.get(), index);
        fillSelection(root.get(), 0xFFFF, index);
        engine->deleteSelection(nullptr, index);
        EXPECT_EQ(engine->floatsToSelection(nullptr, index, true), nullptr);
    }
    EXPECT_EQ(root->channelCount(), 0);
}

TEST_F(SelectionOpsTest, SelectionHitNeedsEveryChannelSet)
{
    EXPECT_FALSE(selectionHit(root.get(), Point(5, 5)));
    selectRect(0, 0, 49, 49);
    EXPECT_TRUE(selectionHit(root.get(), Point(5, 5)));
    EXPECT_FALSE(selectionHit(root.get(), Point(60, 5)));
    // A bounded channel at an offset: outside it counts as 0.
    auto* small = new FBitmap8Bit(10, 10, 1);
    small->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    small->setOffset(Point(3, 3));
    root->appendChannelSlot();
    root->setChannelSlot(1, small);
    EXPECT_TRUE(selectionHit(root.get(), Point(5, 5)));
    EXPECT_FALSE(selectionHit(root.get(), Point(20, 20)));
    EXPECT_FALSE(selectionHit(root.get(), Point(-1, 5)));
}

TEST_F(SelectionOpsTest, FloatHitSkipsInvisibleFloatsAndEmptyPixels)
{
    FBitmap* f = addFloat(30, 30, 10, 10);
    f->mask->setValueAt(Point(2, 2), 0, false);
    EXPECT_TRUE(floatHit(root.get(), Point(31, 31)));
    EXPECT_FALSE(floatHit(root.get(), Point(32, 32)));
    EXPECT_FALSE(floatHit(root.get(), Point(45, 31)));
    f->visible = 0;
    EXPECT_FALSE(floatHit(root.get(), Point(31, 31)));
}

TEST_F(SelectionOpsTest, ToggleAndReleaseKeepTheFlagEqualToMembership)
{
    FBitmap* f = FBitmapRGB::create(10, 10, true, false, 8);
    layer->addChild(f, true);
    toggleFloat(root.get(), f, true);
    EXPECT_TRUE(f->isRootListed());
    EXPECT_EQ(f->rootListed, 1);
    EXPECT_NE(f->outline, nullptr);
    toggleFloat(root.get(), f, false);   // present and not asked: stays
    EXPECT_EQ(root->activeNodes.count(), 1);
    std::unique_ptr<FBitmap::UndoActiveChild> unit(releaseFloatsUnit(root.get()));
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(f->rootListed, 0);
    unit->apply(true);
    EXPECT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(f->rootListed, 1);
}

TEST_F(SelectionOpsTest, CopySelectionMaskFallsBackToTheFirstFloat)
{
    EXPECT_EQ(engine->copySelectionMask(), nullptr);
    fillSelection(root.get(), 0, 0);
    FBitmap* f = addFloat(20, 30, 10, 10);
    f->mask->setValueAt(Point(0, 0), 0, false);
    std::unique_ptr<FBitmap> outline(engine->copySelectionMask());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->width, kW);
    EXPECT_EQ(outline->valueAt(Point(20, 30)), 0);
    EXPECT_NE(outline->valueAt(Point(21, 30)), 0);
    EXPECT_EQ(outline->valueAt(Point(31, 30)), 0);
    EXPECT_EQ(f->mask->offset, Point(0, 0));
}

TEST_F(SelectionOpsTest, CopySelectionMaskCopiesChannelZero)
{
    selectRect(10, 10, 19, 19);
    root->channel(0)->setOffset(Point(4, 5));
    std::unique_ptr<FBitmap> copy(engine->copySelectionMask());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->offset, Point(4, 5));
    EXPECT_NE(copy->valueAt(Point(15, 15)), 0);
    EXPECT_EQ(copy->valueAt(Point(5, 5)), 0);
    // A selection only in a saved channel copies the empty channel 0.
    fillSelection(root.get(), 0, 0);
    fillSelection(root.get(), 0xFFFF, 1);
    std::unique_ptr<FBitmap> empty(engine->copySelectionMask());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->valueAt(Point(15, 15)), 0);
}

TEST_F(SelectionOpsTest, SelectionBoundsUniteTheFloatsWhenAsked)
{
    Rect r;
    engine->selectionBounds(r, true);
    EXPECT_FALSE(r.isSet());
    addFloat(10, 20, 5, 5);
    addFloat(40, 3, 10, 2);
    engine->selectionBounds(r, false);
    EXPECT_FALSE(r.isSet());
    engine->selectionBounds(r, true);
    test::expectEdges(r, 10, 3, 49, 24);
    selectRect(100, 100, 110, 105);
    engine->selectionBounds(r, false);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 105);
}

TEST_F(SelectionOpsTest, DeleteSelectionIsOneUndoableRecord)
{
    selectRect(10, 10, 19, 19);
    engine->deleteSelection(nullptr, 0);
    EXPECT_EQ(root->channel(0), nullptr);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    ASSERT_NE(root->channel(0), nullptr);
    EXPECT_NE(root->channel(0)->valueAt(Point(15, 15)), 0);
    engine->deleteSelection(nullptr, 5);   // missing: nothing
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST_F(SelectionOpsTest, FloatsToSelectionAnchorsAndSelectsTheirOutline)
{
    EXPECT_EQ(engine->floatsToSelection(nullptr, 0, true), nullptr);
    FBitmap* f = addFloat(20, 30, 10, 10);
    const uint16_t floatRed = f->channel(0)->valueAt(Point(5, 5));
    EXPECT_EQ(engine->floatsToSelection(nullptr, 0, true), nullptr);
    EXPECT_EQ(root->activeNodes.count(), 0);
    ASSERT_NE(root->channel(0), nullptr);
    EXPECT_NE(root->channel(0)->valueAt(Point(25, 35)), 0);
    EXPECT_EQ(root->channel(0)->valueAt(Point(15, 35)), 0);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(25, 35)), floatRed);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(root->channel(0), nullptr);
}

TEST_F(SelectionOpsTest, EnableTests)
{
    EXPECT_TRUE(engine->hasRoot());
    EXPECT_FALSE(engine->hasSelection());
    EXPECT_FALSE(engine->canTransform());
    EXPECT_FALSE(engine->hasSelectionOrPath());
    selectRect(1, 1, 2, 2);
    EXPECT_TRUE(engine->hasSelection());
    EXPECT_TRUE(engine->canTransform());
    layer->editable = 0;
    EXPECT_FALSE(engine->canTransform());
    addFloat(0, 0, 4, 4);
    EXPECT_TRUE(engine->canTransform());
    layer->editable = 1;
    engine->target = nullptr;
    EXPECT_FALSE(engine->hasRoot());
    engine->fallbackRoot = root.get();
    EXPECT_TRUE(engine->hasRoot());
    EXPECT_TRUE(engine->hasSelectionOrPath());
}

} // namespace
} // namespace QV::tooltest
