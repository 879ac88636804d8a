// The selection Aids: one record each, undo to the first state, the empty
// result taken back alone and inside an outer group, the moved channel
// re-based, and parameters no change can come of.
#include "../edit/EditFixtures.h"
#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/aids/AidSelection.h"

namespace QV::tooltest {
namespace {

// Runs selection Aids on the fixture's engine and judges them by the document they leave. A test
// sets up floats and a selection, takes a snapshot string, hands a new Aid to startAid and reads
// the selection back from channel 0 of the root. The snapshot is the state undo must return to, so
// it has to be taken after the setup and before the Aid starts. Because the step check undoes its
// Aid and empties the pushed records, several Aids can run in a row from one snapshot.
class AidSelectionTest : public EditTest {
protected:
    void TearDown() override
    {
        // The hook is set through a static call, not on the fixture's engine, so one left
        // installed would reach the feather of a later test.
        Pinsel::setFocusMask(nullptr);
        EditTest::TearDown();
    }
    // 0 is unselected and 0xFFFF fully selected; a feathered pixel lies between them.
    uint16_t sel(int x, int y) { return root->channel(0)->valueAt(Point(x, y)); }
    // Checks one record, its undo to before and its redo; leaves the
    // document as it was before.
    void expectOneStep(const std::string& before, const char* what)
    {
        // A failed ASSERT leaves just the function it stands in. This wrapper stops here too, so
        // the undo below does not run when the record check has already failed.
        ASSERT_NO_FATAL_FAILURE(EditTest::expectOneStep(before, what));
        // The base check ends with the redo applied, so one more undo is needed to get back to
        // before.
        undoLast();
        // The next Aid in the same test is again checked for a single record, so the count has to
        // start from nothing.
        engine->pushed.clear();
    }
};

TEST_F(AidSelectionTest, SelectAllAnchorsTheFloatsFirst)
{
    FBitmap* f = addFloat(30, 40, 12, 9);
    (void)f;
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionAll(nullptr, 0));
    // Anchoring has to take the float out of both lists, and the step check below demands that
    // this and the new selection undo together.
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(layer->children().count(), 0);
    EXPECT_EQ(sel(0, 0), 0xFFFF);
    // The far corner shows that the fill reaches the last column and the last row.
    EXPECT_EQ(sel(kW - 1, kH - 1), 0xFFFF);
    expectOneStep(before, "all");
}

TEST_F(AidSelectionTest, DeselectAndInvert)
{
    // Both corners are inclusive: columns 10 to 49 and rows 20 to 39, which is 40 by 20 pixels.
    selectRect(10, 20, 49, 39);
    std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionRev(nullptr, 0));
    EXPECT_EQ(sel(0, 0), 0xFFFF);
    EXPECT_EQ(sel(15, 25), 0);
    expectOneStep(before, "invert");
    // The inversion has been undone by now, so this starts from the rectangle again and the same
    // snapshot still serves.
    engine->startAid(new Pinsel::AidSelectionOff(nullptr, 0));
    EXPECT_FALSE(selectionExists(root.get()));
    expectOneStep(before, "off");
}

TEST_F(AidSelectionTest, AnEmptyResultIsTakenBackWithTheMessage)
{
    // Inverting a full selection selects nothing.
    selectRect(0, 0, kW - 1, kH - 1);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionRev(nullptr, 0));
    EXPECT_EQ(snapshot(root.get()), before);
    // Restoring the pixels is not enough: a record left here would give the user an undo step that
    // changes nothing.
    EXPECT_TRUE(engine->pushed.empty());
    ASSERT_EQ(clip.messages.size(), 1u);
    EXPECT_EQ(clip.messages[0], "有効な選択範囲ができませんでした。");
    // Depth 0 means the Aid left no undo group open; later units would otherwise collect in it.
    EXPECT_EQ(engine->pendingDepth, 0);
}

TEST_F(AidSelectionTest, AnEmptyResultInsideAnOuterGroupTakesBackOnlyItsOwnUnits)
{
    selectRect(10, 20, 49, 39);
    FBitmap* f = addFloat(30, 40, 12, 9);
    (void)f;
    engine->anchorFloatsFlag = 0;
    engine->beginUndoGroup(nullptr);
    engine->releaseFloats(nullptr);   // the outer group's own unit
    // Taken after the float's release, so a rollback that went one unit too far would bring the
    // float back and show up as a difference.
    const std::string mid = snapshot(root.get());
    // Shrinking a 20-row selection by 15 leaves nothing.
    auto* shrink = new Pinsel::AidSelectionExtend(nullptr, 0, 15, 1);
    engine->installAid(shrink);
    EXPECT_EQ(snapshot(root.get()), mid);
    // The outer group must still be open at its own level, holding the one unit it had before the
    // Aid came.
    EXPECT_EQ(engine->pendingDepth, 1);
    ASSERT_NE(engine->pending, nullptr);
    EXPECT_EQ(engine->pending->count(), 1);
    // Closing the outer group turns the surviving unit into a single record; undoing that brings
    // the float back.
    engine->closeUndoLevel();
    ASSERT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(root->activeNodes.count(), 0);
    undoLast();
    EXPECT_EQ(root->activeNodes.count(), 1);
}

TEST_F(AidSelectionTest, GrowShrinkAndBorderEqualTheKernels)
{
    // Aid and kernel are held as factories, so that each is made inside the loop, after the
    // document for its case has been set up.
    struct Case {
        const char* name;
        std::function<Pinsel::Aid*()> make;
        std::function<FBitmap*(FBitmap&)> kernel;
    };
    // The last argument of AidSelectionExtend gives the direction: 0 pairs with growShrink's false
    // and 1 with its true.
    const Case cases[] = {
        {"grow", [] { return new Pinsel::AidSelectionExtend(nullptr, 0, 3, 0); },
         [](FBitmap& c) { return growShrink(c, 3, false, nullptr); }},
        {"shrink", [] { return new Pinsel::AidSelectionExtend(nullptr, 0, 2, 1); },
         [](FBitmap& c) { return growShrink(c, 2, true, nullptr); }},
        {"border", [] { return new Pinsel::AidSelectionBorder(nullptr, 0, 4, 3); },
         [](FBitmap& c) { return borderSelection(c, 4, 3, nullptr); }},
    };
    for (const Case& c : cases) {
        remake();
        selectRect(10, 20, 49, 39);
        // The kernel reads the live selection, so the reference has to be made before the Aid
        // changes it. The returned bitmap belongs to the test.
        std::unique_ptr<FBitmap> want(c.kernel(*root->channel(0)));
        const std::string before = snapshot(root.get());
        engine->startAid(c.make());
        EXPECT_EQ(pixelsOf(root->channel(0)), pixelsOf(want.get())) << c.name;
        expectOneStep(before, c.name);
    }
}

TEST_F(AidSelectionTest, ParametersNoChangeCanComeOfFinishWithoutARecord)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionExtend(nullptr, 0, 0, 0));
    // A negative amount must not turn into the opposite direction: shrinking by -5 is not growing
    // by 5.
    engine->startAid(new Pinsel::AidSelectionExtend(nullptr, 0, -5, 1));
    // One negative width voids the whole border although the other is a usable 2; the border fill
    // below does the same with 2 and -3.
    engine->startAid(new Pinsel::AidSelectionBorder(nullptr, 0, -1, 2));
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 0));
    engine->startAid(new Pinsel::AidSelectionBorderFill(nullptr, 0, 2, -3));
    // Here it is the second argument that rules out a change: it is -1, where the other calls pass
    // 0.
    engine->startAid(new Pinsel::AidSelectionRev(nullptr, -1));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    // The Aid has to end by itself when it has nothing to do, not stay installed waiting for
    // input.
    EXPECT_EQ(engine->activeAid(), nullptr);
}

TEST_F(AidSelectionTest, FeatherGoesThroughTheInstalledFocusMaskAndWithoutOneKeepsTheSelection)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    // No hook is installed at this point, so the feather must leave neither a change nor a record.
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 3));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    // Static, because a lambda without captures could not write to an ordinary local.
    static int seenRadius = 0;
    Pinsel::setFocusMask([](Pinsel*, void*, FBitmap* node, int radius) {
        seenRadius = radius;
        // Column 9 lies just outside the rectangle, which starts at column 10, so a value of
        // 0x8080 there can only have come from this hook.
        node->setValueAt(Point(9, 20), 0x8080, false);
        return true;
    });
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 3));
    EXPECT_EQ(seenRadius, 3);
    EXPECT_EQ(sel(9, 20), 0x8080);
    expectOneStep(before, "feather");
    // A hook that returns false reports failure; the selection must then stay as it was.
    Pinsel::setFocusMask([](Pinsel*, void*, FBitmap*, int) { return false; });
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 3));
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidSelectionTest, ReplaceTakesTheNodeAndAMovedChannelIsReBased)
{
    selectRect(10, 20, 49, 39);
    // The rectangle now covers columns 15 to 54 of the document.
    root->channel(0)->setOffset(Point(5, 0));
    const std::string before = snapshot(root.get());
    // The node is handed over to the Aid; the test does not free it.
    auto* node = new FBitmap8Bit(kW, kH, 1);
    node->setValueAt(Point(100, 100), 0xFFFF, false);
    engine->startAid(new Pinsel::AidSelectionSwap(nullptr, 0, node));
    EXPECT_EQ(root->channel(0)->offset, Point(0, 0));
    EXPECT_EQ(sel(100, 100), 0xFFFF);
    // This pixel was selected in the moved rectangle, so 0 shows that the node replaces the old
    // selection and is not added to it.
    EXPECT_EQ(sel(15, 25), 0);
    expectOneStep(before, "swap");
    // A re-base alone: select all over a moved channel.
    engine->startAid(new Pinsel::AidSelectionRev(nullptr, 0));
    EXPECT_EQ(root->channel(0)->offset, Point(0, 0));
    EXPECT_EQ(sel(16, 25), 0);   // inside the rectangle moved by 5
    // The telling pixel: column 12 is inside the unmoved rectangle (10 to 49) but outside the
    // moved one (15 to 54). Had the offset been zeroed without shifting the pixels, the inversion
    // would leave 0 here.
    EXPECT_EQ(sel(12, 25), 0xFFFF);
    expectOneStep(before, "rebase");
}

TEST_F(AidSelectionTest, FloatThroughOneLayerAndThroughAllAndBack)
{
    FBitmap* second = FBitmapRGB::create(kW, kH, true, false, 8);
    // With the mask full at the start, a 0 found in it later means the float was cut out of this
    // layer.
    second->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    data->addChild(second, true);
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
    ASSERT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(root->activeNodes[0]->parent, layer);
    EXPECT_EQ(layer->mask->valueAt(Point(15, 25)), 0);
    // Floating uses up the selection, and the step check below wants it back by the same undo that
    // puts the pixels back.
    EXPECT_FALSE(selectionExists(root.get()));
    expectOneStep(before, "to float");
    engine->startAid(new Pinsel::AidSelectionToFloatAsView(nullptr, 0));
    // One float for each of the two layers, and both masks are cut at the same place.
    ASSERT_EQ(root->activeNodes.count(), 2);
    EXPECT_EQ(second->mask->valueAt(Point(15, 25)), 0);
    EXPECT_EQ(layer->mask->valueAt(Point(15, 25)), 0);
    expectOneStep(before, "as view");
    // From float: the outline becomes the selection.
    engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
    const std::string floated = snapshot(root.get());
    // The record of making the float has to go, or the check would count two. The baseline is now
    // the floated state.
    engine->pushed.clear();
    engine->startAid(new Pinsel::AidSelectionFromFloat(nullptr, 0));
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(sel(15, 25), 0xFFFF);
    EXPECT_EQ(sel(5, 5), 0);
    expectOneStep(floated, "from float");
}

TEST_F(AidSelectionTest, FloatingWithoutASelectionSaysSo)
{
    selectRect(10, 20, 49, 39);
    emptySelection();
    engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
    ASSERT_EQ(clip.messages.size(), 1u);
    EXPECT_EQ(clip.messages[0], "選択範囲に何もありません。");
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidSelectionTest, DrawBorderLeavesTheSelectionExactlyAsItWas)
{
    selectRect(10, 20, 49, 39);
    // Selection and layer are copied apart because one must stay equal and the other must change;
    // a single snapshot could not tell them apart.
    const Pixels selBefore = pixelsOf(root->channel(0));
    const Pixels layerBefore = pixelsOf(layer);
    std::unique_ptr<FBitmap> red(FBitmapRGB::create(kW, kH, false, false, 8));
    red->fill(ChannelValues(Color16{0xFFFF, 0, 0, 0xFFFF}), false);
    Pinsel::ComposeBitmap compose;
    compose.source = red.get();
    engine->paintCompose = &compose;
    engine->startAid(new Pinsel::AidSelectionBorderFill(nullptr, 0, 2, 2));
    // The engine holds a plain pointer to a local here, so it has to be put back before the test
    // ends, and ahead of the ASSERT below, which can return early.
    engine->paintCompose = Pinsel::sharedPaintCompose();
    EXPECT_EQ(pixelsOf(root->channel(0)), selBefore);
    EXPECT_NE(pixelsOf(layer), layerBefore);
    ASSERT_EQ(engine->pushed.size(), 1u);
    undoLast();
    EXPECT_EQ(pixelsOf(layer), layerBefore);
}

TEST_F(AidSelectionTest, DisplayNames)
{
    // The name must be available from an Aid that was never started and has no engine.
    EXPECT_STREQ(Pinsel::AidSelectionAll(nullptr, 0).displayName(), "全て選択");
    EXPECT_STREQ(Pinsel::AidSelectionOff(nullptr, 0).displayName(), "選択領域解除");
    EXPECT_STREQ(Pinsel::AidSelectionRev(nullptr, 0).displayName(), "選択領域反転");
    EXPECT_STREQ(Pinsel::AidSelectionSwap(nullptr, 0, nullptr).displayName(), "選択領域置き換え");
    EXPECT_STREQ(Pinsel::AidSelectionOutFocus(nullptr, 0, 1).displayName(), "選択領域ぼかし");
    EXPECT_STREQ(Pinsel::AidSelectionExtend(nullptr, 0, 1, 0).displayName(), "選択領域拡張・縮小");
    EXPECT_STREQ(Pinsel::AidSelectionBorder(nullptr, 0, 1, 1).displayName(), "選択領域境界線");
    EXPECT_STREQ(Pinsel::AidSelectionBorderFill(nullptr, 0, 1, 1).displayName(), "境界線を書く");
    EXPECT_STREQ(Pinsel::AidSelectionToFloat(nullptr, 0).displayName(), "選択領域のフロート化");
    EXPECT_STREQ(Pinsel::AidSelectionToFloatAsView(nullptr, 0).displayName(), "選択領域の串刺しフロート化");
    EXPECT_STREQ(Pinsel::AidSelectionFromFloat(nullptr, 0).displayName(), "フロートの選択領域化");
}

} // namespace
} // namespace QV::tooltest

namespace QV::tooltest {
namespace {

// Three full-height stripes: x < 40, 40..79 one step brighter, the rest
// far off. The selection lies in the first stripe.
class AidSelectionFloodTest : public AidSelectionTest {
protected:
    // The selection as one plane, row by row, full in columns first to
    // end - 1.
    static Pixels columns(int first, int end)
    {
        // Row by row, kW values to a row, the layout the comparison with the selection plane
        // relies on.
        std::vector<uint16_t> v(static_cast<size_t>(kW) * kH, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = first; x < end; ++x)
                v[static_cast<size_t>(y) * kW + x] = 0xFFFF;
        return Pixels{v};
    }
    void paintStripes()
    {
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // The steps between stripes are 0x1010 and 0xA0A0; the tolerances in the tests
                    // are chosen around the first and stay far below the second.
                    const uint16_t v = x < 40 ? 0x4040 : x < 80 ? 0x5050 : 0xF0F0;
                    layer->channel(c)->setValueAt(Point(x, y), v, false);
                }
    }
};

// The rule: the selection plus every pixel a flood from a neighbour of its
// edge reaches; on stripes that is every stripe within the tolerance of
// the first, whole.
TEST_F(AidSelectionFloodTest, GrowsByTheSimilarNeighboursOfTheEdge)
{
    struct Case {
        int tolerance;
        int reachesTo;   // first column left unselected
    };
    // 0 and 0x0400 are below the step of 0x1010, so the flood ends at column 40. 0x1800 is above
    // it and takes in the second stripe, but not the third.
    const Case cases[] = {{0, 40}, {0x0400, 40}, {0x1800, 80}};
    for (const Case& c : cases) {
        remake();
        paintStripes();
        selectRect(10, 20, 29, 39);
        const std::string before = snapshot(root.get());
        engine->startAid(new Pinsel::AidSelectionFlood(nullptr, 0, c.tolerance, 0));
        EXPECT_EQ(pixelsOf(root->channel(0)), columns(0, c.reachesTo)) << c.tolerance;
        expectOneStep(before, "grow by similar neighbours");
        // The Aid must not leave a stroke form or compose set on the engine once it is done.
        EXPECT_EQ(engine->strokeForm, nullptr);
        EXPECT_EQ(engine->strokeCompose, nullptr);
    }
}

// The flood starts at each neighbour's own colour: a whole stripe
// selected takes in the next one, once.
TEST_F(AidSelectionFloodTest, TheNeighboursOwnRegionJoinsOnceAndASelectionElsewhereFollowsItsOwnStripe)
{
    paintStripes();
    selectRect(0, 0, 39, kH - 1);
    engine->startAid(new Pinsel::AidSelectionFlood(nullptr, 0, 0, 0));
    // The neighbours at column 40 are 0x5050 and flood their own stripe even at tolerance 0. The
    // new edge at column 80 does not start another flood, or the third stripe would join too.
    EXPECT_EQ(pixelsOf(root->channel(0)), columns(0, 80));

    remake();
    paintStripes();
    selectRect(150, 60, 160, 70);
    engine->startAid(new Pinsel::AidSelectionFlood(nullptr, 0, 0x0400, 0));
    // Columns 150 to 160 lie in the third stripe, so the result starts at 80 and runs to the right
    // edge over the full height.
    EXPECT_EQ(pixelsOf(root->channel(0)), columns(80, kW));
}

} // namespace
} // namespace QV::tooltest
