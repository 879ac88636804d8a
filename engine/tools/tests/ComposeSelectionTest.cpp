// Selection strokes: the modifier keys choose the merge; a click without a
// shape deselects; a channel at an offset is rebased first.
#include "ToolFixtures.h"
#include "engine/tools/ComposeSelection.h"
#include "engine/tools/SelectionOps.h"

namespace QV::tooltest {
namespace {

class SelectionComposeTest : public EngineTest {
protected:
    // One stroke of the compose with a full-coverage rectangle mask.
    void stroke(Pinsel::ComposeSelection& c, int l, int t, int w, int h)
    {
        engine->strokeCompose = &c;
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(c.beginApply(nullptr, engine.get()));
        // A width of zero skips the apply, so begin is followed straight by end. That is how a
        // click without a shape looks to the compose.
        if (w > 0) {
            std::unique_ptr<FBitmap> m(new FBitmap16Bit(w, h, 1));
            m->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
            m->setOffset(Point(l, t));
            c.apply(nullptr, engine.get(), m.get(), nullptr);
        }
        c.endApply(nullptr, engine.get());
        engine->strokeCompose = nullptr;
    }
    // A missing channel reads as 0, so tests can ask for a pixel whether or not a selection
    // exists.
    uint16_t sel(int x, int y) { return root->channel(0) ? root->channel(0)->valueAt(Point(x, y)) : 0; }
};

TEST_F(SelectionComposeTest, ModifierKeysChooseReplaceAddSubtractIntersect)
{
    struct Case {
        const char* name;
        uint8_t modifiers;
        // Selection at (15, 15) (only the first), (35, 15) (only the second),
        // (25, 15) (both) after a first stroke 10..29 and a second 20..39.
        bool first, second, both;
    } cases[] = {
        {"replace", 0, false, true, true},
        {"add", Pinsel::ShiftHeld, true, true, true},
        {"subtract", Pinsel::CtrlHeld, true, false, false},
        {"intersect", Pinsel::ShiftHeld | Pinsel::CtrlHeld, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that the count of pushed records starts again from
        // none.
        makeDocument(8, true);
        Pinsel::ComposeSelection compose(0);
        // The first stroke runs without modifiers and simply replaces. The keys under test are set
        // only for the second.
        engine->modifiers = 0;
        stroke(compose, 10, 10, 20, 20);
        engine->modifiers = c.modifiers;
        stroke(compose, 20, 10, 20, 20);
        EXPECT_EQ(sel(15, 15) != 0, c.first);
        EXPECT_EQ(sel(35, 15) != 0, c.second);
        EXPECT_EQ(sel(25, 15) != 0, c.both);
        EXPECT_EQ(sel(5, 5), 0);
        EXPECT_EQ(engine->pushed.size(), 2u);
        // Undo both strokes: no selection is left.
        engine->pushed[1]->apply(true);
        // The records are undone newest first, as each one restores the state it found.
        engine->pushed[0]->apply(true);
        EXPECT_FALSE(selectionExists(root.get()));
    }
}

TEST_F(SelectionComposeTest, AClickWithoutAShapeDeselects)
{
    Pinsel::ComposeSelection compose(0);
    stroke(compose, 10, 10, 20, 20);
    ASSERT_TRUE(selectionExists(root.get()));
    stroke(compose, 0, 0, 0, 0);
    // Deselecting removes the channel itself instead of leaving an empty one, and undo has to
    // bring it back.
    EXPECT_EQ(root->channel(0), nullptr);
    ASSERT_EQ(engine->pushed.size(), 2u);
    engine->pushed[1]->apply(true);
    EXPECT_NE(sel(15, 15), 0);
}

TEST_F(SelectionComposeTest, AChannelAtAnOffsetIsRebased)
{
    selectRect(0, 0, 9, 9);
    // The selected square 0..9 now covers 30..39 across and 40..49 down.
    root->channel(0)->setOffset(Point(30, 40));
    Pinsel::ComposeSelection compose(0);
    engine->modifiers = Pinsel::ShiftHeld;
    stroke(compose, 100, 100, 5, 5);
    FBitmap* c = root->channel(0);
    EXPECT_EQ(c->offset, Point(0, 0));
    EXPECT_EQ(c->width, kW);
    // The old selection keeps its place in the document after the rebase: (35, 45) is still
    // selected, and (5, 5), where it lay before the offset, is not.
    EXPECT_NE(c->valueAt(Point(35, 45)), 0);
    EXPECT_NE(c->valueAt(Point(102, 102)), 0);
    EXPECT_EQ(c->valueAt(Point(5, 5)), 0);
}

TEST_F(SelectionComposeTest, AStrokeWithFloatsMakesTheirOutlineTheSelectionFirst)
{
    addFloat(50, 50, 20, 20);
    Pinsel::ComposeSelection compose(0);
    engine->modifiers = Pinsel::ShiftHeld;
    // The float covers 50..69 and the stroke 0..4. Shift adds the stroke to the outline, so both
    // are selected afterwards, and a single record covers the two changes.
    stroke(compose, 0, 0, 5, 5);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_NE(sel(60, 60), 0);
    EXPECT_NE(sel(2, 2), 0);
    EXPECT_EQ(engine->pushed.size(), 1u);
}

TEST_F(SelectionComposeTest, OnlyAPlainSelectionToolDragsFloats)
{
    Pinsel::ComposeSelection compose(0);
    EXPECT_TRUE(compose.allowsFloatDrag(engine.get()));
    engine->modifiers = Pinsel::ShiftHeld;
    EXPECT_FALSE(compose.allowsFloatDrag(engine.get()));
    engine->modifiers = 0;
    // A tool set to add refuses the drag by itself, without any key held.
    compose.requestedMode = Pinsel::ComposeSelection::Add;
    EXPECT_FALSE(compose.allowsFloatDrag(engine.get()));
}

TEST_F(SelectionComposeTest, IndexesOutsideTheSlotLimitChangeNothing)
{
    // The two values just outside the valid range, one at each end. A refused begin must not have
    // added a slot, and no end call follows it.
    for (int index : {-1, kMaxSelectionSlots}) {
        Pinsel::ComposeSelection compose(index);
        engine->strokeCompose = &compose;
        EXPECT_FALSE(compose.beginApply(nullptr, engine.get()));
        EXPECT_EQ(compose.target(engine.get()), nullptr);
        engine->strokeCompose = nullptr;
        EXPECT_EQ(root->channelCount(), 0);
    }
}

// An answer of false means that the user cancelled the blur.
bool selectionBlurCancelled(Pinsel*, void*, FBitmap*, int) { return false; }
bool selectionBlurKept(Pinsel*, void*, FBitmap* node, int radius)
{
    // The copy is the mask grown by the radius on every side; a stand-in
    // blur covers all of it.
    node->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // For a mask 20 wide and a radius of 3 the copy must be 26 wide. Any other width answers as a
    // cancel, and the checks on the selection then fail.
    return node->width == 20 + 2 * radius;
}

TEST_F(SelectionComposeTest, ABlurredStrokeUsesTheGrownCopyAndACancelChangesNothing)
{
    Pinsel::ComposeSelection compose(0);
    compose.blurRadius = 3;
    Pinsel::setFocusMask(selectionBlurCancelled);
    stroke(compose, 10, 10, 20, 20);
    // Nothing was merged: the click rule removes the selection.
    EXPECT_EQ(root->channel(0), nullptr);
    Pinsel::setFocusMask(selectionBlurKept);
    stroke(compose, 10, 10, 20, 20);
    // The stroke covers 10..29 and grows by 3 on each side to 7..32, so 6 and 33 are the first
    // pixels outside.
    EXPECT_NE(sel(7, 7), 0);
    EXPECT_NE(sel(32, 32), 0);
    EXPECT_EQ(sel(6, 6), 0);
    EXPECT_EQ(sel(33, 20), 0);
    // The blur function is shared by the whole process and must not reach the next test.
    Pinsel::setFocusMask(nullptr);
}

} // namespace
} // namespace QV::tooltest
