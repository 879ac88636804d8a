// Copy, cut, clear, paste and duplicate over a table of document states,
// with undo back to the first state, and the system clipboard's hand-over.
#include "EditFixtures.h"
#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/aids/AidEdit.h"

namespace QV::tooltest {
namespace {

// Runs copy, cut, clear, paste and duplicate against the engine's image clipboard, a scripted
// system clipboard and the path clipboard. Document states are compared as snapshot() text: one
// taken before the operation must come back after undoing, and for a cut the state after it must
// return on redo. The host records what it is handed or asked, so the tests can tell a bare mark
// from a real image. The second fixture adds a path tool and a path, and checks which of the two
// clipboards an operation then works on.
class ClipboardTest : public EditTest {};

TEST_F(ClipboardTest, CopyOfTheSelectionTakesTheSelectedPartAndEmptiesThePathClipboard)
{
    selectRect(10, 20, 49, 39);
    // Serves as a window that is not null; its value is not read here. The copies below that pass
    // a null window put nothing on the system clipboard.
    int dummy = 0;
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidEditCopy(nullptr, &dummy));
    // Copying must neither touch the document nor leave a record to undo.
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    ASSERT_EQ(engine->clipboard.count(), 1);
    FBitmap* c = engine->clipboard[0];
    // The selection includes its last column and row: 49 - 10 + 1 = 40 and 39 - 20 + 1 = 20.
    EXPECT_EQ(c->width, 40);
    EXPECT_EQ(c->height, 20);
    EXPECT_EQ(c->offset, Point(10, 20));
    EXPECT_EQ(engine->clipboardParents[0], layer);
    EXPECT_EQ(engine->copySource, layer);
    ChannelValues got, want;
    // The copy counts from its own corner, so its (5, 5) plus the offset (10, 20) is the layer's
    // (15, 25).
    c->valuesAt(Point(5, 5), got);
    layer->valuesAt(Point(15, 25), want);
    EXPECT_EQ(*got.at(0), *want.at(0));
    ASSERT_EQ(clip.puts.size(), 1u);
    // ClipHost notes -1 for a null bitmap: the copy leaves just a mark, and the image is handed
    // over later on request.
    EXPECT_EQ(clip.puts[0].width, -1);
    EXPECT_TRUE(clip.puts[0].marker);
}

TEST_F(ClipboardTest, CopyRefusesASkeweredFloatAndAnEmptySelectionAndKeepsTheClipboard)
{
    selectRect(10, 20, 49, 39);
    engine->copy(nullptr, nullptr);
    // The refusals below must come before the clipboard is emptied; this pointer shows at the end
    // that the earlier copy is still there.
    FBitmap* kept = engine->clipboard[0];
    // A channel that selects nothing is a different state from no channel, and it is the one that
    // brings up the message.
    emptySelection();
    EXPECT_FALSE(engine->copy(nullptr, nullptr));
    ASSERT_EQ(clip.messages.size(), 1u);
    EXPECT_EQ(clip.messages.back(), "選択範囲に何もありません。");
    // Two floats.
    addFloat(1, 1, 5, 5);
    // The empty selection is still there, yet the message is now about the floats, so the floats
    // are looked at before the selection.
    addFloat(8, 8, 5, 5);
    EXPECT_FALSE(engine->copy(nullptr, nullptr));
    EXPECT_EQ(clip.messages.back(), "串刺しフロートのときはコピーできません。");
    ASSERT_EQ(engine->clipboard.count(), 1);
    EXPECT_EQ(engine->clipboard[0], kept);
}

TEST_F(ClipboardTest, CopyOfOneFloatCopiesTheFloatWithItsMask)
{
    FBitmap* f = addFloat(30, 40, 12, 9);
    // One odd mask value shows that the mask is copied and not simply filled anew.
    f->mask->setValueAt(Point(2, 2), 0x1234, false);
    ASSERT_TRUE(engine->copy(nullptr, nullptr));
    ASSERT_EQ(engine->clipboard.count(), 1);
    FBitmap* c = engine->clipboard[0];
    EXPECT_NE(c, f);
    EXPECT_EQ(c->offset, Point(30, 40));
    EXPECT_EQ(pixelsOf(c), pixelsOf(f));
    EXPECT_EQ(engine->clipboardParents[0], layer);
}

TEST_F(ClipboardTest, CutIsOneRecordThatErasesAndDeselectsAndUndoesExactly)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidEditCut(nullptr, nullptr));
    EXPECT_EQ(engine->clipboard.count(), 1);
    ASSERT_EQ(engine->pushed.size(), 1u);
    const std::string after = snapshot(root.get());
    EXPECT_NE(after, before);
    EXPECT_FALSE(selectionExists(root.get()));
    // Cutting erases through the mask: inside the selection it falls to 0, while (5, 5) outside
    // keeps 0xFFFF.
    EXPECT_EQ(layer->mask->valueAt(Point(15, 25)), 0);
    EXPECT_EQ(layer->mask->valueAt(Point(5, 5)), 0xFFFF);
    undoLast();
    EXPECT_EQ(snapshot(root.get()), before);
    undoLast();
    EXPECT_EQ(snapshot(root.get()), after);
}

TEST_F(ClipboardTest, ClearDeletesTheFloatsAsOneRecord)
{
    addFloat(30, 40, 12, 9);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidEditClear(nullptr));
    // A float is held in two places, the root's active list and its parent's children. Clearing
    // has to empty both, and the single undo has to restore both.
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(layer->children().count(), 0);
    ASSERT_EQ(engine->pushed.size(), 1u);
    undoLast();
    EXPECT_EQ(snapshot(root.get()), before);
}

// One row of the placing table. Its flags say what is present when pasting, and the expected place
// follows from the first of selection, float, view centre and layer that applies.
struct PasteCase {
    const char* name;
    bool selection;
    bool floatPresent;
    // Goes into anchorFloatsFlag: whether a float already there is merged into its layer or left
    // as a plain child.
    bool anchor;
    bool viewCentre;      // the view's centre at (120, 80) given
    bool onLayer;         // the expected place is in the layer's coordinates
    Point expectAt;       // of the pasted float (clipboard image 40 x 20)
};

// The place is the selection's or the view's centre in the document, or the
// middle of the layer or its first float, wherever the layer was moved.
TEST_F(ClipboardTest, PasteCentresOnTheSelectionTheFirstFloatTheViewOrTheTarget)
{
    // The pasted image is 40 x 20, so its corner lies 20 and 10 before the centre. The selection
    // 100 to 110 is 11 wide, half of it is 5, which gives 105 - 20 = 85 across and 65 - 10 = 55
    // down. The 12 x 9 float at (30, 40) has its middle at (36, 44), which gives (16, 34). "float
    // released" also passes a view centre, and the float wins.
    const PasteCase cases[] = {
        {"target", false, false, true, false, true, Point(kW / 2 - 20, kH / 2 - 10)},
        {"view centre", false, false, true, true, false, Point(120 - 20, 80 - 10)},
        {"selection", true, false, true, false, false, Point(100 + 5 - 20, 60 + 5 - 10)},
        {"selection before the view centre", true, false, true, true, false, Point(100 + 5 - 20, 60 + 5 - 10)},
        {"float anchored", false, true, true, false, true, Point(30 + 6 - 20, 40 + 4 - 10)},
        {"float released", false, true, false, true, true, Point(30 + 6 - 20, 40 + 4 - 10)},
    };
    // A moved layer, once with negative offsets, tells the layer's coordinates from the
    // document's; at (0, 0) mixing them up would not show.
    const Point layerPlaces[] = {Point(0, 0), Point(23, 11), Point(-17, -9)};
    for (const Point& layerAt : layerPlaces)
        for (const PasteCase& c : cases) {
            const std::string name = std::string(c.name) + " layer at " + std::to_string(layerAt.x) + "," +
                                     std::to_string(layerAt.y);
            remake();
            engine->anchorFloatsFlag = c.anchor ? 1 : 0;
            // Fills the clipboard by way of a selection and then drops it, so that it cannot
            // decide the place of the paste. The layer is moved only after the copy.
            selectRect(10, 20, 49, 39);
            engine->copy(nullptr, nullptr);
            dropSelection();
            layer->setOffset(layerAt);
            if (c.selection)
                selectRect(100, 60, 110, 70);
            FBitmap* old = c.floatPresent ? addFloat(30, 40, 12, 9) : nullptr;
            const std::string before = snapshot(root.get());
            engine->startAid(new Pinsel::AidEditPaste(nullptr, pt(120, 80), c.viewCentre, nullptr));
            ASSERT_EQ(engine->pushed.size(), 1u) << name;
            ASSERT_EQ(root->activeNodes.count(), 1) << name;
            FBitmap* pasted = root->activeNodes[0];
            EXPECT_NE(pasted, old) << name;
            EXPECT_EQ(pasted->parent, layer) << name;
            Point at;
            // The pasted float is a child of the layer, so its own offset is relative; the
            // comparison needs the place in the document.
            pasted->absoluteOffset(at, false);
            // With the layer at (23, 11), the anchored float row expects (16 + 23, 34 + 11) = (39,
            // 45), while the view centre row stays at (100, 70).
            const Point want = c.onLayer ? Point(c.expectAt.x + layerAt.x, c.expectAt.y + layerAt.y) : c.expectAt;
            EXPECT_EQ(at, want) << name;
            if (old) {
                // Anchored: merged and gone from the tree; released: a plain child.
                bool inTree = false;
                for (int i = 0; i < layer->children().count(); ++i)
                    inTree = inTree || layer->children()[i] == old;
                EXPECT_EQ(inTree, !c.anchor) << name;
            }
            if (c.selection && c.anchor) {
                EXPECT_FALSE(selectionExists(root.get())) << name;
            }
            // One undo has to take back the paste together with what it did to the old float and
            // the selection.
            undoLast();
            EXPECT_EQ(snapshot(root.get()), before) << name;
        }
}

TEST_F(ClipboardTest, PastePutsCopiesUnderTheirParentOnTheSourceAndUnderAnotherTarget)
{
    FBitmap* other = FBitmapRGB::create(kW, kH, true, false, 8);
    data->addChild(other, true);
    selectRect(10, 20, 49, 39);
    engine->copy(nullptr, nullptr);
    // The target is still the layer that the copy came from, so the paste goes back under it.
    engine->paste(nullptr, nullptr, nullptr);
    ASSERT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(root->activeNodes[0]->parent, layer);
    // The clipboard still names the first layer as parent, but a changed target takes precedence.
    engine->target = other;
    engine->paste(nullptr, nullptr, nullptr);
    ASSERT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(root->activeNodes[0]->parent, other);
}

TEST_F(ClipboardTest, PasteTakesAForeignSystemImageButNotTheProgramsOwnMark)
{
    selectRect(10, 20, 49, 39);
    engine->copy(nullptr, nullptr);
    clip.systemImage = FBitmapRGB::create(16, 8, false, false, 8);
    // With the mark, the host answers null and the engine's own 40 wide image is used; without it,
    // the 16 wide system image wins although the engine's clipboard is not empty.
    for (bool own : {true, false}) {
        remake();
        clip.ownMark = own;
        // remake() gives a new engine, so its clipboard is filled by hand: the image and, in a
        // parallel list, the parent it came from.
        engine->clipboard.add(FBitmapRGB::create(40, 20, true, false, 8));
        engine->clipboardParents.add(layer);
        engine->paste(nullptr, nullptr, nullptr);
        ASSERT_EQ(root->activeNodes.count(), 1) << own;
        FBitmap* f = root->activeNodes[0];
        EXPECT_EQ(f->width, own ? 40 : 16) << own;
        if (!own) {
            // Centred on the layer by half its own size, 16 / 2 = 8 and 8 / 2 = 4. The opaque mask
            // checked below is needed for the pasted pixels to show.
            EXPECT_EQ(f->offset, Point(kW / 2 - 8, kH / 2 - 4));
            ASSERT_NE(f->mask, nullptr);
            EXPECT_EQ(f->mask->valueAt(Point(3, 3)), 0xFFFF);
        }
        ASSERT_EQ(engine->pushed.size(), 1u);
        undoLast();
        EXPECT_EQ(root->activeNodes.count(), 0);
        EXPECT_EQ(layer->children().count(), 0);
    }
}

TEST_F(ClipboardTest, DuplicateOfASelectionFloatsACopyAndOfFloatsCopiesThem)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidEditDup(nullptr));
    // The selection goes and its copy becomes the float, in the place it was copied from.
    EXPECT_FALSE(selectionExists(root.get()));
    ASSERT_EQ(root->activeNodes.count(), 1);
    FBitmap* first = root->activeNodes[0];
    EXPECT_EQ(first->parent, layer);
    EXPECT_EQ(first->offset, Point(10, 20));
    // The layer keeps its pixels.
    EXPECT_EQ(layer->mask->valueAt(Point(15, 25)), 0xFFFF);
    // With a float present the float is duplicated. The copy takes over as the active one, and the
    // first stays under the layer as a plain child, no longer listed by the root.
    engine->startAid(new Pinsel::AidEditDup(nullptr));
    ASSERT_EQ(root->activeNodes.count(), 1);
    FBitmap* second = root->activeNodes[0];
    EXPECT_NE(second, first);
    ASSERT_EQ(layer->children().count(), 2);
    EXPECT_EQ(layer->children()[1], second);
    EXPECT_EQ(first->rootListed, 0);
    ASSERT_EQ(engine->pushed.size(), 2u);
    // Newest first, because the second record refers to the float that the first one added.
    engine->pushed[1]->apply(true);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(ClipboardTest, SelectionImageInEveryMode)
{
    EXPECT_EQ(engine->selectionImage(nullptr, true, false, false), nullptr);
    selectRect(10, 20, 49, 39);
    // In this mode the answer is just yes or no, with the root itself standing for yes. The
    // document owns it, so unlike the results below it must not go into a unique_ptr.
    EXPECT_EQ(engine->selectionImage(nullptr, true, false, false), root.get());
    std::unique_ptr<FBitmap> part(engine->selectionImage(nullptr, false, false, false));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width, 40);
    // From here on the float is what gets copied, although the selection is still there.
    FBitmap* f = addFloat(30, 40, 12, 9);
    std::unique_ptr<FBitmap> copyOnly(engine->selectionImage(nullptr, false, false, false));
    EXPECT_EQ(pixelsOf(copyOnly.get()), pixelsOf(f));
    EXPECT_EQ(root->activeNodes.count(), 1);
    // The third argument takes the float out of the document, the fourth decides whether that
    // leaves a record. Without one the removal cannot be undone.
    std::unique_ptr<FBitmap> unrecorded(engine->selectionImage(nullptr, false, true, false));
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_TRUE(engine->pushed.empty());
    addFloat(30, 40, 12, 9);
    const std::string before = snapshot(root.get());
    // The same removal with a record, so one undo brings the float back.
    std::unique_ptr<FBitmap> recorded(engine->selectionImage(nullptr, false, true, true));
    EXPECT_EQ(root->activeNodes.count(), 0);
    ASSERT_EQ(engine->pushed.size(), 1u);
    undoLast();
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(ClipboardTest, QueryClipboardImageDescribesTheSystemImageFirstThenTheFirstCopy)
{
    int w = 0, h = 0, res = 0, bits = 0;
    EXPECT_FALSE(engine->queryClipboardImage(nullptr, &w, &h, &res, &bits));
    struct Kind {
        FBitmap* node;
        int bits;
    };
    // Expected depths by kind of node: 1, 8 and 16 for the single plane bitmaps, and for RGB the
    // depth it was created with.
    const Kind kinds[] = {
        {new FBitmap1Bit(7, 3, 1), 1},
        {new FBitmap8Bit(7, 3, 1), 8},
        {new FBitmap16Bit(7, 3, 1), 16},
        {FBitmapRGB::create(7, 3, false, false, 16), 16},
        {FBitmapRGB::create(7, 3, false, false, 8), 8},
    };
    for (const Kind& k : kinds) {
        engine->clearClipboard();
        engine->clipboard.add(k.node);
        engine->clipboardParents.add(layer);
        ASSERT_TRUE(engine->queryClipboardImage(nullptr, &w, &h, &res, &bits));
        EXPECT_EQ(bits, k.bits) << k.node->type();
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 3);
        // Null out pointers are accepted, so a caller can ask merely whether there is an image.
        EXPECT_TRUE(engine->queryClipboardImage(nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    // The system image now comes before the 7 x 3 copy still on the engine's clipboard. The host
    // reports size and resolution but no depth, and the answer is 8 bits although this image was
    // made with 16.
    clip.systemImage = FBitmapRGB::create(30, 10, false, false, 16);
    ASSERT_TRUE(engine->queryClipboardImage(nullptr, &w, &h, &res, &bits));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(res, 300);
    EXPECT_EQ(bits, 8);
}

TEST_F(ClipboardTest, RenderingHandsTheFirstImageOverAndRenderAllAsksOnce)
{
    int window = 0;
    // With nothing copied both calls fail at once, and the user is not asked.
    EXPECT_FALSE(engine->renderClipboardFormat(&window));
    EXPECT_FALSE(engine->renderAllClipboardFormats(&window));
    EXPECT_TRUE(clip.asked.empty());
    selectRect(10, 20, 49, 39);
    engine->copy(nullptr, nullptr);
    EXPECT_TRUE(engine->renderClipboardFormat(&window));
    ASSERT_EQ(clip.rendered.size(), 1u);
    // The very bitmap on the clipboard is handed over, not a copy, so the host must not delete it.
    EXPECT_EQ(clip.rendered[0], engine->clipboard[0]);
    clip.answer = false;
    EXPECT_FALSE(engine->renderAllClipboardFormats(&window));
    // The copy above had a null window and left no mark, so an empty list here proves that the
    // refused answer put nothing.
    EXPECT_TRUE(clip.puts.empty());
    clip.answer = true;
    EXPECT_TRUE(engine->renderAllClipboardFormats(&window));
    // Two questions for two calls, one refused and one accepted.
    ASSERT_EQ(clip.asked.size(), 2u);
    EXPECT_EQ(clip.asked[0], "クリップボードの画像を他のアプリケーションで利用できるようにしますか?");
    ASSERT_EQ(clip.puts.size(), 1u);
    EXPECT_EQ(clip.puts[0].width, 40);
    EXPECT_EQ(clip.puts[0].window, &window);
    // This time a real image 40 wide goes out instead of the bare mark that a copy leaves.
    EXPECT_FALSE(clip.puts[0].marker);
}

TEST_F(ClipboardTest, InvertReleaseAndAnchor)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->invertSelection(nullptr, 0);
    // Outside and inside change places: (0, 0) becomes fully selected and (15, 25) falls to 0.
    EXPECT_EQ(root->channel(0)->valueAt(Point(0, 0)), 0xFFFF);
    EXPECT_EQ(root->channel(0)->valueAt(Point(15, 25)), 0);
    undoLast();
    EXPECT_EQ(snapshot(root.get()), before);
    FBitmap* f = addFloat(30, 40, 12, 9);
    // Releasing takes the float off the root's list but leaves it under its layer. Anchoring,
    // further down, removes it from the layer as well.
    engine->releaseFloats(nullptr);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(f->parent, layer);
    EXPECT_EQ(f->rootListed, 0);
    undoLast();
    EXPECT_EQ(root->activeNodes.count(), 1);
    // This call gives its undo list back to the caller instead of leaving it to the engine, so the
    // test has to own it.
    std::unique_ptr<FBitmap::UndoAry> anchored(engine->anchorFloats(nullptr, false));
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(layer->children().count(), 0);
}

} // namespace
} // namespace QV::tooltest

namespace QV::tooltest {
namespace {

// Fixture with a path tool and one drawn path, for the cases where an edit command has to choose
// between the path and the pixels.
class PathBranchTest : public EditTest {
protected:
    void TearDown() override
    {
        // Both the tool and the path set are destroyed before the base class's engine, which must
        // not keep pointers to them.
        engine->setTool(nullptr);
        engine->drafter->basis = nullptr;
        EditTest::TearDown();
    }
    void drawPath()
    {
        engine->drafter->basis = &basis;
        engine->setTool(&pathTool);
        engine->pressMoveRelease(pt(10, 10), pt(40, 30));
        // Drops the record of the drawing, so that later counts of pushed records cover just the
        // edit operations.
        engine->pushed.clear();
    }
    FStroke::Basis basis;
    Pinsel::CmdPathRect pathTool;
};

TEST_F(PathBranchTest, AnImageCopyEmptiesThePathClipboardAndAPathCopyTheImageClipboard)
{
    // Pixels and a path are both selected, so it is the tool that decides what the copy takes.
    selectRect(10, 20, 49, 39);
    drawPath();
    engine->startAid(new Pinsel::AidEditCopy(nullptr, nullptr));
    EXPECT_GT(engine->drafter->clipboard.count(), 0);
    EXPECT_EQ(engine->clipboard.count(), 0);
    // Without the path tool the same command copies the pixels, and that empties the path
    // clipboard.
    engine->setTool(nullptr);
    engine->startAid(new Pinsel::AidEditCopy(nullptr, nullptr));
    EXPECT_EQ(engine->drafter->clipboard.count(), 0);
    EXPECT_EQ(engine->clipboard.count(), 1);
    // With a path tool the copy replaces the images again.
    engine->setTool(&pathTool);
    engine->startAid(new Pinsel::AidEditCopy(nullptr, nullptr));
    EXPECT_EQ(engine->clipboard.count(), 0);
}

TEST_F(PathBranchTest, WithAPathToolTheEditOperationsChangeThePathAndLeaveThePixels)
{
    selectRect(10, 20, 49, 39);
    drawPath();
    const Pixels pixels = pixelsOf(layer);
    // With n elements at the start, duplicate gives 2n, cut n, paste 2n and clear n again. Cut and
    // clear take away one copy and not the whole set, because the new copy is the one left
    // selected.
    const int elements = basis.elementCount();
    engine->startAid(new Pinsel::AidEditDup(nullptr));
    EXPECT_EQ(basis.elementCount(), 2 * elements);
    engine->startAid(new Pinsel::AidEditCut(nullptr, nullptr));
    EXPECT_EQ(basis.elementCount(), elements);
    engine->startAid(new Pinsel::AidEditPaste(nullptr, pt(0, 0), false, nullptr));
    EXPECT_EQ(basis.elementCount(), 2 * elements);
    engine->startAid(new Pinsel::AidEditClear(nullptr));
    EXPECT_EQ(basis.elementCount(), elements);
    // The pixels, their selection and the float list must come through the four path operations
    // unchanged, although pixels were selected all along.
    EXPECT_EQ(pixelsOf(layer), pixels);
    EXPECT_TRUE(selectionExists(root.get()));
    EXPECT_EQ(root->activeNodes.count(), 0);
    // One record each for duplicate, cut, paste and clear.
    EXPECT_EQ(engine->pushed.size(), 4u);
    // A path clipboard is pasted whatever the tool.
    engine->setTool(nullptr);
    // The clipboard still holds the path from the cut, so the path set grows again and no float
    // appears.
    engine->startAid(new Pinsel::AidEditPaste(nullptr, pt(0, 0), false, nullptr));
    EXPECT_EQ(basis.elementCount(), 2 * elements);
    EXPECT_EQ(root->activeNodes.count(), 0);
}

} // namespace
} // namespace QV::tooltest
