// The root's selection and float operations, the engine's selection
// queries and edits, and the enable tests.
#include <algorithm>
#include <string>

#include "ToolFixtures.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tiles/tests/ExpectRect.h"

namespace QV::tooltest {
namespace {

// Checks the operations on the two things a user can have picked: the selection, held as mask
// channels in the root's slots, and floats, which are child bitmaps listed in the root's
// activeNodes. The first tests query and change them directly. Later ones go through the engine,
// whose edits arrive in pushed as undo records and are reverted with apply(true). The
// parameterized fixture turns a selection into a float and back and compares pixels at each stage.
class SelectionOpsTest : public EngineTest {};

TEST_F(SelectionOpsTest, AnAllZeroChannelIsNoSelection)
{
    EXPECT_FALSE(selectionExists(root.get()));
    // Filling slot 2 also creates slots 0 and 1, so the count becomes 3. The channel exists but
    // holds only zeros, which does not count as a selection; nor does a filled channel that is
    // invisible.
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
    // The limit itself is the first index too high. The final count of 0 shows that none of the
    // calls made a slot on the way.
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
    // The second channel covers 3 to 12 on both axes, and a hit needs both channels. (5, 5) is in
    // both, while (20, 20) is only in the rectangle. (-1, 5) lies outside the document and must be
    // answered without reading a pixel.
    EXPECT_TRUE(selectionHit(root.get(), Point(5, 5)));
    EXPECT_FALSE(selectionHit(root.get(), Point(20, 20)));
    EXPECT_FALSE(selectionHit(root.get(), Point(-1, 5)));
}

TEST_F(SelectionOpsTest, FloatHitSkipsInvisibleFloatsAndEmptyPixels)
{
    FBitmap* f = addFloat(30, 30, 10, 10);
    // Mask coordinates start at the float's corner, so (2, 2) is the document pixel (32, 32). The
    // float ends at 39, which puts x = 45 outside it.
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
    // rootListed repeats what activeNodes says, and each operation has to change both together.
    EXPECT_EQ(f->rootListed, 1);
    EXPECT_NE(f->outline, nullptr);
    toggleFloat(root.get(), f, false);   // present and not asked: stays
    EXPECT_EQ(root->activeNodes.count(), 1);
    // The list is already empty when this returns. The unit holds what apply(true) needs to bring
    // back the entry and the flag.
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
    // A channel of zeros is no selection, so it must not keep the copy from falling back to the
    // float.
    fillSelection(root.get(), 0, 0);
    FBitmap* f = addFloat(20, 30, 10, 10);
    f->mask->setValueAt(Point(0, 0), 0, false);
    std::unique_ptr<FBitmap> outline(engine->copySelectionMask());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->width, kW);
    // The copy has the document's size with the float's mask set in at (20, 30). The cleared mask
    // pixel (0, 0) therefore shows up here, (21, 30) is set, and (31, 30) is past the float's last
    // column, 29.
    EXPECT_EQ(outline->valueAt(Point(20, 30)), 0);
    EXPECT_NE(outline->valueAt(Point(21, 30)), 0);
    EXPECT_EQ(outline->valueAt(Point(31, 30)), 0);
    // Placing the mask in the copy must not move the float's own mask.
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
    // Slot 1 makes the selection exist, so the result is a mask and not null, but it is taken from
    // channel 0 and is therefore empty.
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
    // Edges are inclusive: the floats cover 10 to 14 by 20 to 24 and 40 to 49 by 3 to 4, which
    // unite to 10, 3, 49, 24.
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
    // A slot that does not exist adds no empty undo record.
    engine->deleteSelection(nullptr, 5);   // missing: nothing
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST_F(SelectionOpsTest, FloatsToSelectionAnchorsAndSelectsTheirOutline)
{
    EXPECT_EQ(engine->floatsToSelection(nullptr, 0, true), nullptr);
    FBitmap* f = addFloat(20, 30, 10, 10);
    // Read before the call, since the float is anchored and leaves the list. Its pixel (5, 5)
    // lands on the document's (25, 35).
    const uint16_t floatRed = f->channel(0)->valueAt(Point(5, 5));
    // Null is returned here as well as when there are no floats, because the undo list goes to
    // pushUndo. Only pushed shows that something was done.
    EXPECT_EQ(engine->floatsToSelection(nullptr, 0, true), nullptr);
    EXPECT_EQ(root->activeNodes.count(), 0);
    ASSERT_NE(root->channel(0), nullptr);
    EXPECT_NE(root->channel(0)->valueAt(Point(25, 35)), 0);
    EXPECT_EQ(root->channel(0)->valueAt(Point(15, 35)), 0);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(25, 35)), floatRed);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(root->activeNodes.count(), 1);
    // One record takes back both halves: the float is listed again and the new selection channel
    // is gone.
    EXPECT_EQ(root->channel(0), nullptr);
}

struct FloatCase {
    const char* name;
    Point layerOffset;
    // The selection at a document pixel.
    uint16_t (*selection)(int x, int y);
};

class FloatAndAnchor : public EngineTest, public ::testing::WithParamInterface<FloatCase> {
protected:
    // Snapshots of one run, kept as plain pixel lists so that two runs on different documents can
    // be compared by value.
    struct States {
        Pixels floated, floatOutline, erased, anchored, selected, undone;
        int floats = 0;
    };

    // Floats the selection and anchors it again on a fresh document, with
    // the selection's full tiles held as samples or, compacted, as one
    // value; every state on the way and after the undo.
    States run(bool compacted)
    {
        const FloatCase& c = GetParam();
        makeDocument(16, true, 300, 200);
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x) {
                // Values vary with position, so moved or mixed-up pixels show. The factors stay
                // within 16 bits at the far corner: 299 * 211 = 63089 and 199 * 307 = 61093.
                ChannelValues v(Color16{uint16_t(x * 211), uint16_t(y * 307), uint16_t((x ^ y) * 97), 0xFFFF});
                layer->setValuesAt(Point(x, y), v, false);
                // The mask runs from 0xC000 to 0xFFFE, so it is never empty and never quite full,
                // and the float has to carry partial coverage.
                layer->mask->setValueAt(Point(x, y), uint16_t(0xC000 + (x * y) % 0x3FFF), false);
            }
        layer->setOffset(c.layerOffset);
        auto* sel = new FBitmap8Bit(root->width, root->height, 1);
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x)
                if (const uint16_t v = c.selection(x, y))
                    sel->setValueAt(Point(x, y), v, false);
        if (compacted)
            sel->compact();
        // The slot has to exist before a channel can be put into it.
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, sel);
        const Pixels original = pixelsOf(layer);

        States s;
        engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
        s.floats = root->activeNodes.count();
        if (s.floats > 0) {
            FBitmap* f = root->activeNodes[0];
            s.floated = pixelsOf(f);
            // The offset is added as one more entry, so a float with the right pixels in the wrong
            // place still differs. A negative offset wraps in the cast, but does so alike in both
            // runs.
            s.floated.push_back({uint16_t(f->offset.x), uint16_t(f->offset.y)});
            if (f->outline)
                s.floatOutline = pixelsOf(f->outline);
        }
        s.erased = pixelsOf(layer);
        engine->startAid(new Pinsel::AidSelectionFromFloat(nullptr, 0));
        s.anchored = pixelsOf(layer);
        if (root->channelCount() > 0 && root->channel(0))
            s.selected = pixelsOf(root->channel(0));
        // Reverts the anchoring as well as the floating, so the layer has to match its state from
        // before both.
        engine->undoPushed();
        s.undone = pixelsOf(layer);
        EXPECT_EQ(s.undone, original);
        return s;
    }
};

// The selection's tiles held either way float the same pixels, mask and
// outline, erase and anchor the same, and are taken back whole.
TEST_P(FloatAndAnchor, SameWhateverTheSelectionsTiles)
{
    const States held = run(false);
    const States one = run(true);
    EXPECT_EQ(held.floats, one.floats);
    EXPECT_EQ(held.floated, one.floated);
    EXPECT_EQ(held.floatOutline, one.floatOutline);
    EXPECT_EQ(held.erased, one.erased);
    EXPECT_EQ(held.anchored, one.anchored);
    EXPECT_EQ(held.selected, one.selected);
    EXPECT_EQ(held.undone, one.undone);
    // (150, 100) is selected in every shape but Empty. There a float must exist, or the two runs
    // could agree merely because neither did anything.
    if (GetParam().selection(150, 100) != 0) {
        EXPECT_EQ(held.floats, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FloatAndAnchor,
    ::testing::Values(
        FloatCase{"Whole", Point(0, 0), [](int, int) -> uint16_t { return 0xFFFF; }},
        FloatCase{"Empty", Point(0, 0), [](int, int) -> uint16_t { return 0; }},
        FloatCase{"Corner", Point(0, 0), [](int x, int y) -> uint16_t { return x < 230 && y < 170 ? 0xFFFF : 0; }},
        FloatCase{"SoftEdge", Point(0, 0),
                  [](int x, int y) -> uint16_t {
                      const int d = std::min({x - 20, y - 10, 280 - x, 190 - y});
                      // d is the distance to the nearest edge of the rectangle. The ramp reaches
                      // 39 * 1600 = 62400, which still fits 16 bits, and from 40 on the pixel is
                      // fully selected.
                      return d < 0 ? 0 : d >= 40 ? 0xFFFF : uint16_t(d * 1600);
                  }},
        FloatCase{"OffsetLayer", Point(37, -21),
                  [](int x, int y) -> uint16_t { return x > 10 && x < 260 && y > 70 ? 0xFFFF : (x > 10 ? 0x4000 : 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionOpsTest, EnableTests)
{
    EXPECT_TRUE(engine->hasRoot());
    EXPECT_FALSE(engine->hasSelection());
    EXPECT_FALSE(engine->canTransform());
    EXPECT_FALSE(engine->hasSelectionOrPath());
    selectRect(1, 1, 2, 2);
    EXPECT_TRUE(engine->hasSelection());
    EXPECT_TRUE(engine->canTransform());
    // A selection can be transformed only while the layer is editable. The float added next can be
    // transformed even with the layer locked.
    layer->editable = 0;
    EXPECT_FALSE(engine->canTransform());
    addFloat(0, 0, 4, 4);
    EXPECT_TRUE(engine->canTransform());
    layer->editable = 1;
    // The root is found through the target, so without one it counts as missing until fallbackRoot
    // steps in.
    engine->target = nullptr;
    EXPECT_FALSE(engine->hasRoot());
    engine->fallbackRoot = root.get();
    EXPECT_TRUE(engine->hasRoot());
    EXPECT_TRUE(engine->hasSelectionOrPath());
}

} // namespace
} // namespace QV::tooltest
