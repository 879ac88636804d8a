// The Edit, Arrange and Selection menus in the started program: each item
// greyed by its engine test, the commands matching the engine's own
// operations, one undo record a change, their steps recorded and replayed,
// their dialogs, and a bitmap dropped on a view.
#include "document/DocImage.h"
#include "document/dialogs/ViewCommandParams.h"
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/ViewComposes.h"
#include "app/shell/dialogs/ColorAreaToSelectionDlg.h"
#include "app/shell/dialogs/CEditPaintDlg.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/aids/AidEdit.h"
#include "engine/tools/aids/AidModifySingle.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidRotate.h"
#include "engine/tools/aids/AidTransform.h"
#include "engine/tools/aids/AidSelection.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/palettes/TarvCmdPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace view_menus_test {

using shell_test::pump;

using shell_test::Probe;

template <size_t N>
std::vector<uint8_t> bytesOf(const uint8_t (&b)[N])
{
    return {b, b + N};
}

// Tests share a document whose pixels follow from their coordinates, so expected values are
// computed and not stored. The usual pattern is to take Snapshot() and Records(), act, compare,
// and go back with UndoTo(). From the checks below, a worker answers 1 for done, 2 for not
// possible and 0 for a cancelled dialog.
class ViewMenus : public shell_test::StartedDocument {
protected:
    // Paints red from x, green from y and blue from x ^ y, so flips, turns and moves all change
    // the picture. At (60, 45) this gives 60 * 97 = 5820, 45 * 131 = 5895 and (60 ^ 45) * 41 = 17
    // * 41 = 697. In a 640 x 480 document no product passes 0xFFFF, so nothing wraps.
    // FillAtOpacities and pickedValues() repeat these factors and must change with them.
    void Opened() override
    {
        ViewAtFullSize();
        QV::FBitmap* l = Layer();
        for (int y = 0; y < Root()->height; ++y)
            for (int x = 0; x < Root()->width; ++x)
                l->setValuesAt(QV::Point(x, y),
                               QV::ChannelValues(QV::Color16{uint16_t(x * 97), uint16_t(y * 131), uint16_t((x ^ y) * 41),
                                                             0xFFFF}),
                               false);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once, possibly with recording still on, so it is
        // switched off here for all of them. The check on main covers a start that failed before
        // the frame existed.
        if (main)
            main->recordingActive = 0;
        // Comes last because the line above still uses main.
        StartedDocument::TearDown();
    }
    DocImage& Image() { return view->GetDocument()->image; }
    QV::FBitmapRoot* Root() { return Image().root; }
    // Finds the first child of the first group anew at each call. Once a layer has been added or
    // removed, this may be another node than before, so a test that needs one particular layer
    // keeps its pointer, as the layer removal row does.
    QV::FBitmap* Layer() { return (*(*Root())[0])[0]; }
    TvkPinsel& Engine() { return main->engine; }
    // An undo lowers this count and a redo raises it again, so comparing it before and after a
    // command tells how many undo steps the command made.
    int Records() { return Image().undo.undoableCount(); }
    // SendMessage returns when the command has finished, including any modal dialog it opened. A
    // dialog hook therefore has to be set before the call, and its results can be read right after
    // it.
    void Choose(UINT id) { ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0); }
    // The layer, every float with its place, and the selection.
    std::vector<int64_t> Snapshot()
    {
        // Flattens the state into one list of numbers, so == compares everything at once. Layers
        // other than the first are not in it, nor is the layer's mask; tests that add layers count
        // them separately, and the cut test reads the mask itself.
        std::vector<int64_t> out;
        // Place and size go in ahead of the pixels, so a node that merely moved, or one with the
        // same number of pixels in another shape, still compares as different.
        auto add = [&out](QV::FBitmap* n) {
            out.push_back(n->offset.x);
            out.push_back(n->offset.y);
            out.push_back(n->width);
            out.push_back(n->height);
            QV::ChannelValues v;
            // A node's pixels are read in its own coordinates.
            for (int y = 0; y < n->height; ++y)
                for (int x = 0; x < n->width; ++x) {
                    n->valuesAt(QV::Point(x, y), v);
                    for (int c = 0; c < v.count(); ++c)
                        out.push_back(*v.at(c));
                }
        };
        add(Layer());
        for (int i = 0; i < Root()->activeNodes.count(); ++i)
            add(Root()->activeNodes[i]);
        // Channel 0 holds the selection. A root without channels adds nothing here, which makes
        // the list shorter than one taken with a selection channel present.
        if (QV::FBitmap* c = Root()->channelCount() > 0 ? Root()->channel(0) : nullptr) {
            // The selection's extent, its place and its values within it.
            QV::Rect r;
            c->getContentRect(r, 0);
            // The flag keeps a channel without content distinct from no channel at all; r is read
            // further only when it is set.
            out.push_back(r.isSet());
            if (r.isSet()) {
                // The channel's offset is stored beside the extent, because a selection moved
                // through its offset alone would have the same extent and values.
                for (int v : {r.left, r.top, r.right, r.bottom, c->offset.x, c->offset.y})
                    out.push_back(v);
                // The extent includes its right and bottom edges, hence <= in both loops.
                for (int y = r.top; y <= r.bottom; ++y)
                    for (int x = r.left; x <= r.right; ++x)
                        out.push_back(c->valueAt(QV::Point(x, y)));
            }
        }
        return out;
    }
    // A rectangle selection drawn with the selection tool.
    void SelectRect(int l, int t, int r, int b)
    {
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(CTarvCmdPanel::ToolSelectRect), 0);
        // Tests speak in image coordinates while mouse messages carry client ones, so each point
        // goes through the view's present zoom and scroll position.
        auto at = [this](int x, int y) {
            const QV::Point c = view->ImageToClient(QV::Point(x, y));
            return MAKELPARAM(c.x, c.y);
        };
        // The pointer is brought to the start with no button down, so the press comes where the
        // pointer already is.
        view->SendMessage(WM_MOUSEMOVE, 0, at(l, t));
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(l, t));
        // Four moves divide the way, and the last lands exactly on (r, b). From (30, 20) to (90,
        // 70) they are (45, 32), (60, 45), (75, 57) and (90, 70), the quarters of 50 being cut to
        // whole numbers.
        for (int i = 1; i <= 4; ++i)
            view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(l + (r - l) * i / 4, t + (b - t) * i / 4));
        view->SendMessage(WM_LBUTTONUP, 0, at(r, b));
    }
    // Undoes until the ring is back at `records`.
    void UndoTo(int records)
    {
        // Ten rounds at most: an undo that just ends a running operation takes no record back, and
        // without the limit such a case could loop forever. Callers that depend on the result
        // check Records() or Snapshot() themselves. It does not redo, so a count already at or
        // below `records` stays as it is.
        for (int i = 0; i < 10 && Records() > records; ++i)
            view->DoUndo();
    }

};

// --- enable tests ---

TEST_F(ViewMenus, ItemsAreGreyedExactlyWhenTheirEngineTestsFail)
{
    // One expected enable state for each of the three phases the test goes through: nothing
    // selected, a rectangle selected, that selection made a float.
    struct Row {
        UINT id;
        bool plain, selection, floating;
    };
    // Rows that are false in all three columns need something the test does not provide, such as a
    // path or a copied image. ID_SELECT_TO_FLOAT and ID_SELECT_DROP_FLOAT are each other's
    // opposite once there is a selection: one needs it not yet floating, the other needs the
    // float.
    const Row rows[] = {
        {ID_EDIT_CUT_VIEW, false, true, true},
        {ID_EDIT_COPY_VIEW, false, true, true},
        {ID_EDIT_CLEAR_VIEW, false, true, true},
        {ID_EDIT_FILL, true, true, true},
        {ID_EDIT_DRAW_BORDER, false, true, true},
        {ID_EDIT_REDUCE_COLORS, false, false, false},
        {ID_EDIT_PASTE_LAYER, false, false, false},   // nothing on the clipboard
        {ID_ARRANGE_FLIP_VERTICAL, false, true, true},
        {ID_ARRANGE_ROTATE180, false, true, true},
        {ID_ARRANGE_FREE_ROTATE, false, true, true},
        {ID_ARRANGE_ROTATE_ANGLE, false, true, true},
        {ID_ARRANGE_SCALE_SIZE, false, true, true},
        {ID_SELECT_ALL, true, true, true},
        {ID_SELECT_NONE, false, true, true},
        {ID_SELECT_INVERT, false, true, true},
        {ID_SELECT_COLOR_ADD, true, true, true},
        {ID_SELECT_TO_FLOAT, false, true, false},
        {ID_SELECT_DROP_FLOAT, false, false, true},
        {ID_SELECT_MATTING, false, false, true},
        {ID_SELECT_TO_LAYER, false, true, true},   // the layer book makes the layer
        {ID_PATH_TO_SELECTION, false, false, false},
        {ID_PATH_FILL, false, false, false},
        {ID_PATH_TRACE, false, false, false},
    };
    // The phases build on one another: the selection made next is the one that becomes the float,
    // and the busy check runs with that float still there.
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.plain) << "no selection " << r.id;
    SelectRect(20, 20, 80, 60);
    ASSERT_TRUE(Engine().hasSelection());
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.selection) << "selection " << r.id;
    // Called directly, since the menu route is covered in the next test; a failure here would make
    // the whole third column meaningless.
    ASSERT_EQ(view->DoSelectionToFloat(), 1);
    ASSERT_EQ(Root()->activeNodes.count(), 1);
    for (const Row& r : rows)
        EXPECT_EQ(Enabled(r.id), r.floating) << "float " << r.id;
    // While the document is busy nothing of these runs.
    view->GetDocument()->busy = true;
    for (const Row& r : rows)
        EXPECT_FALSE(Enabled(r.id)) << "busy " << r.id;
    // A float exists, so the item would be possible otherwise. The worker refuses with 2 by
    // itself, not just through the greyed menu.
    EXPECT_EQ(view->DoDropFloat(), 2);
    // The flag was set by hand, so it has to be cleared by hand before the fixture goes on to
    // close the document.
    view->GetDocument()->busy = false;
}

// --- commands against the engine's own operations ---

TEST_F(ViewMenus, CommandsMatchTheirAidsAsOneUndoStepThatUndoesAndRedoes)
{
    // `direct` is a function and not a ready aid, because the aid has to be built on the document
    // as it stands after the menu command has been undone.
    struct Case {
        UINT id;
        std::function<QV::Pinsel::Aid*(DocImage*)> direct;
    };
    // The quarter turns of AidModifyRot90 count clockwise: 1 is the right turn, 2 is 180 degrees,
    // and 3 stands for the left turn.
    const Case cases[] = {
        {ID_ARRANGE_FLIP_VERTICAL, [](DocImage* d) { return new QV::Pinsel::AidModifyRev(d, false, true); }},
        {ID_ARRANGE_FLIP_HORIZONTAL, [](DocImage* d) { return new QV::Pinsel::AidModifyRev(d, true, false); }},
        {ID_ARRANGE_ROTATE180, [](DocImage* d) { return new QV::Pinsel::AidModifyRot90(d, 2); }},
        {ID_ARRANGE_ROTATE_RIGHT, [](DocImage* d) { return new QV::Pinsel::AidModifyRot90(d, 1); }},
        {ID_ARRANGE_ROTATE_LEFT, [](DocImage* d) { return new QV::Pinsel::AidModifyRot90(d, 3); }},
        {ID_SELECT_INVERT, [](DocImage* d) { return new QV::Pinsel::AidSelectionRev(d, 0); }},
        {ID_SELECT_TO_FLOAT, [](DocImage* d) { return new QV::Pinsel::AidSelectionToFloat(d, 0); }},
        {ID_SELECT_NONE, [](DocImage* d) { return new QV::Pinsel::AidSelectionOff(d, 0); }},
        {ID_EDIT_CLEAR_VIEW, [](DocImage* d) { return new QV::Pinsel::AidEditClear(d); }},
    };
    SelectRect(30, 20, 90, 70);
    const std::vector<int64_t> before = Snapshot();
    const int records = Records();
    // Each case runs the command by menu, undoes and redoes it, undoes it again, then starts the
    // aid directly from the same state. Both ways must give the same snapshot.
    for (const Case& c : cases) {
        Choose(c.id);
        EXPECT_EQ(Records(), records + 1) << c.id;
        const std::vector<int64_t> byMenu = Snapshot();
        // Without this a command that did nothing would pass all the equality checks below.
        EXPECT_NE(byMenu, before) << c.id;
        // A single undo has to be enough, which is what the one added record above promises.
        ASSERT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Snapshot(), before) << c.id;
        ASSERT_EQ(view->DoRedo(), 1);
        EXPECT_EQ(Snapshot(), byMenu) << c.id;
        UndoTo(records);
        Engine().startAid(c.direct(&Image()));
        EXPECT_EQ(Snapshot(), byMenu) << c.id;
        UndoTo(records);
        // Fatal, because the next case starts from this state and would report differences that
        // are not its own.
        ASSERT_EQ(Snapshot(), before) << c.id;
    }
}

// An undo or a redo leaves the picture on the screen until the repaint
// timer draws the changed tiles over it: no part of the window waits for
// its own paint (which draws the picture's frame white first), and every
// pixel the screen shows meanwhile is the picture before or after the step.
// A step that changes the size lays the window out and paints it anew.
TEST_F(ViewMenus, UndoAndRedoRedrawOverThePictureOnTheScreen)
{
    // The window handle is kept because the lambdas below ask Windows directly about pixels and
    // update regions.
    const HWND w = view->GetSafeHwnd();
    // The outline's ants would change the screen between two looks.
    if (view->showSelectionBorder)
        Choose(ID_VIEW_SELECTION_BORDER);
    ASSERT_FALSE(view->showSelectionBorder);
    // The program's loop until the repaint timer has drawn every marked tile.
    auto drawn = [&] { return RunProgramLoop(20000, [this](bool) { return !view->ViewCache()->hasDrawingToDo(); }); };
    auto screen = [&] {
        int width = 0, height = 0;
        return shell_test::clientPixels(w, width, height);
    };
    // The screen once everything is drawn and painted.
    auto settled = [&] {
        // The first wait fills the view's cache, the update then paints what is invalid, and the
        // second wait takes in tiles marked during that paint. Without all three a comparison
        // could catch the window halfway.
        EXPECT_TRUE(drawn());
        ::UpdateWindow(w);
        EXPECT_TRUE(drawn());
        return screen();
    };
    // The fixture's picture on the screen.
    Layer()->invalidateAll(true);
    // Brings the window to rest on the pattern before the first row, so no drawing left over from
    // the start is counted against a step.
    settled();
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    // Runs a layer page action by its step number, 1115 to add a layer and 1114 to remove one, and
    // expects 1 for done.
    auto layerStep = [panel](int step) { EXPECT_EQ(panel->bookBox.layerPage.RunStep(step), 1) << step; };
    // `setUp` is kept apart from `step` because it may add undo records of its own; just the
    // record made by `step` is undone and redone under observation.
    struct Row {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> step;
    };
    const Row rows[] = {
        {"a selection cleared", [&] { SelectRect(30, 20, 90, 70); }, [&] { Choose(ID_EDIT_CLEAR_VIEW); }},
        {"a layer added", [] {}, [&] { layerStep(1115); }},
        {"a layer removed",
         [&] {
             // A copy of the layer in other colours under it; the layer
             // over it is removed.
             QV::FBitmap* group = (*Root())[0];
             // Held by pointer, since the position of the original after the new layer arrives is
             // looked up and not assumed.
             QV::FBitmap* original = (*group)[0];
             layerStep(1115);
             ASSERT_EQ(group->count(), 2);
             // The index of the new node. If the original is at 0, kept is 1, and 1 - kept further
             // down selects index 0, the original again.
             const int kept = (*group)[0] == original ? 1 : 0;
             QV::FBitmap* copy = (*group)[kept];
             // The copy needs other colours, or removing the layer above it would leave the same
             // picture and the comparison would show nothing. The products may wrap, for example
             // 328 * 200 = 65600 becomes 64, which does no harm as the colours just have to
             // differ.
             for (int y = 0; y < copy->height; ++y)
                 for (int x = 0; x < copy->width; ++x)
                     copy->setValuesAt(QV::Point(x, y),
                                       QV::ChannelValues(QV::Color16{uint16_t(y * 200), 0x4000, uint16_t(x * 150), 0xFFFF}),
                                       false);
             copy->invalidateAll(true);
             panel->bookBox.layerPage.list.ChangeSelection(1 - kept);
             // Confirms that the list index and the group index mean the same layer; otherwise the
             // step would remove the copy.
             ASSERT_EQ(Image().activeLayerNode(), original);
         },
         [&] { layerStep(1114); }},
        {"a depth change", [] {}, [&] { EXPECT_EQ(view->GetDocument()->ConvertTo48Bit(), CTarvDoc::Done); }},
        {"a float moved",
         [&] {
             // The selection and the float are both part of the set-up, so the one step observed
             // is the move by (40, 25).
             SelectRect(30, 20, 90, 70);
             Choose(ID_SELECT_TO_FLOAT);
             ASSERT_EQ(Root()->activeNodes.count(), 1);
         },
         [&] { Engine().startAid(new QV::Pinsel::AidMove(&Image(), 40, 25)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Read again for each row, because clearing the selection at the end of the previous row
        // may itself have left a record.
        const int start = Records();
        row.setUp();
        // `before` is taken after the set-up, since undoing the step leads back to there and not
        // to the plain fixture.
        const std::vector<uint32_t> before = settled();
        const int records = Records();
        row.step();
        ASSERT_EQ(Records(), records + 1);
        const std::vector<uint32_t> after = settled();
        // Round 0 undoes and must end on `before`; round 1 redoes and must end on `after`.
        for (int round = 0; round < 2; ++round) {
            const char* which = round == 0 ? "undo" : "redo";
            ASSERT_EQ(round == 0 ? view->DoUndo() : view->DoRedo(), 1) << which;
            // GetUpdateRect gives FALSE when no part of the window waits for a paint. It has to be
            // asked before UpdateWindow, which would clear the region.
            EXPECT_FALSE(::GetUpdateRect(w, nullptr, FALSE)) << which;
            // Any paint the step left waiting runs now.
            ::UpdateWindow(w);
            const std::vector<uint32_t> shown = screen();
            ASSERT_EQ(shown.size(), before.size());
            // `neither` counts pixels that belong to neither picture, such as a white frame. The
            // count on its right is raised only for a pixel that failed both comparisons, so
            // `first` keeps the index of the first such pixel.
            size_t neither = 0, first = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i] != before[i] && shown[i] != after[i] && neither++ == 0)
                    first = i;
            EXPECT_EQ(neither, 0u) << which << ": pixels neither picture, first at " << first << " showing " << std::hex
                                  << shown[first];
            EXPECT_TRUE(drawn()) << which;
            const std::vector<uint32_t> now = screen();
            size_t off = 0;
            // Adds 1 for each pixel that differs from the picture this round should end on; a mix
            // of both pictures was allowed above but no longer is here.
            for (size_t i = 0; i < now.size(); ++i)
                off += now[i] != (round == 0 ? before[i] : after[i]);
            EXPECT_EQ(off, 0u) << which << ": pixels not the picture once drawn";
        }
        // Takes back the set-up as well as the step, so the rows do not pile up on each other.
        UndoTo(start);
        ASSERT_EQ(Records(), start);
        // Makes sure no selection is carried into the next row, whichever way the undo left it.
        Engine().startAid(new QV::Pinsel::AidSelectionOff(&Image(), 0));
        settled();
    }
    const int width = Root()->width;
    // A change of size is the exception: the window is laid out again, so here a waiting paint is
    // expected and not forbidden.
    view->GetDocument()->ResizeCanvas(0, 0, width + 10, Root()->height);
    ASSERT_EQ(Root()->width, width + 10);
    settled();
    ::ValidateRect(w, nullptr);
    // The window was validated just before, so an update region found afterwards comes from this
    // undo and not from the resize.
    ASSERT_EQ(view->DoUndo(), 1);
    ASSERT_EQ(Root()->width, width);
    EXPECT_TRUE(::GetUpdateRect(w, nullptr, FALSE));
}

// The fixture's colour at (60, 45) as the dialog keeps it (0x00BBGGRR) and
// as the engine gets it.
constexpr int32_t kPicked = (60 * 97 >> 8) | (45 * 131 >> 8) << 8 | (((60 ^ 45) * 41 >> 8) & 0xFF) << 16;
// Widens the dialog's 8-bit channels to 16 bits. Multiplying by 257 takes 255 to 65535 exactly.
// The picked colour is 22, 23 and 2 after the shifts, so the engine gets 5654, 5911 and 514 and
// not the layer's own 5820, 5895 and 697: the low bits are lost on the way through the dialog's
// format.
QV::ChannelValues pickedValues()
{
    return QV::ChannelValues(QV::Color16{uint16_t((kPicked & 0xFF) * 257), uint16_t((kPicked >> 8 & 0xFF) * 257),
                                         uint16_t((kPicked >> 16 & 0xFF) * 257), 0xFFFF});
}
// A dialog's worker run with the state's block and no dialog.
template <class State>
int withBlock(CTarvView* v, const State& state, int (CTarvView::*worker)(bool, bool, void*, int))
{
    // The buffer has exactly the state's size, and that size is passed on with it. The first false
    // keeps the dialog closed; the dialog tests pass true there. The block lives on this stack
    // frame, so it lasts just as long as the call.
    uint8_t b[State::kSize];
    state.write(b);
    return (v->*worker)(false, false, b, sizeof b);
}
// The colour-range workers; merge 1 removes.
int colourRange(CTarvView* v, int merge, const ColorAreaState& state)
{
    // The state's last field says add or remove as well; callers give it the same value as
    // `merge`, so that the worker and its block agree.
    return withBlock(v, state, merge ? &CTarvView::DoColorRangeFromSelection : &CTarvView::DoColorRangeToSelection);
}

// Each worker is run from a state block and compared with the aid built by hand from the same
// values. This pins how the workers translate dialog units such as degrees, pixels and tolerance
// into the engine's arguments.
TEST_F(ViewMenus, DialogWorkersWithABlockAndNoDialogMatchTheirAids)
{
    SelectRect(30, 20, 90, 70);
    const std::vector<int64_t> before = Snapshot();
    const int records = Records();
    struct Case {
        const char* name;
        std::function<int(CTarvView*)> worker;
        std::function<QV::Pinsel::Aid*(DocImage*)> direct;
    };
    // The state blocks hold what a user would enter and the aids what the engine needs. Expanding
    // and contracting share one aid whose last argument gives the direction: 0 outward, 1 inward.
    const Case cases[] = {
        {"rotate 90 clockwise",
         [](CTarvView* v) { return withBlock(v, ArrangeRotState{90.0f, 0}, &CTarvView::DoRotateByAngle); },
         [](DocImage* d) { return new QV::Pinsel::AidModifyRot(d, viewcmd::rotationRadians(90.0f, false)); }},
        {"scale to 30 x 100",
         [](CTarvView* v) { return withBlock(v, ArrangeZoonState{30, 100, 0}, &CTarvView::DoScaleBySize); },
         [this](DocImage* d) {
             // The bounds are read when the aid is built, after the worker's result has been
             // undone, so they are those of the original selection. Right and bottom are
             // inclusive, hence the + 1 for width and height.
             QV::Rect r;
             Engine().selectionBounds(r, true);
             return new QV::Pinsel::AidModifyScale(d, viewcmd::scaleFactor(30, r.right - r.left + 1),
                                                   viewcmd::scaleFactor(100, r.bottom - r.top + 1),
                                                   viewcmd::resampleMethod(app->settings.stretchCorrect));
         }},
        {"feather 4",
         [](CTarvView* v) { return withBlock(v, SelectAmountState{4, 1, 100}, &CTarvView::DoFeatherSelection); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionOutFocus(d, 0, 4); }},
        {"border 3 and 2",
         [](CTarvView* v) { return withBlock(v, SelectEdgeState{3, 2}, &CTarvView::DoBorderSelection); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionBorder(d, 0, 3, 3); }},
        {"expand 5",
         [](CTarvView* v) { return withBlock(v, SelectAmountState{5, 1, 16}, &CTarvView::DoExpandSelection); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionExtend(d, 0, 5, 0); }},
        {"contract 2",
         [](CTarvView* v) { return withBlock(v, SelectAmountState{2, 1, 16}, &CTarvView::DoContractSelection); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionExtend(d, 0, 2, 1); }},
        {"colour range of a picked colour",
         [](CTarvView* v) { return colourRange(v, 0, ColorAreaState{viewcmd::kRangeSpot, kPicked, 5, 0}); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionColor(d, 0, 0, pickedValues(), viewcmd::rangeTolerance(5)); }},
        {"colour range of the reds, all tolerance",
         [](CTarvView* v) { return colourRange(v, 0, ColorAreaState{2, 0, 200, 0}); },
         [](DocImage* d) {
             // Kind 2 stands for the reds: the state's colour field is 0, yet the aid needs pure
             // red, so the colour comes from the kind. A tolerance of 200, the end of the dialog's
             // range, is matched by the full 0xFFFF.
             return new QV::Pinsel::AidSelectionColor(d, 0, 0, QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}),
                                                      0xFFFF);
         }},
        {"colour range of the shadows",
         [](CTarvView* v) { return colourRange(v, 0, ColorAreaState{viewcmd::kRangeShadows, 0, 100, 0}); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionColorBright(d, 0, 0, viewcmd::rangeTolerance(100), 1); }},
        {"colour range of the midtones, all tolerance",
         [](CTarvView* v) { return colourRange(v, 0, ColorAreaState{viewcmd::kRangeMidtones, 0, 200, 0}); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionColorBright(d, 0, 0, 0xFFFF, 2); }},
        {"picked colour taken out",
         [](CTarvView* v) { return colourRange(v, 1, ColorAreaState{viewcmd::kRangeSpot, kPicked, 5, 1}); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionColor(d, 1, 0, pickedValues(), viewcmd::rangeTolerance(5)); }},
        {"reds taken out, all tolerance",
         [](CTarvView* v) { return colourRange(v, 1, ColorAreaState{2, 0, 200, 1}); },
         [](DocImage* d) {
             // The same colour and tolerance as the adding case; the 1 after the document makes
             // the aid take the range out of the selection.
             return new QV::Pinsel::AidSelectionColor(d, 1, 0, QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}),
                                                      0xFFFF);
         }},
        {"shadows taken out",
         [](CTarvView* v) { return colourRange(v, 1, ColorAreaState{viewcmd::kRangeShadows, 0, 100, 1}); },
         [](DocImage* d) { return new QV::Pinsel::AidSelectionColorBright(d, 1, 0, viewcmd::rangeTolerance(100), 1); }},
    };
    for (const Case& c : cases) {
        // Fatal, since a worker that did not run leaves nothing to compare.
        ASSERT_EQ(c.worker(view), 1) << c.name;
        EXPECT_EQ(Records(), records + 1) << c.name;
        // The streamed text is evaluated only when the check fails, so Boxes()[0] is read only
        // when there is at least one box.
        EXPECT_TRUE(fw::test::Boxes().empty()) << c.name << ": " << fw::test::Boxes()[0].text;
        const std::vector<int64_t> byWorker = Snapshot();
        EXPECT_NE(byWorker, before) << c.name;
        // The worker's result is undone before the aid starts, so both begin with the same
        // rectangle selection.
        UndoTo(records);
        ASSERT_EQ(Snapshot(), before) << c.name;
        Engine().startAid(c.direct(&Image()));
        EXPECT_EQ(Snapshot(), byWorker) << c.name;
        UndoTo(records);
    }
}

// A pure red disc inside a rectangle selection: the reds at tolerance 0
// taken in leave the disc alone; undone and taken out instead, the disc's
// samples go to 0 and the rest of the rectangle stays selected. Both
// recorded steps replay to the same selections.
TEST_F(ViewMenus, TheRedsTakenOutOfARectangleLeaveANotchWhereTheRedDiscIs)
{
    // With 640 x 480 the centre is (320, 240) and the radius 480 / 6 = 80, so the disc spans 240
    // to 400 across and 160 to 320 down.
    const int w = Root()->width, h = Root()->height;
    const int cx = w / 2, cy = h / 2, r = std::min(w, h) / 6;
    // Used both for painting and for counting, so the two agree on which pixels belong to the
    // disc's edge.
    auto inDisc = [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (inDisc(x, y))
                Layer()->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{0xFFFF, 0, 0, 0xFFFF}), false);
    // The middle half of the image, 160 to 480 by 120 to 360 for 640 x 480. It contains the whole
    // disc, so the counts of disc samples are not cut by the rectangle.
    const int l = w / 4, t = h / 4, rt = w * 3 / 4, b = h * 3 / 4;
    SelectRect(l, t, rt, b);
    const int records = Records();
    // Counts of the rectangle's inner samples (its drawn edge aside) in
    // and out of the disc, by value.
    struct Count {
        // Four expected classes and `other` for partly selected samples. At tolerance 0 the
        // selection must be all or nothing, so `other` has to stay 0.
        int discFull = 0, discEmpty = 0, restFull = 0, restEmpty = 0, other = 0;
    };
    // The loops keep 2 samples away from the rectangle's sides. Both runs count the same samples,
    // which allows their totals to be compared directly.
    auto count = [&] {
        Count c;
        QV::FBitmap* sel = Root()->channel(0);
        for (int y = t + 2; y <= b - 2; ++y)
            for (int x = l + 2; x <= rt - 2; ++x) {
                const int v = sel->valueAt(QV::Point(x, y));
                // A full value of 0xFFFF goes to one of the full counters, 0 to one of the empty
                // ones, and anything between to `other`; inDisc() then picks between disc and
                // rest.
                int& slot = v == 0xFFFF ? (inDisc(x, y) ? c.discFull : c.restFull)
                                        : v == 0 ? (inDisc(x, y) ? c.discEmpty : c.restEmpty) : c.other;
                ++slot;
            }
        return c;
    };
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    // Tolerance 0 accepts exactly pure red, which is the colour painted into the disc.
    ASSERT_EQ(colourRange(view, 0, ColorAreaState{2, 0, 0, 0}), 1);
    const std::vector<int64_t> bySelecting = Snapshot();
    const Count added = count();
    // Guards the comparisons below: with no disc sample counted, they could agree on zero.
    EXPECT_GT(added.discFull, 0);
    EXPECT_EQ(added.discEmpty, 0);
    EXPECT_EQ(added.restFull, 0);
    EXPECT_EQ(added.other, 0);
    // Both directions must start from the plain rectangle; otherwise the removal would work on a
    // selection that is just the disc.
    UndoTo(records);
    ASSERT_EQ(colourRange(view, 1, ColorAreaState{2, 0, 0, 1}), 1);
    EXPECT_TRUE(fw::test::Boxes().empty());
    const Count removed = count();
    // Adding and removing have to be complements: samples full in one run are empty in the other,
    // for the disc here and for the rest of the rectangle below.
    EXPECT_EQ(removed.discEmpty, added.discFull);
    EXPECT_EQ(removed.discFull, 0);
    EXPECT_EQ(removed.restFull, added.restEmpty);
    EXPECT_EQ(removed.other, 0);
    const std::vector<int64_t> byRemoving = Snapshot();
    main->recordingActive = 0;
    // Step 603 is the one recorded for adding and 604 the one for removing, each paired with the
    // snapshot its worker left.
    for (const auto& [id, want] : {std::pair{603, &bySelecting}, std::pair{604, &byRemoving}}) {
        const CMacroBase* recorded = nullptr;
        for (const auto& track : probe.tracks)
            if (track->step()->GetStepId() == id)
                recorded = track->step();
        ASSERT_NE(recorded, nullptr) << id;
        // The selection the step works on is not part of its parameters, so the rectangle has to
        // be back before it is replayed.
        UndoTo(records);
        // A fresh step is filled with the recorded bytes, so the replay depends on the parameters
        // alone and not on anything the recorded object may hold. The recorded one stays with the
        // probe.
        std::unique_ptr<CMacroBase> again(CMacroBase::Create(id));
        again->SetParam(recorded->ParamData(), uint32_t(recorded->GetParamLength()));
        EXPECT_EQ(again->Replay(false, false), 1) << id;
        EXPECT_EQ(Snapshot(), *want) << id;
    }
    UndoTo(records);
}

// Black is used because blending toward it is a plain scaling of the old value, which the test can
// compute for itself.
TEST_F(ViewMenus, FillAtOpacitiesBlendsTheDrawingColourOverTheLayer)
{
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetColor(QV::Color16{0, 0, 0, 0xFFFF});
    panel->paintSourceKind = 0;
    const std::vector<int64_t> fixture = Snapshot();
    QV::ChannelValues v;
    // Covers both ends and the middle: full cover, half, and no visible change at all.
    for (int opacity : {100, 50, 0}) {
        uint8_t b[EditPaintState::kSize];
        // The second field is the opacity in percent; the others stay 0.
        EditPaintState{0, opacity, 0, 0}.write(b);
        const int records = Records();
        ASSERT_EQ(view->DoFill(false, false, b, sizeof b), 1) << opacity;
        // At opacity 0 the number of records is left open, since nothing visible changes; UndoTo()
        // below copes with either outcome.
        if (opacity != 0) {
            EXPECT_EQ(Records(), records + 1) << opacity;
        }
        // The worker must leave the engine using the compose kept for filling and not that of
        // another tool.
        EXPECT_EQ(Engine().paintCompose, app->viewComposes->get(ViewComposes::Fill));
        const uint16_t strength = viewcmd::composeStrength(opacity);
        // Steps of 37 and 29 sample the whole layer thinly, 13 rows of 23 points for 640 x 480.
        for (int y = 0; y < Root()->height; y += 37)
            for (int x = 0; x < Root()->width; x += 29) {
                Layer()->valuesAt(QV::Point(x, y), v);
                const int original = uint16_t(x * 97);
                // Normal mode toward black by the strength.
                const int expected = int(int64_t(original) * (0xFFFF - strength) / 0xFFFF);
                // 0x101 is 257, one step of an 8-bit channel, which leaves room for rounding in
                // the engine.
                EXPECT_NEAR(*v.at(0), expected, 0x101) << opacity << " at " << x << ',' << y;
            }
        UndoTo(records);
        EXPECT_EQ(Snapshot(), fixture) << opacity;
    }
}

// --- recording and replay ---

TEST_F(ViewMenus, StepsAreRecordedWhenDoneAndReplayReachesTheWorkers)
{
    // The probe has to exist before recording is switched on, so that it receives the first step.
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    Choose(ID_SELECT_INVERT);   // nothing selected: not possible, no step
    Choose(ID_SELECT_ALL);
    uint8_t rot[ArrangeRotState::kSize];
    // The second field is the direction: 1 turns counter-clockwise, as the restored dialog further
    // down shows.
    ArrangeRotState{30.0f, 1}.write(rot);
    ASSERT_EQ(view->DoRotateByAngle(false, false, rot, sizeof rot), 1);
    // A cancelled dialog records nothing.
    fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
    // Returns after the hook set above has cancelled the dialog. The hook posts its cancel and
    // does not send it, so the dialog closes from its own message loop after the hook has
    // returned.
    Choose(ID_EDIT_FILL);
    main->recordingActive = 0;
    // Four commands were given but just select all (600) and the rotation (406) were carried out;
    // the impossible invert and the cancelled fill must be absent.
    ASSERT_EQ(probe.stepIds(), (std::vector<int>{600, 406}));
    EXPECT_EQ(probe.tracks[0]->step()->GetParamLength(), 0);
    const CMacroBase& s = *probe.tracks[1]->step();
    ASSERT_EQ(s.GetParamLength(), int(ArrangeRotState::kSize));
    // The recorded parameters are the worker's block byte for byte, which is why the replay below
    // can use `rot` itself.
    EXPECT_EQ(std::memcmp(s.ParamData(), rot, sizeof rot), 0);

    // Replayed, the recorded step does what the worker did.
    const std::vector<int64_t> byWorker = Snapshot();
    // Goes back to the state the worker started from, or the replay would turn the pixels a second
    // time.
    ASSERT_EQ(view->DoUndo(), 1);
    std::unique_ptr<CMacroBase> step(CMacroBase::Create(406));
    step->SetParam(rot, sizeof rot);
    EXPECT_EQ(step->Replay(false, false), 1);
    EXPECT_EQ(Snapshot(), byWorker);
    std::unique_ptr<CMacroBase> none(CMacroBase::Create(610));   // feather without a selection
    // Clears all that could make feathering possible: the selection, then each float, then any
    // selection that dropping the floats may have left.
    view->DoDeselect();
    while (Engine().hasFloat())
        view->DoDropFloat();
    view->DoDeselect();
    // A replayed step that cannot run reports 2, the same answer its worker gives, and opens no
    // dialog.
    EXPECT_EQ(none->Replay(false, false), 2);
}

// --- dialogs ---

TEST_F(ViewMenus, FillDialogOpacityFieldAndSliderFollowEachOtherWithinTheirRange)
{
    // `stored` is the opacity expected after limiting to 0 to 100: 150 becomes 100, -5 becomes 0,
    // and 40 stays.
    struct Typed {
        const char* text;
        int stored;
    };
    const Typed typed[] = {{"150", 100}, {"-5", 0}, {"40", 40}};
    std::vector<int> slider, stored;
    fw::test::OnNextDialog([&](CDialog* d) {
        // The cast holds because the next dialog is the one opened by ID_EDIT_FILL below.
        auto* dlg = static_cast<CEditPaintDlg*>(d);
        for (const Typed& t : typed) {
            ::SetDlgItemTextA(d->GetSafeHwnd(), CEditPaintDlg::kOpacity, t.text);
            // Read right after the text is set: the edit field notifies its dialog during that
            // call, so slider and state have already followed.
            slider.push_back(dlg->slider.pos());
            stored.push_back(dlg->state.opacity);
        }
        ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    Choose(ID_EDIT_FILL);
    EXPECT_EQ(slider, (std::vector<int>{100, 0, 40}));
    EXPECT_EQ(stored, (std::vector<int>{100, 0, 40}));
}

// A value just outside the range must bring up a message, keep the dialog open and change nothing
// in the document.
TEST_F(ViewMenus, RangeChecksKeepTheDialogsOpen)
{
    SelectRect(30, 20, 90, 70);
    struct Case {
        UINT command;
        UINT field;
        const char* text;
    };
    // The values lie right beside a limit where they can: 17 where 16 is the most, 101 where 100
    // is, and 0 where 1 is the least. The angle is refused at a full turn in either direction.
    const Case cases[] = {
        {ID_EDIT_DRAW_BORDER, 1530, "17"},
        {ID_ARRANGE_ROTATE_ANGLE, 1402, "360"},
        {ID_ARRANGE_ROTATE_ANGLE, 1402, "-360"},
        {ID_SELECT_FEATHER, 1430, "101"},
        {ID_SELECT_BORDER, 1441, "101"},
        {ID_SELECT_EXPAND, 1450, "17"},
        {ID_SELECT_CONTRACT, 1450, "0"},
    };
    for (const Case& c : cases) {
        bool stayed = false;
        const int records = Records();
        // Answers the message box that the refused OK brings up; the hook sends IDOK and waits for
        // it, so the box has to be answered without a user.
        fw::test::ScriptAnswers({IDOK});
        fw::test::OnNextDialog([&](CDialog* d) {
            ::SetDlgItemTextA(d->GetSafeHwnd(), int(c.field), c.text);
            ::SendMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
            // Still false if no dialog appeared, so a command that did not open one fails as well.
            stayed = ::IsWindow(d->GetSafeHwnd()) && ::IsWindowVisible(d->GetSafeHwnd());
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        Choose(c.command);
        EXPECT_TRUE(stayed) << c.command << ' ' << c.text;
        EXPECT_FALSE(fw::test::Boxes().empty()) << c.command << ' ' << c.text;
        EXPECT_EQ(Records(), records) << c.command;
        // Empties the list of boxes; otherwise a box from an earlier case would satisfy the check
        // of the next.
        fw::test::Reset();
    }
}

// The state blocks are passed with the dialog switched on, and the controls are read before
// cancelling. This shows that a stored choice is what the user sees when the dialog opens.
TEST_F(ViewMenus, DialogsOpenShowingTheirRestoredChoices)
{
    SelectRect(30, 20, 90, 70);
    ASSERT_EQ(view->DoSelectionToFloat(), 1);
    struct Case {
        const char* name;
        std::function<int(CTarvView*, void*, int)> worker;
        std::vector<uint8_t> block;
        UINT checkedButton;
        UINT enabledControl;   // 0: none to check
    };
    // Turns any of the state types into bytes, with the size taken from the type itself, so one
    // table can hold blocks of different lengths.
    auto blockOf = [](auto state) {
        uint8_t b[decltype(state)::kSize];
        state.write(b);
        return std::vector<uint8_t>(b, b + sizeof b);
    };
    const Case cases[] = {
        {"counter-clockwise", [](CTarvView* v, void* b, int n) { return v->DoRotateByAngle(true, false, b, n); },
         blockOf(ArrangeRotState{30.0f, 1}), 1404, 0},
        {"clockwise", [](CTarvView* v, void* b, int n) { return v->DoRotateByAngle(true, false, b, n); },
         blockOf(ArrangeRotState{30.0f, 0}), 1403, 0},
        // The matte dialog shows the mode OK applies.
        {"fringe removal", [](CTarvView* v, void* b, int n) { return v->DoMatting(true, false, b, n); },
         blockOf(SelectMatState{10, 2, 1}), 1462, 1463},
        {"black matte", [](CTarvView* v, void* b, int n) { return v->DoMatting(true, false, b, n); },
         blockOf(SelectMatState{10, 1, 1}), 1461, 0},
    };
    for (const Case& c : cases) {
        bool checked = false, enabled = false, widthDisabled = false;
        fw::test::OnNextDialog([&](CDialog* d) {
            checked = ::IsDlgButtonChecked(d->GetSafeHwnd(), int(c.checkedButton)) == BST_CHECKED;
            // With no control named, the width field 1463 must be disabled or missing. The
            // rotation dialog passes when it has no such control; the matte dialog in black mode
            // has to have it greyed.
            if (c.enabledControl)
                enabled = ::IsWindowEnabled(::GetDlgItem(d->GetSafeHwnd(), int(c.enabledControl)));
            else
                widthDisabled = !::GetDlgItem(d->GetSafeHwnd(), 1463) ||
                                !::IsWindowEnabled(::GetDlgItem(d->GetSafeHwnd(), 1463));
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        });
        // The workers take a block they could write to, so each gets a copy and the table stays
        // unchanged.
        std::vector<uint8_t> b = c.block;
        // 0 is the answer for a cancelled dialog.
        EXPECT_EQ(c.worker(view, b.data(), int(b.size())), 0) << c.name;
        EXPECT_TRUE(checked) << c.name;
        EXPECT_TRUE(c.enabledControl ? enabled : widthDisabled) << c.name;
    }
}

// Separator rows cannot be chosen: landing on one moves on in the direction of travel. The kind
// chosen then decides whether a colour can be picked from the screen.
TEST_F(ViewMenus, ColourRangeDialogSkipsSeparatorsAndFollowsItsKind)
{
    struct Move {
        int from, to, settled;
    };
    // Rows 1 and 8 are separators. Going from 0 to 1 continues to 2, and from 2 back to 1
    // continues to 0; the same holds for 8 between 7 and 9.
    const Move moves[] = {{0, 1, 2}, {2, 1, 0}, {9, 8, 7}, {7, 8, 9}};
    std::vector<int> settled;
    // The starting values are all wrong ones, so the checks at the end fail if the hook does not
    // run.
    bool swatchOffForFamily = false, pickingOffForFamily = false, swatchOnForSpot = false, capturedForSpot = false;
    int sliderAfter250 = -1, toleranceAfterNegative = -1;
    char title[128] = {};
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* dlg = static_cast<ColorAreaToSelectionDlg*>(d);
        HWND h = d->GetSafeHwnd();
        HWND combo = ::GetDlgItem(h, ColorAreaToSelectionDlg::kRange);
        // CB_SETCURSEL does not notify the parent by itself, so the selection change is sent by
        // hand, as it would come from a user's choice.
        auto select = [&](int i) {
            ::SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(ColorAreaToSelectionDlg::kRange, CBN_SELCHANGE), LPARAM(combo));
        };
        for (const Move& m : moves) {
            // The dialog compares with the previous row to tell the direction, so that row is set
            // before each move.
            dlg->combo->lastSelection = m.from;
            select(m.to);
            settled.push_back(int(::SendMessageA(combo, CB_GETCURSEL, 0, 0)));
        }
        // Row 4 is a colour family with a fixed colour: the swatch is greyed, and the dialog must
        // also give up the mouse capture it holds for picking.
        select(4);
        swatchOffForFamily = !::IsWindowEnabled(::GetDlgItem(h, ColorAreaToSelectionDlg::kSwatch));
        pickingOffForFamily = !dlg->picking && ::GetCapture() != h;
        // Back to the picked colour, where the swatch works again and the dialog takes the capture
        // back.
        select(0);
        swatchOnForSpot = ::IsWindowEnabled(::GetDlgItem(h, ColorAreaToSelectionDlg::kSwatch)) != FALSE;
        capturedForSpot = dlg->picking && ::GetCapture() == h;
        ::SetDlgItemTextA(h, ColorAreaToSelectionDlg::kTolerance, "250");
        // The typed 250 is above the range, so the slider stops at 200.
        sliderAfter250 = dlg->slider.pos();
        ::SetDlgItemTextA(h, ColorAreaToSelectionDlg::kTolerance, "-3");
        // Read from the working value, since this is what OK would use; -3 has become 0.
        toleranceAfterNegative = dlg->workingTolerance;
        ::GetWindowTextA(h, title, sizeof title);
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    Choose(ID_SELECT_COLOR_REMOVE);
    EXPECT_EQ(settled, (std::vector<int>{2, 0, 7, 9}));
    EXPECT_TRUE(swatchOffForFamily);
    EXPECT_TRUE(pickingOffForFamily);
    EXPECT_TRUE(swatchOnForSpot);
    EXPECT_TRUE(capturedForSpot);
    EXPECT_EQ(sliderAfter250, 200);
    EXPECT_EQ(toleranceAfterNegative, 0);
    // Adding and removing share one dialog class; the title shows that it was opened for removing.
    EXPECT_STREQ(title, "指定した色域を選択領域から除く");
    // The capture went with the dialog.
    EXPECT_EQ(::GetCapture(), nullptr);
}

// While picking, the dialog holds the mouse, so clicks anywhere reach it. A click over the
// document must take the colour there, but one over OK must be left to the button.
TEST_F(ViewMenus, TheEyedropperPicksTheDocumentColourButNotOverOk)
{
    const QV::Point at(50, 40);
    const QV::Point client = view->ImageToClient(at);
    POINT screen{client.x, client.y};
    ::ClientToScreen(view->GetSafeHwnd(), &screen);
    uint32_t expected = 0;
    // The expected colour is asked from the view before the dialog opens, at the same screen point
    // that is clicked later.
    view->ColorAtScreenPoint(expected, screen.x, screen.y);
    int32_t picked = -1, afterOk = -1;
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* dlg = static_cast<ColorAreaToSelectionDlg*>(d);
        HWND h = d->GetSafeHwnd();
        // A marker colour: if it is still there after a click, nothing was picked.
        dlg->workingColor = 0x123456;
        // With the capture, the dialog gets the mouse position in its own client coordinates even
        // when the pointer is over the view, so the screen point is converted for the dialog.
        POINT p = screen;
        ::ScreenToClient(h, &p);
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        picked = dlg->workingColor;
        RECT ok;
        ::GetWindowRect(::GetDlgItem(h, IDOK), &ok);
        // The middle of the OK button, first in screen coordinates and then, like the point above,
        // in the dialog's.
        POINT q{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
        ::ScreenToClient(h, &q);
        dlg->workingColor = 0x123456;
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(q.x, q.y));
        afterOk = dlg->workingColor;
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    uint8_t b[ColorAreaState::kSize];
    // Kind 0 is the picked colour, so the dialog starts out ready to pick.
    ColorAreaState{0, 0, 10, 0}.write(b);
    EXPECT_EQ(view->DoColorRangeToSelection(true, false, b, sizeof b), 0);
    // The mask keeps the three colour bytes, as the dialog's colour has nothing in the fourth.
    EXPECT_EQ(uint32_t(picked), expected & 0xFFFFFF);
    EXPECT_EQ(afterOk, 0x123456);
}

// --- drawn controls against baselines ---

TEST_F(ViewMenus, SizeFrameAndRangeListPaintAsTheBaselinesShow)
{
    // The size dialog's frame drawn for a 60 x 50 reference.
    SelectRect(30, 20, 90, 70);
    bool sizeShot = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        // Gives the dialog time to finish opening before it is redrawn and captured.
        pump(100);
        ::RedrawWindow(d->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        sizeShot = fw::test::SaveWindowShot(d->GetSafeHwnd(), "arrange-size-dialog");
        ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    // No block is passed, so the dialog opens without a stored state; 0 confirms that it was
    // cancelled.
    EXPECT_EQ(view->DoScaleBySize(true, false, nullptr, 0), 0);
    EXPECT_TRUE(sizeShot);

    // The range list dropped down: icons, separators and the selected row.
    bool listShot = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        HWND h = d->GetSafeHwnd();
        // The drop-down list is a window of its own, outside the combo box, so the combo is needed
        // first to find it.
        HWND combo = ::GetDlgItem(h, ColorAreaToSelectionDlg::kRange);
        ::SendMessageA(combo, CB_SETCURSEL, 3, 0);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(ColorAreaToSelectionDlg::kRange, CBN_SELCHANGE), LPARAM(combo));
        ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        pump(100);
        COMBOBOXINFO info{};
        // GetComboBoxInfo fails unless the size is filled in beforehand.
        info.cbSize = sizeof info;
        if (::GetComboBoxInfo(combo, &info) && info.hwndList) {
            // The dropped list follows the pointer, wherever the display
            // has it: the row is set again for the picture.
            ::SendMessageA(info.hwndList, LB_SETCURSEL, 3, 0);
            ::RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            // Taken while the list is still dropped down; closing it first would leave nothing to
            // capture.
            listShot = fw::test::SaveWindowShot(info.hwndList, "colour-range-list");
        }
        ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    Choose(ID_SELECT_COLOR_ADD);
    EXPECT_TRUE(listShot);
}

// --- the clipboard ---

// A 24- or 32-bit DIB as 8-bit RGB rows from the top.
struct DibPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Three bytes a pixel, red first. With width 10, the point (3, 2) starts at (2 * 10 + 3) * 3 =
    // 69. The coordinates are not checked here.
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Accepts uncompressed images with 3 or 4 bytes a pixel and returns false for any other. `out` is
// written only after all checks have passed.
bool readDib(HANDLE h, DibPixels& out)
{
    const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(h));
    // Leaves before the unlock at the end, as a failed lock has nothing to release.
    if (!info)
        return false;
    const size_t size = ::GlobalSize(h);
    bool ok = false;
    const int bytes = info->biBitCount / 8;
    if (size >= sizeof *info && (bytes == 3 || bytes == 4) && info->biCompression == BI_RGB && info->biWidth > 0) {
        // A negative height marks a bitmap stored from the top row down, so its absolute value is
        // the number of rows.
        const int w = info->biWidth, hgt = std::abs(info->biHeight);
        // Rows are padded to a multiple of 4 bytes: 21 pixels of 3 bytes make 63, rounded up to
        // 64.
        const size_t stride = (size_t(w) * bytes + 3) & ~size_t(3);
        const auto* px = reinterpret_cast<const uint8_t*>(info) + info->biSize;
        // Checked before any pixel is read, so a header that promises more rows than the memory
        // block holds is turned down.
        if (info->biSize + stride * hgt <= size) {
            out.width = w;
            out.height = hgt;
            out.rgb.resize(size_t(w) * hgt * 3);
            for (int y = 0; y < hgt; ++y) {
                // With a positive height the bottom row comes first, so output row 0 is read from
                // stored row hgt - 1.
                const uint8_t* row = px + stride * size_t(info->biHeight > 0 ? hgt - 1 - y : y);
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        out.rgb[(size_t(y) * w + x) * 3 + c] = row[x * bytes + 2 - c];
            }
            ok = true;
        }
    }
    ::GlobalUnlock(h);
    return ok;
}

// What another program reading the clipboard now gets as CF_DIB.
bool readClipboardPixels(DibPixels& out)
{
    if (!::OpenClipboard(nullptr))
        return false;
    // If the owner has just promised the format, Windows asks it to produce the image during this
    // call. The handle stays with the clipboard, so it is unlocked after reading but not freed.
    HANDLE h = ::GetClipboardData(CF_DIB);
    const bool ok = h && readDib(h, out);
    ::CloseClipboard();
    return ok;
}

// The fixture's colour at an image point, in 8 bits per channel.
void expectLayerPixels(QV::FBitmap* layer, const DibPixels& dib, QV::Point origin, const char* what)
{
    QV::ChannelValues v;
    // Counts all differences but reports just the first five in full, so a wholly wrong image does
    // not flood the log.
    int wrong = 0;
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x) {
            // `origin` is where the copied piece began in the layer. Dividing by 257 brings the
            // 16-bit values down to 8 bits, and a difference of 1 is allowed for rounding.
            layer->valuesAt(QV::Point(origin.x + x, origin.y + y), v);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(dib.at(x, y)[c]) - int(*v.at(c)) / 257) > 1 && wrong++ < 5)
                    ADD_FAILURE() << what << " at " << x << ',' << y << " channel " << c << ": "
                                  << int(dib.at(x, y)[c]) << " against " << int(*v.at(c)) / 257;
        }
    EXPECT_EQ(wrong, 0) << what;
}

TEST_F(ViewMenus, CopyOffersADelayedImageThatAReaderInTheProcessGets)
{
    SelectRect(20, 10, 70, 50);
    QV::Rect sel;
    // The size comes from the engine and not from the dragged points, so the test does not depend
    // on how the tool rounds its corners.
    Engine().selectionBounds(sel, true);
    const int records = Records();
    Choose(ID_EDIT_COPY_VIEW);
    EXPECT_EQ(Records(), records) << "copy changes nothing";
    // The main frame owns the clipboard, so it is also the window that is asked for the promised
    // image.
    EXPECT_EQ(::GetClipboardOwner(), main->GetSafeHwnd());
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    DibPixels dib;
    ASSERT_TRUE(readClipboardPixels(dib));
    // The bounds include both edges, hence the + 1.
    EXPECT_EQ(dib.width, sel.right - sel.left + 1);
    EXPECT_EQ(dib.height, sel.bottom - sel.top + 1);
    expectLayerPixels(Layer(), dib, QV::Point(sel.left, sel.top), "copy");
    // Copied again: the reader gets the newer selection.
    SelectRect(5, 5, 15, 25);
    Choose(ID_EDIT_COPY_VIEW);
    ASSERT_TRUE(readClipboardPixels(dib));
    Engine().selectionBounds(sel, true);
    // The second rectangle is of another size, so an image kept from the first copy would show up
    // here.
    EXPECT_EQ(dib.width, sel.right - sel.left + 1);
    expectLayerPixels(Layer(), dib, QV::Point(sel.left, sel.top), "second copy");
    // The program's own image is pasted from the engine, not read back.
    Choose(ID_EDIT_PASTE_VIEW);
    EXPECT_EQ(Root()->activeNodes.count(), 1);
}

TEST_F(ViewMenus, CutOffersTheImageAndClearsItAsOneUndoStep)
{
    SelectRect(30, 20, 90, 70);
    QV::Rect sel;
    Engine().selectionBounds(sel, true);
    const std::vector<int64_t> before = Snapshot();
    const int records = Records();
    // The layer as Clear leaves it, inside the selection and beside it.
    const QV::Point inside((sel.left + sel.right) / 2, (sel.top + sel.bottom) / 2), beside(sel.right + 3, sel.top);
    // Reads colours and, if the layer has one, the mask value, so clearing is noticed whichever of
    // the two it changes.
    auto layerAt = [this](QV::Point p) {
        QV::ChannelValues v;
        Layer()->valuesAt(p, v);
        std::vector<int> out;
        for (int c = 0; c < v.count(); ++c)
            out.push_back(*v.at(c));
        if (Layer()->mask)
            out.push_back(Layer()->mask->valueAt(p));
        return out;
    };
    const std::vector<int> besideBefore = layerAt(beside), insideBefore = layerAt(inside);
    Choose(ID_EDIT_CLEAR_VIEW);
    const std::vector<int> cleared = layerAt(inside);
    // If Clear did not change this point, comparing the cut with it would prove nothing.
    ASSERT_NE(cleared, insideBefore);
    UndoTo(records);

    Choose(ID_EDIT_CUT_VIEW);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(layerAt(inside), cleared) << "the cut pixels are gone";
    EXPECT_EQ(layerAt(beside), besideBefore);
    // The one undo step covers the selection too: it is gone after the cut, and the undo below
    // brings it back with the pixels.
    EXPECT_FALSE(Engine().hasSelection());
    DibPixels dib;
    ASSERT_TRUE(readClipboardPixels(dib));
    EXPECT_EQ(dib.width, sel.right - sel.left + 1);
    EXPECT_EQ(dib.height, sel.bottom - sel.top + 1);
    ASSERT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Snapshot(), before);
    // Compared after the undo, because the layer no longer holds the cut pixels before that.
    expectLayerPixels(Layer(), dib, QV::Point(sel.left, sel.top), "cut");
}

// On a layer in place and on one moved in the view: the float is placed in
// its layer, its place on the screen is the view's centre.
TEST_F(ViewMenus, PastedDibFloatsAtTheImagePointUnderTheClientCentre)
{
    // Odd sizes, so halving them and padding the rows of 63 bytes to 64 are both put to use.
    const int w = 21, h = 13;
    ASSERT_TRUE(shell_test::putDib24(w, h, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 11);   // blue
        p[1] = uint8_t(y * 17);
        p[2] = 250;
    }));
    // Scrolled away from the corner, so the centre is not the image's.
    view->SetZoom(2.0);
    // The zoom and scroll make the client's centre differ from the image's, so a paste centred on
    // the image would be noticed.
    view->ScrollToPosition(40, 30);
    pump(20);
    for (const QV::Point layerAt : {QV::Point(0, 0), QV::Point(23, 11)}) {
        // The second round moves the layer itself. The float's place within the layer must then
        // differ by that offset while its place in the image stays under the centre.
        Layer()->setOffset(layerAt);
        ASSERT_TRUE(Enabled(ID_EDIT_PASTE_VIEW));
        const int records = Records();
        Choose(ID_EDIT_PASTE_VIEW);
        ASSERT_EQ(Root()->activeNodes.count(), 1);
        EXPECT_EQ(Records(), records + 1);
        CRect client;
        view->GetClientRect(&client);
        // The centre is taken as a fraction, since at zoom 2 it can fall between two image pixels.
        const QV::TmpPoint<float> c = view->ClientToImageF(CPoint(client.Width() / 2, client.Height() / 2));
        QV::FBitmap* f = Root()->activeNodes[0];
        EXPECT_EQ(f->width, w);
        EXPECT_EQ(f->height, h);
        EXPECT_EQ(f->parent, Layer());
        QV::Point at;
        // The absolute place adds up the parents' offsets, so the same expectation holds for both
        // layer positions.
        f->absoluteOffset(at, false);
        // The centre is cut to a whole pixel and half the size taken off, 21 / 2 = 10 and 13 / 2 =
        // 6. A centre of (100.5, 80.5) puts the float at (90, 74).
        EXPECT_EQ(at, QV::Point(int(c.x) - w / 2, int(c.y) - h / 2)) << layerAt.x;
        QV::ChannelValues v;
        // Three corner regions show swapped rows, columns or colours: (20, 0) has blue 220, and
        // (3, 12) has green 204 and blue 33, with red at 250 in each.
        for (QV::Point p : {QV::Point(0, 0), QV::Point(w - 1, 0), QV::Point(3, h - 1)}) {
            f->valuesAt(p, v);
            EXPECT_EQ(*v.at(0) / 257, 250) << p.x << ',' << p.y;
            EXPECT_EQ(*v.at(1) / 257, (p.y * 17) & 0xFF) << p.x << ',' << p.y;
            EXPECT_EQ(*v.at(2) / 257, (p.x * 11) & 0xFF) << p.x << ',' << p.y;
        }
        ASSERT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Root()->activeNodes.count(), 0);
    }
    // The offset was set directly and has no undo record, so it is put back by hand.
    Layer()->setOffset(QV::Point(0, 0));
}

TEST_F(ViewMenus, AtTheEndTheOwnerAsksAndKeepsTheImageOnYes)
{
    SelectRect(20, 10, 70, 50);
    Choose(ID_EDIT_COPY_VIEW);
    // The question is put only by the window that owns the clipboard, so ownership is confirmed
    // first.
    ASSERT_EQ(::GetClipboardOwner(), main->GetSafeHwnd());
    // The answer has to be ready before the message is sent, because the box is put up while that
    // call runs.
    fw::test::ScriptAnswers({IDYES});
    ::SendMessageA(main->GetSafeHwnd(), WM_RENDERALLFORMATS, 0, 0);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "クリップボードの画像を他のアプリケーションで利用できるようにしますか?");
    // The mask leaves just the button set, so an icon or default button may be combined with it.
    EXPECT_EQ(fw::test::Boxes()[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    // The image itself is there now: no promise left for the owner.
    DibPixels dib;
    ASSERT_TRUE(readClipboardPixels(dib));
    QV::Rect sel;
    Engine().selectionBounds(sel, true);
    expectLayerPixels(Layer(), dib, QV::Point(sel.left, sel.top), "kept");
    fw::test::Reset();
}

// --- the dropped bitmap ---

TEST_F(ViewMenus, ADroppedBitmapFloatsCentredOnTheViewAsOneStep)
{
    for (const QV::Point layerAt : {QV::Point(0, 0), QV::Point(23, 11)}) {
        Layer()->setOffset(layerAt);
        const int records = Records();
        // An empty-handed clone would make the drop meaningless, so the result is checked; it is
        // 10 x 6, and its halves 5 and 3 are what is taken off the centre below.
        std::unique_ptr<QV::FBitmap> bitmap(Layer()->cloneAs(10, 6, 0, false));
        ASSERT_NE(bitmap, nullptr);
        // release() hands the bitmap over to the view; it must not be deleted here afterwards.
        view->floatBitmapAtCentre(bitmap.release());
        ASSERT_EQ(Root()->activeNodes.count(), 1);
        EXPECT_EQ(Records(), records + 1);
        CRect client;
        view->GetClientRect(&client);
        // The whole-pixel conversion is used here, unlike the fraction in the paste test.
        const QV::Point centre = view->ClientToImage(QV::Point(client.Width() / 2, client.Height() / 2));
        QV::Point at;
        Root()->activeNodes[0]->absoluteOffset(at, false);
        EXPECT_EQ(at, QV::Point(centre.x - 5, centre.y - 3)) << layerAt.x;
        ASSERT_EQ(view->DoUndo(), 1);
    }
    Layer()->setOffset(QV::Point(0, 0));
}

// --- undo while an operation runs ---

TEST_F(ViewMenus, UndoWhileATransformOrADragRunsOnlyEndsIt)
{
    auto at = [this](int x, int y) {
        const QV::Point c = view->ImageToClient(QV::Point(x, y));
        return MAKELPARAM(c.x, c.y);
    };
    // Presses inside the selection or the float and drags it by (10, 8).
    auto drag = [&] {
        // The moves pass (52, 42), (55, 44), (57, 46) and end at (60, 48). The button is not let
        // go, so the drag is still running when the undo arrives.
        view->SendMessage(WM_MOUSEMOVE, 0, at(50, 40));
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(50, 40));
        for (int i = 1; i <= 4; ++i)
            view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(50 + i * 10 / 4, 40 + i * 8 / 4));
    };
    struct Case {
        const char* name;
        // Flipping or floating needs a selection first and leaves a float; with 0 the selection
        // itself is the step that the second undo takes back.
        UINT stepBefore;                 // 0: the selection is the step before
        std::function<void()> begin;     // starts the live operation
    };
    const Case cases[] = {
        {"free rotation", ID_ARRANGE_FLIP_HORIZONTAL, [this] { Choose(ID_ARRANGE_FREE_ROTATE); }},
        {"free scaling", ID_ARRANGE_FLIP_HORIZONTAL, [this] { Choose(ID_ARRANGE_FREE_SCALE); }},
        {"parallelogram", ID_ARRANGE_FLIP_HORIZONTAL, [this] { Choose(ID_ARRANGE_SLANT); }},
        {"trapezoid", ID_ARRANGE_FLIP_HORIZONTAL, [this] { Choose(ID_ARRANGE_TRAPEZOID); }},
        {"free form", ID_ARRANGE_FLIP_HORIZONTAL, [this] { Choose(ID_ARRANGE_FREE_TRANSFORM); }},
        {"free rotation of the selection", 0, [this] { Choose(ID_ARRANGE_FREE_ROTATE); }},
        {"free form of a float", ID_SELECT_TO_FLOAT, [this] { Choose(ID_ARRANGE_FREE_TRANSFORM); }},
        {"dragging the selected pixels", 0, drag},
        {"dragging a float", ID_SELECT_TO_FLOAT, drag},
    };
    const int start = Records();
    for (const Case& c : cases) {
        // For cases with a step before, the selection is made ahead of `records`, so exactly one
        // record lies between the two snapshots in either kind of case.
        if (c.stepBefore)
            SelectRect(30, 20, 90, 70);
        const std::vector<int64_t> beforeStep = Snapshot();
        const int records = Records();
        if (c.stepBefore)
            Choose(c.stepBefore);
        else
            SelectRect(30, 20, 90, 70);
        ASSERT_EQ(Records(), records + 1) << c.name;
        // Confirms the starting point: the operation acts on a float after a step, and on a plain
        // selection otherwise.
        ASSERT_EQ(Root()->activeNodes.count(), c.stepBefore ? 1 : 0) << c.name;
        const std::vector<int64_t> afterStep = Snapshot();
        c.begin();
        // Proves that something is running, as the undo below is meant to meet a live operation.
        ASSERT_NE(Engine().activeAid(), nullptr) << c.name;
        // 2 tells that the operation was ended and no record taken back, so the count and the
        // picture must be those from before it began.
        EXPECT_EQ(view->DoUndo(), 2) << c.name;
        EXPECT_EQ(Engine().activeAid(), nullptr) << c.name;
        EXPECT_EQ(Records(), records + 1) << c.name;
        EXPECT_EQ(Snapshot(), afterStep) << c.name;
        // The button let go after the undo changes nothing.
        view->SendMessage(WM_LBUTTONUP, 0, at(60, 48));
        EXPECT_EQ(Records(), records + 1) << c.name;
        EXPECT_EQ(Snapshot(), afterStep) << c.name;
        // The next undo takes back exactly the step before.
        Choose(ID_EDIT_UNDO_VIEW);
        EXPECT_EQ(Records(), records) << c.name;
        EXPECT_EQ(Snapshot(), beforeStep) << c.name;
        // Takes back the selection made ahead of the step, so each case starts from the same
        // number of records.
        UndoTo(start);
        view->DoDeselect();
    }
    // With nothing running, Ctrl+Z undoes as before.
    SelectRect(30, 20, 90, 70);
    const int records = Records();
    Choose(ID_ARRANGE_FLIP_VERTICAL);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(Records(), records);
}

// --- the routes of the rest of the Edit, View, Arrange and Selection items ---

TEST_F(ViewMenus, EachRouteIsGreyedByItsRuleRunsRecordsItsStepAndUndoes)
{
    // What has to be there for the item to be enabled; the switch below sets it up. `Always` marks
    // the fit commands, which skip the greyed check.
    enum Needs { Always, ASelection, APath, ACopy };
    // Undo records and recorded steps are counted apart because they need not match: pasting a
    // layer makes 2 records and 2 steps, turning a selection into a layer 1 record but also 2
    // steps.
    struct Route {
        UINT id;
        Needs needs;          // what enables it (nothing selected greys it)
        int records;          // undo records one run adds
        const std::type_info* live;   // the interactive Aid it leaves running
        int stepsBefore;      // steps recorded before its own: the zoom
                              // steps of a fit, the layer book's new layer
    };
    const Route routes[] = {
        {ID_EDIT_DUPLICATE, ASelection, 1, nullptr, 0},
        {ID_EDIT_PASTE_LAYER, ACopy, 2, nullptr, 1},
        {ID_EDIT_DRAW_BORDER, ASelection, 1, nullptr, 0},
        {ID_SELECT_TO_LAYER, ASelection, 1, nullptr, 1},
        {ID_SELECT_GROW, ASelection, 1, nullptr, 0},
        {ID_SELECT_SIMILAR, ASelection, 1, nullptr, 0},
        {ID_SELECT_TO_FLOAT_ALL, ASelection, 1, nullptr, 0},
        {ID_ARRANGE_FREE_ROTATE, ASelection, 0, &typeid(QV::Pinsel::AidRotate), 0},
        {ID_ARRANGE_SLANT, ASelection, 0, &typeid(QV::Pinsel::AidSlant), 0},
        {ID_ARRANGE_TRAPEZOID, ASelection, 0, &typeid(QV::Pinsel::AidTrapezoid), 0},
        {ID_ARRANGE_FREE_TRANSFORM, ASelection, 0, &typeid(QV::Pinsel::AidTransform), 0},
        {ID_PATH_TO_SELECTION, APath, 1, nullptr, 0},
        {ID_PATH_FILL, APath, 1, nullptr, 0},
        {ID_PATH_TRACE, APath, 1, nullptr, 0},
        // 640 x 480 at 1:4 in a client of 700 x 520: three steps in.
        {ID_VIEW_FITWIDTH, Always, 0, nullptr, 3},
        {ID_VIEW_FITHEIGHT, Always, 0, nullptr, 3},
    };
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    panel->SetColor(QV::Color16{0, 0, 0xFFFF, 0xFFFF});
    panel->paintSourceKind = 0;
    // Dialogs open with their last state and are answered OK.
    auto answerOk = [] {
        fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); });
    };
    // Snapshot() looks at the first layer only, so the number of layers is compared beside it.
    auto layers = [this] { return (*Root())[0]->children().count(); };
    const int start = Records();
    for (const Route& r : routes) {
        SCOPED_TRACE(r.id);
        // Each route starts from the fixture's records without a selection, whatever the one
        // before left, including those that end early through `continue`.
        UndoTo(start);
        view->DoDeselect();
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(CTarvCmdPanel::ToolSelectRect), 0);
        // Back to full size, so the drags that follow fall on the intended image points after a
        // fit has changed the zoom.
        view->SetZoom(1.0);
        // Nothing selected, no path, an empty clipboard: greyed and inert.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        if (r.needs != Always) {
            EXPECT_FALSE(Enabled(r.id));
            const std::vector<int64_t> plain = Snapshot();
            // The command is sent although the item is greyed, to show that it also does nothing
            // when it arrives by another way.
            Choose(r.id);
            EXPECT_EQ(Records(), start);
            EXPECT_EQ(Snapshot(), plain);
            EXPECT_EQ(Engine().activeAid(), nullptr);
        }
        switch (r.needs) {
        case Always: {
            // The frame is sized from the client area wanted, so the fit has a known space to
            // fill.
            const QV::Point frame = view->FrameSizeForClient(700, 520);
            view->GetParentFrame()->SetWindowPos(nullptr, 0, 0, frame.x, frame.y, SWP_NOZORDER | SWP_NOACTIVATE);
            view->SetZoom(0.25);
            break;
        }
        case ASelection: SelectRect(30, 20, 90, 70); break;
        case ACopy:
            SelectRect(30, 20, 90, 70);
            Choose(ID_EDIT_COPY_VIEW);
            // The selection goes again after the copy, leaving the clipboard as the one thing that
            // can enable the paste.
            view->DoDeselect();
            break;
        case APath: {
            ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(CTarvCmdPanel::ToolPathRect), 0);
            auto at = [this](int x, int y) {
                const QV::Point c = view->ImageToClient(QV::Point(x, y));
                return MAKELPARAM(c.x, c.y);
            };
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
            // The moves run to (80, 55), the point where the button is let go.
            for (int i = 1; i <= 4; ++i)
                view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(20 + i * 15, 15 + i * 10));
            view->SendMessage(WM_LBUTTONUP, 0, at(80, 55));
            break;
        }
        }
        ASSERT_TRUE(Enabled(r.id));
        // Taken after the set-up, so undoing the command must lead back to here and not to the
        // bare fixture.
        const std::vector<int64_t> before = Snapshot();
        const int records = Records(), layersBefore = layers();
        const double zoom = view->Zoom();
        // Created after the set-up, so selecting, copying or drawing the path is not among the
        // steps counted.
        MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
        main->recordingActive = 1;
        answerOk();
        Choose(r.id);
        main->recordingActive = 0;
        // Removes a hook that a command without a dialog did not use; otherwise it would answer
        // the dialog of a later route.
        fw::test::OnNextDialog(nullptr);
        // Its own step, after the zoom steps a fit makes or the layer
        // book's step for the layer it adds.
        const std::vector<int> steps = probe.stepIds();
        ASSERT_EQ(steps.size(), size_t(r.stepsBefore) + 1);
        if (r.needs != Always && r.stepsBefore) {
            EXPECT_EQ(steps[0], 1101);   // the layer book's new transparent layer
        }
        EXPECT_EQ(steps.back(), CMacroBase::StepFromCommand(int(r.id)));
        const CMacroBase& step = *probe.tracks.back()->step();
        const bool dialog = CMacroBase::StepHasDialog(step.GetStepId());
        // Steps carry parameters exactly when their command has a dialog.
        EXPECT_EQ(step.GetParamLength() > 0, dialog);
        EXPECT_EQ(Records(), records + r.records);
        if (r.live) {
            // Live until it is ended; Ctrl+Z ends it and undoes nothing.
            QV::Pinsel::Aid* aid = Engine().activeAid();
            ASSERT_NE(aid, nullptr);
            // typeid on the object gives its actual class, so a different live operation of the
            // same base is noticed.
            EXPECT_EQ(typeid(*aid), *r.live);
            EXPECT_EQ(view->DoUndo(), 2);
            EXPECT_EQ(Engine().activeAid(), nullptr);
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        if (r.needs == Always) {
            EXPECT_NE(view->Zoom(), zoom);
            // Three steps lead from 0.25 to exactly 1.0, where 640 x 480 fits inside 700 x 520.
            // Zooming adds no undo record, so there is nothing to undo here.
            EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
            continue;
        }
        const std::vector<int64_t> byMenu = Snapshot();
        const int layersByMenu = layers();
        // Either the first layer, the floats and the selection have changed, or the number of
        // layers has; a command that adds a layer may show in the second alone.
        EXPECT_TRUE(byMenu != before || layersByMenu != layersBefore);
        // Undo takes the whole command back.
        UndoTo(records);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(layers(), layersBefore);
        // Its recorded step does the same again, with its parameters.
        std::unique_ptr<CMacroBase> again(CMacroBase::Create(step.GetStepId()));
        // Only steps with a dialog have parameters; the others are replayed as created.
        if (step.GetParamLength() > 0)
            again->SetParam(step.ParamData(), uint32_t(step.GetParamLength()));
        // Runs on the undone document with the selection, path or copied image from the set-up
        // still in place, so the result must equal the menu's.
        EXPECT_EQ(again->Replay(false, false), 1);
        EXPECT_EQ(Snapshot(), byMenu);
        EXPECT_EQ(layers(), layersByMenu);
    }
    UndoTo(start);
}

} // namespace view_menus_test
