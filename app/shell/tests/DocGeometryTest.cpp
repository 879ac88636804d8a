// The new-document and size dialogs and the document's geometry and layer
// file commands, with the real main window: through their menu ids with the
// dialogs answered, and through their workers and steps with a block.
#include "document/imageio/ImageFileOps.h"
#include "document/TreeOps.h"
#include "document/dialogs/SizeDialogStates.h"
#include "document/win/DocumentFileWin.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CEditSizeDlg.h"
#include "app/shell/dialogs/CEditSizeDpiDlg.h"
#include "app/shell/dialogs/CNewDocSizeDlg.h"
#include "app/shell/tests/NativeFileRead.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "framework/App.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace doc_geometry_test {

// Colours an 8-bit layer holds exactly.
constexpr uint16_t kRed = 0xC0C0, kGreen = 0x8080, kBlue = 0x4040, kGrey = 0x2020;

// The first channel of every pixel of the active layer, row by row.
std::vector<uint16_t> pixels(DocImage& image)
{
    // With no active layer the list stays empty. The list also carries no dimensions, so tests
    // that turn or resize a picture check the root's width and height separately.
    std::vector<uint16_t> out;
    QV::FBitmap* layer = image.activeLayerNode();
    if (!layer)
        return out;
    // getPixel is given no length, so the buffer must have room for every channel value the layer
    // yields; the tests look at the first one alone.
    uint16_t v[64];
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x) {
            layer->getPixel(QV::Point(x, y), v);
            out.push_back(v[0]);
        }
    return out;
}

// The active layer must exist, as it is used without a check; callers make a document with
// cornered() first.
uint16_t at(DocImage& image, int x, int y)
{
    uint16_t v[64] = {};
    image.activeLayerNode()->getPixel(QV::Point(x, y), v);
    return v[0];
}

// The value goes into the first colour component and the others stay 0, which is enough because
// pixels() and at() read the first channel. It writes straight into the layer, not through a
// document command.
void paint(QV::FBitmap* layer, int x, int y, uint16_t value)
{
    layer->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{value, 0, 0, 0xFFFF}), false);
}

// Each test gets the started program with its main window, plus helpers that act on it as a user
// would: menu commands, dialog edits and macro steps. Dialogs are answered by a callback that has
// to be registered with OnNextDialog before the command that opens them.
class DocGeometry : public shell_test::StartedPlainProgram {
protected:
    void Started() override
    {
        // The folder name ends in a Shift-JIS character whose second byte, 0x5C, is also the
        // backslash. Path code that searches bytewise for separators would cut the name there, so
        // the files made below exercise that too.
        dir = shell_test::freshFolder("tarv_doc_geometry_\x95\x5c");
    }
    // The menu item's state as the frame's update would set it.
    bool enabled(UINT id)
    {
        HMENU menu = ::GetMenu(main->GetSafeHwnd());
        ::SendMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, WPARAM(menu), 0);
        // The item's state is refreshed by WM_INITMENUPOPUP, so each popup is sent that message
        // before its state is read. A state of -1 means the id is not in that popup and the search
        // goes on.
        for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
            HMENU sub = ::GetSubMenu(menu, i);
            if (!sub)
                continue;
            ::SendMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, WPARAM(sub), i);
            const UINT state = ::GetMenuState(sub, id, MF_BYCOMMAND);
            if (state != UINT(-1))
                return (state & (MF_GRAYED | MF_DISABLED)) == 0;
        }
        // An id found nowhere is recorded as a failure here, so a caller that expects a greyed
        // item cannot pass merely because the item is absent.
        ADD_FAILURE() << "no menu item " << id;
        return false;
    }
    // A white document of the size with coloured corners: top left red,
    // top right green, bottom left blue, bottom right grey.
    CTarvDoc* cornered(int w, int h)
    {
        // Fields 0 and 1 are the pixel size, 2 is the width unit, 4 the resolution, 5 the image
        // type and 7 the background. Here that gives w x h at 72 dpi with type 0 and background 0.
        const int32_t block[8] = {w, h, 0, 0, 72, 0, 0, 0};
        if (app->NewDocument(false, true, block, sizeof block) != 1)
            return nullptr;
        CTarvDoc* d = getActiveDoc();
        if (!d)
            return nullptr;
        // The four marks need w and h of at least 2; with a side of 1 two corners share a pixel
        // and the later colour wins.
        QV::FBitmap* layer = d->image.activeLayerNode();
        paint(layer, 0, 0, kRed);
        paint(layer, w - 1, 0, kGreen);
        paint(layer, 0, h - 1, kBlue);
        paint(layer, w - 1, h - 1, kGrey);
        // Starting from an empty history lets the tests expect exact record counts, such as 1
        // after a single command.
        d->image.undo.clear();
        return d;
    }
    // Runs one macro step as the player does. The answer is 1 when done, 0 when its dialog was
    // cancelled and 2 when refused. With length 0 the step gets no block at all, which is how the
    // turns, mirrors, crop and trim are replayed.
    static int replay(int stepId, bool show = false, const void* block = nullptr, uint32_t length = 0)
    {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(stepId));
        if (length)
            s->SetParam(block, length);
        return s->Replay(show, false);
    }
    // Sets an edit's text as typing does (the change handlers run).
    static void type(CDialog* d, int id, const char* text) { ::SetDlgItemTextA(d->GetSafeHwnd(), id, text); }
    // CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand; otherwise the dialog's handler would not run and its state would keep the old choice.
    static void choose(CDialog* d, int id, int index)
    {
        ::SendDlgItemMessageA(d->GetSafeHwnd(), id, CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       LPARAM(::GetDlgItem(d->GetSafeHwnd(), id)));
    }
    static std::string text(CDialog* d, int id)
    {
        char buf[128] = {};
        ::GetDlgItemTextA(d->GetSafeHwnd(), id, buf, sizeof buf);
        return buf;
    }
    static bool isEnabled(CDialog* d, int id) { return ::IsWindowEnabled(::GetDlgItem(d->GetSafeHwnd(), id)) != 0; }
    // Posted rather than sent, so the callback can finish its remaining checks before the dialog
    // handles the button and closes.
    static void ok(CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0); }

    // File names are appended directly, so this must already end with a separator for the files to
    // land inside the folder.
    std::string dir;
};

// The callback works on the live dialog: each edit is typed and the dialog's pixel fields are read
// right after it, then the values accepted with OK must show up in the new document.
TEST_F(DocGeometry, FileNewRunsTheDialogAndMakesTheChosenDocument)
{
    int typedPx = 0, switchedPx = 0;
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* dlg = dynamic_cast<CNewDocSizeDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        // 210 mm at 72 dpi: typing truncates, switching rounds.
        choose(d, CNewDocSizeDlg::kWidthUnit, 1);
        // 210 / 25.4 * 72 is 595.28, so truncating while typing and rounding on the change of unit
        // both arrive at 595.
        type(d, CNewDocSizeDlg::kWidth, "210");
        typedPx = dlg->widthPx;
        choose(d, CNewDocSizeDlg::kWidthUnit, 0);
        switchedPx = dlg->widthPx;
        EXPECT_EQ(text(d, CNewDocSizeDlg::kWidth), "595");
        // Out-of-range input is limited, not refused: 9000 becomes 8000, 0 becomes 1, and a
        // resolution of 3000 becomes 2880. The edits are then set to ordinary values, so the
        // document made by OK is small and at 72 dpi.
        type(d, CNewDocSizeDlg::kHeight, "9000");
        EXPECT_EQ(dlg->heightPx, 8000);
        type(d, CNewDocSizeDlg::kHeight, "0");
        EXPECT_EQ(dlg->heightPx, 1);
        type(d, CNewDocSizeDlg::kResolution, "3000");
        EXPECT_EQ(dlg->dpi, 2880);
        type(d, CNewDocSizeDlg::kResolution, "72");
        type(d, CNewDocSizeDlg::kHeight, "33");
        choose(d, CNewDocSizeDlg::kBackground, 2);
        ok(d);
    });
    command(fw::ID_FILE_NEW);
    // The captured values are read after the command returns, when the dialog has already run and
    // closed.
    EXPECT_EQ(typedPx, 595);
    EXPECT_EQ(switchedPx, 595);
    CTarvDoc* d = getActiveDoc();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->image.root->width, 595);
    EXPECT_EQ(d->image.root->height, 33);
    ASSERT_NE(d->image.activeLayerNode(), nullptr);
    EXPECT_NE(d->image.activeLayerNode()->mask, nullptr);   // transparent background

    // Cancel makes nothing and answers 0.
    fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(app->NewDocument(true, false, nullptr, 0), 0);
    // The one open document is the one made above, so the cancelled call added none.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

// Covers how the dialog's fields act on one another, then the same parameter block in both
// directions: filled from the dialog's final state, and applied without a dialog.
TEST_F(DocGeometry, NewDocumentPresetsTypesAndDefaults)
{
    fw::test::OnNextDialog([&](CDialog* d) {
        auto* dlg = dynamic_cast<CNewDocSizeDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        choose(d, CNewDocSizeDlg::kPreset, 6);   // 1024 x 768
        EXPECT_EQ(text(d, CNewDocSizeDlg::kWidth), "1024");
        EXPECT_EQ(text(d, CNewDocSizeDlg::kHeight), "768");
        type(d, CNewDocSizeDlg::kWidth, "1000");   // no longer the preset
        EXPECT_EQ(::SendDlgItemMessageA(d->GetSafeHwnd(), CNewDocSizeDlg::kPreset, CB_GETCURSEL, 0, 0), 0);
        // Image type 2 has a fixed size: it forces 640 x 480 and locks the size, unit, resolution,
        // preset and background controls until another type is chosen.
        choose(d, CNewDocSizeDlg::kImageType, 2);
        EXPECT_EQ(text(d, CNewDocSizeDlg::kWidth), "640");
        EXPECT_EQ(text(d, CNewDocSizeDlg::kHeight), "480");
        for (int id : {CNewDocSizeDlg::kWidth, CNewDocSizeDlg::kHeight, CNewDocSizeDlg::kResolution,
                       CNewDocSizeDlg::kPreset, CNewDocSizeDlg::kBackground, CNewDocSizeDlg::kWidthUnit,
                       CNewDocSizeDlg::kHeightUnit})
            EXPECT_FALSE(isEnabled(d, id)) << id;
        choose(d, CNewDocSizeDlg::kImageType, 1);
        EXPECT_TRUE(isEnabled(d, CNewDocSizeDlg::kWidth));
        // The width unit is changed before the defaults button is pressed, to show that the
        // defaults reset type and size but leave the unit alone.
        choose(d, CNewDocSizeDlg::kWidthUnit, 1);
        ::SendMessageA(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CNewDocSizeDlg::kDefaults, BN_CLICKED), 0);
        EXPECT_EQ(dlg->imageType, 0);
        // 640 pixels at 72 dpi are 640 / 72 * 25.4 = 225.78 mm. The height unit was not changed,
        // so the height still reads in pixels.
        EXPECT_EQ(text(d, CNewDocSizeDlg::kWidth), "225.78");
        EXPECT_EQ(text(d, CNewDocSizeDlg::kHeight), "480");
        // 640 * 480 pixels at 3 bytes each are 921600 bytes, which is exactly 900 * 1024.
        EXPECT_EQ(text(d, CNewDocSizeDlg::kSizeText), "画像の大きさ：約900KByte");
        ok(d);
    });
    // The starting 10 x 10 differs from the expected result, so finding 640 x 480 afterwards
    // proves the block was written.
    int32_t block[8] = {10, 10, 0, 0, 72, 0, 0, 0};
    ASSERT_EQ(app->NewDocumentWriteBack(true, block, sizeof block), 1);
    // The final state written back into the block.
    EXPECT_EQ(block[0], 640);
    // Sizes come back in pixels even though the width was shown in millimetres; field 2 separately
    // remembers the chosen unit.
    EXPECT_EQ(block[1], 480);
    EXPECT_EQ(block[2], 1);
    EXPECT_EQ(block[5], 0);

    // A block without a dialog is applied; a type outside the list refuses.
    const int32_t given[8] = {17, 9, 0, 0, 300, 1, 0, 1};
    ASSERT_EQ(app->NewDocument(false, true, given, sizeof given), 1);
    CTarvDoc* d = getActiveDoc();
    EXPECT_EQ(d->image.root->width, 17);
    EXPECT_EQ(d->image.page.dpi, 300);
    // Image type 1 gives a depth of 2. The refused block below differs in its type, 3, and in its
    // background field.
    EXPECT_EQ(d->image.depth, 2);
    const int32_t refused[8] = {17, 9, 0, 0, 300, 3, 0, 0};
    EXPECT_EQ(app->NewDocument(false, true, refused, sizeof refused), 2);
}

// A hand-written reference of each turn and mirror on the corners.
TEST_F(DocGeometry, TurnsAndMirrorsMatchTheReferenceAndUndoInOneStep)
{
    struct Case {
        const char* name;
        UINT id;
        int w, h;   // size afterwards
        uint16_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // Unequal sides make a missing swap of width and height visible after a quarter turn.
    const int W = 7, H = 4;
    // The colours are listed as top left, top right, bottom left, bottom right of the result. In a
    // right turn the old bottom left moves to the top left, so the row begins with blue and then
    // red, and the 7 x 4 picture becomes 4 x 7.
    const Case cases[] = {
        {"right 90", ID_DOC_ROTATE_RIGHT, H, W, kBlue, kRed, kGrey, kGreen},
        {"left 90", ID_DOC_ROTATE_LEFT, H, W, kGreen, kGrey, kRed, kBlue},
        {"180", ID_DOC_ROTATE180, W, H, kGrey, kBlue, kGreen, kRed},
        {"left-right", ID_DOC_MIRROR, W, H, kGreen, kRed, kGrey, kBlue},
        {"up-down", ID_DOC_FLIP, W, H, kBlue, kGrey, kRed, kGreen},
    };
    for (const Case& c : cases) {
        CTarvDoc* d = cornered(W, H);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_TRUE(enabled(c.id)) << c.name;
        const std::vector<uint16_t> before = pixels(d->image);
        command(c.id);
        ASSERT_EQ(d->image.root->width, c.w) << c.name;
        ASSERT_EQ(d->image.root->height, c.h) << c.name;
        // The page keeps its own width beside the root's, and the two must change together.
        EXPECT_EQ(d->image.page.width, c.w) << c.name;
        EXPECT_EQ(at(d->image, 0, 0), c.topLeft) << c.name;
        EXPECT_EQ(at(d->image, c.w - 1, 0), c.topRight) << c.name;
        EXPECT_EQ(at(d->image, 0, c.h - 1), c.bottomLeft) << c.name;
        EXPECT_EQ(at(d->image, c.w - 1, c.h - 1), c.bottomRight) << c.name;
        // Pixels, root size and page size change together, yet the user must be able to take it
        // all back with one undo.
        EXPECT_EQ(d->image.undo.undoableCount(), 1) << c.name;
        const std::vector<uint16_t> after = pixels(d->image);
        // The history is driven directly here because only the pixels are compared; the window's
        // behaviour on undo is tested through the menu commands further down.
        d->image.undo.Undo();
        EXPECT_EQ(pixels(d->image), before) << c.name;
        d->image.undo.Redo();
        EXPECT_EQ(pixels(d->image), after) << c.name;
        // Closing the document at the end of a case leaves the next one to start with its own; d
        // is not used after this.
        d->SetModifiedFlag(false);
        d->OnCloseDocument();
    }
}

// The window is fitted to 220 x 150 before the turn, so the 150 x 220 client area found afterwards
// can only come from the turn fitting it again.
TEST_F(DocGeometry, AQuarterTurnFitsEveryViewToItsWindow)
{
    CTarvDoc* d = cornered(220, 150);
    ASSERT_NE(d, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->DoFitWindow(), 1);
    command(ID_DOC_ROTATE_RIGHT);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150);
    EXPECT_EQ(client.Height(), 220);
}

// Undone and redone, a size change leaves the window as the command did: a
// quarter turn fits it both ways, a canvas change keeps it; the page size
// follows the picture.
TEST_F(DocGeometry, UndoAndRedoOfASizeChangeLeaveTheWindowAsTheCommandDid)
{
    struct Case {
        const char* name;
        // A callable, because the canvas change is called on the document directly while the turns
        // go through menu commands.
        std::function<void(CTarvDoc*)> run;
        int w, h;   // size afterwards
        bool fits;  // the command fits the window to it
    };
    // The canvas case passes a rectangle in the old picture's coordinates: from -10 to 170 is 180
    // wide and from -5 to 115 is 120 high. The 180 turn keeps the size, so it has nothing to fit.
    const Case cases[] = {
        {"right 90", [&](CTarvDoc*) { command(ID_DOC_ROTATE_RIGHT); }, 150, 220, true},
        {"left 90", [&](CTarvDoc*) { command(ID_DOC_ROTATE_LEFT); }, 150, 220, true},
        {"180", [&](CTarvDoc*) { command(ID_DOC_ROTATE180); }, 220, 150, false},
        {"canvas", [](CTarvDoc* d) { d->ResizeCanvas(-10, -5, 170, 115); }, 180, 120, false},
    };
    // The frame's rectangle in screen coordinates, so a window that moved is noticed as well as
    // one that changed its size.
    auto frameRect = [](CTarvView* v) {
        CRect r;
        v->GetParentFrame()->GetWindowRect(&r);
        return std::vector<int>{int(r.left), int(r.top), int(r.right), int(r.bottom)};
    };
    auto client = [](CTarvView* v) {
        CRect r;
        v->GetClientRect(&r);
        return std::make_pair(int(r.Width()), int(r.Height()));
    };
    for (const Case& c : cases) {
        CTarvDoc* d = cornered(220, 150);
        ASSERT_NE(d, nullptr) << c.name;
        CTarvView* view = getActiveView();
        ASSERT_NE(view, nullptr) << c.name;
        ASSERT_EQ(view->DoFitWindow(), 1) << c.name;
        const std::vector<int> before = frameRect(view);
        ASSERT_EQ(client(view), std::make_pair(220, 150)) << c.name;
        c.run(d);
        ASSERT_EQ(d->image.root->width, c.w) << c.name;
        ASSERT_EQ(d->image.root->height, c.h) << c.name;
        const std::vector<int> done = frameRect(view);
        // Where the command fits the window, the client area must equal the new picture. Otherwise
        // the whole frame must be untouched, even when the canvas shrank to 180 x 120.
        if (c.fits)
            EXPECT_EQ(client(view), std::make_pair(c.w, c.h)) << c.name;
        else
            EXPECT_EQ(done, before) << c.name;

        // This takes the view's undo command instead of calling the history, since the window has
        // to follow along with the picture.
        command(ID_EDIT_UNDO_VIEW);
        ASSERT_EQ(d->image.root->width, 220) << c.name;
        EXPECT_EQ(frameRect(view), before) << c.name;
        EXPECT_EQ(client(view), std::make_pair(220, 150)) << c.name;
        EXPECT_EQ(d->image.page.width, 220) << c.name;
        EXPECT_EQ(d->image.page.height, 150) << c.name;

        command(ID_EDIT_REDO_VIEW);
        ASSERT_EQ(d->image.root->width, c.w) << c.name;
        // Redo must reach the same frame the command itself produced, position included.
        EXPECT_EQ(frameRect(view), done) << c.name;
        EXPECT_EQ(d->image.page.width, c.w) << c.name;
        EXPECT_EQ(d->image.page.height, c.h) << c.name;
        d->SetModifiedFlag(false);
        d->OnCloseDocument();
    }
}

// The anchor names the part of the old picture that stays put, counted row by row over a 3 x 3
// grid from 0 at the top left; 4 is the centre and 8 the bottom right.
TEST_F(DocGeometry, ImageSizeByAnchorThroughTheMenuAndTheWorker)
{
    CTarvDoc* d = cornered(100, 100);
    ASSERT_NE(d, nullptr);
    // The menu with the dialog answered: bottom right, 80 x 80.
    fw::test::OnNextDialog([&](CDialog* dlg) {
        EXPECT_EQ(text(dlg, CEditSizeDlg::kWidth), "100");
        ::CheckRadioButton(dlg->GetSafeHwnd(), CEditSizeDlg::kFirstAnchor, CEditSizeDlg::kLastAnchor,
                           CEditSizeDlg::kFirstAnchor + 8);
        type(dlg, CEditSizeDlg::kWidth, "80");
        type(dlg, CEditSizeDlg::kHeight, "80");
        // 80 * 80 * 3 is 19200 bytes, or 18.75 KB, and the text shows it cut down to 18.
        EXPECT_EQ(text(dlg, CEditSizeDlg::kChangedText), "変更後のｻｲｽﾞ：  約18Kﾊﾞｲﾄ");
        ok(dlg);
    });
    const std::vector<uint16_t> before = pixels(d->image);
    command(ID_DOC_IMAGE_SIZE);
    ASSERT_EQ(d->image.root->width, 80);
    ASSERT_EQ(d->image.root->height, 80);
    // The bottom-right 80 x 80 stays: grey in its corner, no red.
    EXPECT_EQ(at(d->image, 79, 79), kGrey);
    // The new top left is the old pixel (20, 20), which is plain white; the red corner lay in the
    // strip that was cut off.
    EXPECT_EQ(at(d->image, 0, 0), 0xFFFF);
    EXPECT_EQ(d->image.undo.undoableCount(), 1);
    d->image.undo.Undo();
    EXPECT_EQ(pixels(d->image), before);

    // The player's route: a block, no window. Centre, 151 x 151.
    EditSizeState s;
    s.anchor = 4;
    // The undo above brought back 100 x 100, so (100 - 151) / 2 is -25.5, cut to -25. The picture
    // gets 25 new columns on the left and 26 on the right, and its old corner (99, 99) lands at
    // (124, 124).
    s.width = s.height = 151;
    uint8_t block[EditSizeState::kSize];
    s.write(block);
    EXPECT_EQ(replay(216, false, block, sizeof block), 1);
    ASSERT_EQ(d->image.root->width, 151);
    EXPECT_EQ(at(d->image, 25, 25), kRed);   // the shift is -25
    EXPECT_EQ(at(d->image, 124, 124), kGrey);
    EXPECT_EQ(replay(216, false, block, 20), 2);   // another length
}

// The cases build on each other: every case ends with a redo, so the next one starts from its size
// and resolution.
TEST_F(DocGeometry, ResolutionCasesAreOneRecordEach)
{
    CTarvDoc* d = cornered(40, 20);
    ASSERT_NE(d, nullptr);
    struct Case {
        const char* name;
        int w, h, dpi;
    };
    // The document starts as 40 x 20 at 72 dpi. The first case changes the resolution alone, the
    // second keeps 144 and changes the size, and the third changes both.
    const Case cases[] = {
        {"resolution only", 40, 20, 144},
        {"size only", 80, 10, 144},
        {"both", 20, 20, 300},
    };
    int records = 0;
    for (const Case& c : cases) {
        // Taken before the change, because the undo must lead back to the previous case's result
        // and not to the starting document.
        const int oldDpi = d->image.page.dpi, oldW = d->image.root->width, oldH = d->image.root->height;
        EditSizeDpiState s;
        s.width = c.w;
        s.height = c.h;
        s.resolution = c.dpi;
        // The lock has to be off: 80 x 10 does not keep the 2 : 1 shape of 40 x 20.
        s.keepProportions = 0;
        uint8_t block[EditSizeDpiState::kSize];
        s.write(block);
        ASSERT_EQ(d->ChangeResolution(false, false, block, sizeof block), CTarvDoc::Done) << c.name;
        EXPECT_EQ(d->image.root->width, c.w) << c.name;
        EXPECT_EQ(d->image.root->height, c.h) << c.name;
        EXPECT_EQ(d->image.page.dpi, c.dpi) << c.name;
        // The count grows by one per case, whether one or both properties changed, because the
        // redo below puts the undone record back.
        EXPECT_EQ(d->image.undo.undoableCount(), ++records) << c.name;
        // One undo gives back both.
        d->image.undo.Undo();
        EXPECT_EQ(d->image.page.dpi, oldDpi) << c.name;
        EXPECT_EQ(d->image.root->width, oldW) << c.name;
        EXPECT_EQ(d->image.root->height, oldH) << c.name;
        d->image.undo.Redo();
        EXPECT_EQ(d->image.page.dpi, c.dpi) << c.name;
    }
    // The dialog from the menu: keep the pixel size, a new resolution.
    fw::test::OnNextDialog([&](CDialog* dlg) {
        EXPECT_EQ(text(dlg, CEditSizeDpiDlg::kWidth), "20");
        ::SendMessageA(dlg->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CEditSizeDpiDlg::kKeepPixelSize, BN_CLICKED),
                       LPARAM(::GetDlgItem(dlg->GetSafeHwnd(), CEditSizeDpiDlg::kKeepPixelSize)));
        ::CheckDlgButton(dlg->GetSafeHwnd(), CEditSizeDpiDlg::kKeepPixelSize, BST_CHECKED);
        ::SendMessageA(dlg->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CEditSizeDpiDlg::kKeepPixelSize, BN_CLICKED),
                       LPARAM(::GetDlgItem(dlg->GetSafeHwnd(), CEditSizeDpiDlg::kKeepPixelSize)));
        // CheckDlgButton sets the mark without notifying the dialog; the BN_CLICKED sent after it
        // is what makes the dialog act on the mark and grey the width.
        EXPECT_FALSE(isEnabled(dlg, CEditSizeDpiDlg::kWidth));
        type(dlg, CEditSizeDpiDlg::kResolution, "96");
        ok(dlg);
    });
    command(ID_DOC_RESOLUTION);
    EXPECT_EQ(d->image.page.dpi, 96);
    EXPECT_EQ(d->image.root->width, 20);
}

// The lock works in both directions with the 2 : 1 shape of 200 x 100: a width of 50 gives a
// height of 25, and a height of 10 gives a width of 20. Cancelling afterwards must leave the size
// and the history as they were.
TEST_F(DocGeometry, ProportionsFollowTheTypedWidth)
{
    CTarvDoc* d = cornered(200, 100);
    ASSERT_NE(d, nullptr);
    fw::test::OnNextDialog([&](CDialog* dlg) {
        type(dlg, CEditSizeDpiDlg::kWidth, "50");
        EXPECT_EQ(text(dlg, CEditSizeDpiDlg::kHeight), "25");
        // Setting the lock again returns to the starting size.
        ::CheckDlgButton(dlg->GetSafeHwnd(), CEditSizeDpiDlg::kKeepProportions, BST_CHECKED);
        ::SendMessageA(dlg->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CEditSizeDpiDlg::kKeepProportions, BN_CLICKED),
                       LPARAM(::GetDlgItem(dlg->GetSafeHwnd(), CEditSizeDpiDlg::kKeepProportions)));
        EXPECT_EQ(text(dlg, CEditSizeDpiDlg::kWidth), "200");
        type(dlg, CEditSizeDpiDlg::kHeight, "10");
        EXPECT_EQ(text(dlg, CEditSizeDpiDlg::kWidth), "20");
        ::PostMessageA(dlg->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(d->ChangeResolution(true, false, nullptr, 0), CTarvDoc::Cancelled);
    EXPECT_EQ(d->image.root->width, 200);
    EXPECT_TRUE(d->image.undo.empty());
}

// Both commands derive the new size from content: crop from the selection, trim from what the
// layers cover. With nothing to derive it from, the worker answers Failed and the replayed step
// answers 2.
TEST_F(DocGeometry, CropTrimAndTheirRefusals)
{
    CTarvDoc* d = cornered(30, 20);
    ASSERT_NE(d, nullptr);
    // No selection: crop is not possible, and greyed.
    EXPECT_FALSE(enabled(ID_DOC_CROP));
    EXPECT_EQ(replay(217), 2);
    EXPECT_EQ(d->CropToSelection(), CTarvDoc::Failed);

    // Trim keeps what the layers cover: two marks on a transparent layer.
    const int32_t clear[8] = {30, 20, 0, 0, 72, 0, 0, 2};
    ASSERT_EQ(app->NewDocument(false, true, clear, sizeof clear), 1);
    CTarvDoc* empty = getActiveDoc();
    ASSERT_NE(empty, d);
    QV::FBitmap* layer = empty->image.activeLayerNode();
    // On a transparent layer coverage lives in the mask, so the marks are set there and not in the
    // colours.
    layer->mask->setValuesAt(QV::Point(5, 6), QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    layer->mask->setValuesAt(QV::Point(9, 7), QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    command(ID_DOC_TRIM);
    // The marks at (5, 6) and (9, 7) span 9 - 5 + 1 = 5 columns and 7 - 6 + 1 = 2 rows, both ends
    // included.
    EXPECT_EQ(empty->image.root->width, 5);
    EXPECT_EQ(empty->image.root->height, 2);
    EXPECT_EQ(empty->image.undo.undoableCount(), 1);
    // A group without layers has nothing to trim to.
    QV::FBitmap* group = empty->image.currentGroup;
    // The pointer is fetched before the removal, which only detaches the layer; until it is added
    // back at the end, this owns it.
    std::unique_ptr<QV::FBitmap> taken((*group)[0]);
    group->removeChildAt(0, false);
    empty->image.SelectTarget(0, 0);
    EXPECT_EQ(empty->TrimMargins(), CTarvDoc::Failed);
    EXPECT_EQ(replay(218), 2);
    group->addChild(taken.release(), false);
}

// The menu state and the workers are checked side by side: a worker called directly must refuse
// under the same conditions that grey its item, since a replayed macro does not pass through the
// menu.
TEST_F(DocGeometry, TheGeometryRuleGreysWithoutTheDocumentsRoot)
{
    CTarvDoc* d = cornered(10, 10);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(enabled(ID_DOC_ROTATE_RIGHT));
    // Both the target and the fallback root are cleared, so that the engine has neither to work
    // from. The old values are kept and put back before the busy check, which needs an otherwise
    // usable document.
    QV::FBitmap* target = main->engine.target;
    main->engine.target = nullptr;
    QV::FBitmapRoot* fallback = main->engine.fallbackRoot;
    main->engine.fallbackRoot = nullptr;
    for (UINT id : {ID_DOC_RESOLUTION, ID_DOC_IMAGE_SIZE, ID_DOC_ROTATE180, ID_DOC_ROTATE_LEFT,
                    ID_DOC_ROTATE_RIGHT, ID_DOC_MIRROR, ID_DOC_FLIP})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(d->RotateDocument(1), CTarvDoc::Failed);
    EXPECT_EQ(d->ChangeImageSize(false, false, nullptr, 0), CTarvDoc::Failed);
    main->engine.target = target;
    main->engine.fallbackRoot = fallback;
    // A document a filter works on takes no geometry command.
    d->busy = true;
    EXPECT_FALSE(enabled(ID_DOC_ROTATE_RIGHT));
    EXPECT_FALSE(enabled(ID_FILE_LOAD_LAYERS));
    EXPECT_EQ(d->MirrorDocument(true), CTarvDoc::Failed);
    d->busy = false;
    EXPECT_EQ(d->image.root->width, 10);
}

// Replayed with the choice asked back (the recorder's re-set), the step's
// block holds what the user chose; replayed without asking, or cancelled,
// it stays as recorded.
TEST_F(DocGeometry, SizeStepsHandTheChoiceBackOnlyWhenAsked)
{
    ASSERT_NE(cornered(20, 10), nullptr);
    // The block is what the step was recorded with, the edit and text are what the user changes in
    // the dialog, and field is the index of the block entry that change must reach.
    struct Case {
        int step;
        std::vector<int32_t> block;
        int edit;
        const char* typed;
        size_t field;
        int32_t want;
    };
    // In step 215 the resolution is entry 4. Step 216 begins with the anchor, so its width is
    // entry 1, while in step 100 the width comes first and entry 1 is the height.
    const Case cases[] = {
        {215, {20, 10, 0, 0, 72, 1, 0}, CEditSizeDpiDlg::kResolution, "144", 4, 144},
        {216, {0, 20, 10, 0, 0, 72}, CEditSizeDlg::kWidth, "30", 1, 30},
        {100, {20, 10, 0, 0, 72, 0, 0, 0}, CNewDocSizeDlg::kHeight, "40", 1, 40},
    };
    enum Mode { AskedBack, NotAsked, Cancelled };
    for (const Case& c : cases)
        for (Mode mode : {AskedBack, NotAsked, Cancelled}) {
            const uint32_t bytes = uint32_t(c.block.size() * sizeof(int32_t));
            // A fresh step for each mode, so a choice handed back in one does not carry over into
            // the next.
            std::unique_ptr<CMacroBase> step(CMacroBase::Create(c.step));
            ASSERT_TRUE(step->SetParam(c.block.data(), bytes));
            fw::test::OnNextDialog([&](CDialog* dlg) {
                type(dlg, c.edit, c.typed);
                ::PostMessageA(dlg->GetSafeHwnd(), WM_COMMAND, mode == Cancelled ? IDCANCEL : IDOK, 0);
            });
            // The cancelled run also asks for the choice back; this shows that cancelling alone is
            // enough to keep the recorded block.
            EXPECT_EQ(step->Replay(true, mode != NotAsked), mode == Cancelled ? 0 : 1) << c.step << " " << mode;
            ASSERT_EQ(step->GetParamLength(), int(bytes)) << c.step;
            // The parameter is raw bytes, so it is copied into integers before comparing. Without
            // a handed back choice the entire block is compared, not just the edited entry.
            std::vector<int32_t> now(c.block.size());
            std::memcpy(now.data(), step->ParamData(), bytes);
            if (mode == AskedBack)
                EXPECT_EQ(now[c.field], c.want) << c.step;
            else
                EXPECT_EQ(now, c.block) << c.step << " " << mode;
        }
}

// Records through the menu, then replays the same kinds of step. A command adds a step once it has
// succeeded, so the refused crop and the cancelled resolution dialog must leave no trace in the
// list.
TEST_F(DocGeometry, CommandsRecordTheirStepsAndReplayWithoutAWindow)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    CTarvDoc* d = cornered(12, 8);
    ASSERT_NE(d, nullptr);
    // Switched on after the document is made and off before the replays, so the list holds just
    // the commands in between.
    main->recordingActive = 1;
    command(ID_DOC_ROTATE_RIGHT);
    command(ID_DOC_MIRROR);
    command(ID_DOC_CROP);   // refused: nothing recorded
    fw::test::OnNextDialog([&](CDialog* dlg) {
        type(dlg, CEditSizeDlg::kWidth, "6");
        ok(dlg);
    });
    command(ID_DOC_IMAGE_SIZE);
    fw::test::OnNextDialog([](CDialog* dlg) { ::PostMessageA(dlg->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
    command(ID_DOC_RESOLUTION);   // cancelled: nothing recorded
    main->recordingActive = 0;
    // 221 is the right turn, 222 the left-right mirror and 216 the image size, in the order they
    // were run.
    ASSERT_EQ(probe.stepIds(), (std::vector<int>{221, 222, 216}));
    // This refers to a step held by the probe, which therefore has to live until the last replay
    // below uses the block.
    const CMacroBase& size = *probe.tracks[2]->step();
    ASSERT_EQ(size.GetParamLength(), int(EditSizeState::kSize));
    EditSizeState recorded;
    ASSERT_EQ(recorded.read(size.ParamData(), size.GetParamLength()), StateRead::Ok);
    EXPECT_EQ(recorded.width, 6);
    EXPECT_EQ(d->image.root->width, 6);

    // Replayed: the same workers, no window.
    const int h = d->image.root->height;
    EXPECT_EQ(replay(221), 1);
    // A right turn makes the old height the new width, which shows that the replay did work on the
    // document and did not just answer 1.
    EXPECT_EQ(d->image.root->width, h);
    EXPECT_EQ(replay(219), 1);
    EXPECT_EQ(replay(220), 1);
    EXPECT_EQ(replay(222), 1);
    EXPECT_EQ(replay(223), 1);
    EXPECT_EQ(replay(218), 1);
    EXPECT_EQ(replay(216, false, size.ParamData(), size.GetParamLength()), 1);
}

// Loads a native file twice and a PNG once, and checks where the layers go, which one becomes
// current, how they are placed and that the document keeps its own path.
TEST_F(DocGeometry, LoadedLayersAreCentredAndInsertedAfterTheActiveOne)
{
    // A file of two layers, smaller than the document, with a marked corner.
    std::unique_ptr<QV::FBitmapRoot> tree(QV::newDocumentTree(4, 2, false, 8));
    QV::FBitmap* group = (*tree)[0];
    QV::FBitmap* first = (*group)[0];
    first->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    paint(first, 0, 0, kRed);
    first->setName("一枚目");
    // The second layer is borrowed from another new tree: it is detached from that tree's group
    // first and then added to this one, so that it has one owner throughout.
    std::unique_ptr<QV::FBitmapRoot> other(QV::newDocumentTree(4, 2, false, 8));
    QV::FBitmap* second = (*(*other)[0])[0];
    (*other)[0]->removeChildAt(0, false);
    second->setName("二枚目");
    group->addChild(second, false);
    const std::string native = dir + "layers.qvf";
    {
        // The image takes over the tree and its scope ends before the load, so the loaded layers
        // can come only from the file.
        DocImage image;
        ASSERT_TRUE(image.BindTree(tree.release()));
        CFile file;
        ASSERT_TRUE(file.Open(native.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(writeDocumentVariant(ar, image, 1, nullptr));
        // The archive is closed before the file, because it may still have to write out buffered
        // data.
        ar.Close();
        file.Close();
    }

    CTarvDoc* d = cornered(10, 6);
    ASSERT_NE(d, nullptr);
    const std::string path = d->GetPathName().str();
    // The active layer in the middle: a second and third layer first.
    char block[CTarvDoc::kPathBlockSize] = {};
    // No terminator is copied; the string ends because the block is zeroed and larger than the
    // path.
    std::memcpy(block, native.c_str(), native.size());
    ASSERT_EQ(replay(107, false, block, sizeof block), 1);
    ASSERT_EQ(d->image.currentGroup->count(), 3);
    EXPECT_EQ(d->image.undo.undoableCount(), 1);
    // The order is now the document's own layer, then the two loaded ones. With index 1 active,
    // the next two go in at 2 and 3 and push the earlier last layer to 4.
    d->image.SelectTarget(1, d->image.activeChannel);
    ASSERT_EQ(d->LoadLayers(false, block), CTarvDoc::Done);
    QV::FBitmap* g = d->image.currentGroup;
    ASSERT_EQ(g->count(), 5);
    EXPECT_STREQ((*g)[2]->name.text(), "一枚目");
    EXPECT_STREQ((*g)[3]->name.text(), "二枚目");
    EXPECT_STREQ((*g)[4]->name.text(), "二枚目");
    // The first loaded layer is the current one, in the layer book too.
    EXPECT_EQ(d->image.activeLayer, 2);
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    CEleLayerView& book = panel->bookBox.layerPage.list;
    // The layer book keeps a selection and a name box of its own, so both are compared with the
    // document's current layer.
    EXPECT_EQ(book.SelectedChild(), (*g)[2]);
    CString named;
    book.nameBox.GetWindowText(named);
    EXPECT_EQ(named.str(), "一枚目");
    // The loaded layer is widened to the document's 10 pixels, and its 4 x 2 content is shifted by
    // (10 - 4) / 2 = 3 and (6 - 2) / 2 = 2.
    EXPECT_EQ((*g)[2]->width, 10);
    // Centred: the 4 x 2 layer's corner lands at (3, 2).
    uint16_t v[64] = {};
    (*g)[2]->getPixel(QV::Point(3, 2), v);
    EXPECT_EQ(v[0], kRed);
    EXPECT_EQ(d->image.undo.undoableCount(), 2);
    // Undone as the user does: the engine's target goes with the index.
    ASSERT_EQ(getActiveView()->DoUndo(), 1);
    EXPECT_EQ(d->image.currentGroup->count(), 3);
    EXPECT_TRUE(d->GeometryAllowed());
    EXPECT_EQ(d->GetPathName().str(), path);

    // A foreign file of the document's size.
    const std::string png = dir + "layer.png";
    {
        std::unique_ptr<QV::FBitmapRoot> same(QV::newDocumentTree(10, 6, false, 8));
        ASSERT_TRUE(saveImageFile(same.get(), png.c_str(), false));
    }
    // The PNG's path is one character shorter than the one before it; without clearing, the old
    // final letter would stay behind it and name another file.
    std::memset(block, 0, sizeof block);
    std::memcpy(block, png.c_str(), png.size());
    EXPECT_EQ(replay(107, false, block, sizeof block), 1);
    // A message box during the loads so far would mean that something was reported to the user, so
    // each one counts as a failure.
    for (const auto& b : fw::test::Boxes())
        ADD_FAILURE() << b.text;
    EXPECT_EQ(d->image.currentGroup->count(), 4);
    // The 20 bytes are 19 characters and the terminator, which cuts off what is left of the longer
    // path.
    std::memcpy(block, "Z:\\no such file.png", 20);
    EXPECT_EQ(replay(107, false, block, sizeof block), 2);
}

// A file in this layout is converted when it is read. The test reads it once on its own to learn
// how many layers come out, then expects the load command to add the same number.
TEST_F(DocGeometry, AFileInTheDesignLayoutLoadsAsItsConvertedLayers)
{
    CTarvDoc* source = cornered(640, 480);
    ASSERT_NE(source, nullptr);
    const std::string design = dir + "design.qvf";
    {
        CFile file;
        ASSERT_TRUE(file.Open(design.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(writeDesignVariant(ar, source->image));
        ar.Close();
        file.Close();
    }
    // The reader turns the three groups into the preset layers.
    shell_test::NativeFileRead read = shell_test::readNativeFile(design);
    std::unique_ptr<QV::FBitmap> converted = std::move(read.tree);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(read.variant, 3);
    ASSERT_TRUE(isIrregularRoot(converted.get()));
    const int expected = (*converted)[0]->count();
    // More than one layer is required, or the test could not tell converted layers from a single
    // flattened one.
    ASSERT_GT(expected, 1);

    CTarvDoc* d = cornered(640, 480);
    ASSERT_NE(d, nullptr);
    char block[CTarvDoc::kPathBlockSize] = {};
    std::memcpy(block, design.c_str(), design.size());
    ASSERT_EQ(d->LoadLayers(false, block), CTarvDoc::Done);
    // The 1 is the layer the document already had.
    EXPECT_EQ(d->image.currentGroup->count(), 1 + expected);
    EXPECT_EQ(d->image.undo.undoableCount(), 1);
}

// Out of memory at every allocation of a load: the document and the loaded
// tree each own their layers once (closing frees each once), one step at most.
TEST_F(DocGeometry, ALoadFailingHalfWayLeavesEveryLayerWithOneOwner)
{
    CTarvDoc* source = cornered(6, 4);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(replay(107, false, nullptr, 0), 2);   // no path, no dialog
    const std::string file = dir + "three.qvf";
    {
        // Three layers: the source's and two loaded from itself.
        char self[CTarvDoc::kPathBlockSize] = {};
        const std::string one = dir + "one.qvf";
        ASSERT_EQ(source->SaveCopy(false, const_cast<char*>(one.c_str())), CTarvDoc::Done);
        std::memcpy(self, one.c_str(), one.size());
        // The file holds the single original layer, so loading it twice makes three. The copy
        // saved next is the input for the failing loads.
        ASSERT_EQ(source->LoadLayers(false, self), CTarvDoc::Done);
        ASSERT_EQ(source->LoadLayers(false, self), CTarvDoc::Done);
        ASSERT_EQ(source->SaveCopy(false, const_cast<char*>(file.c_str())), CTarvDoc::Done);
    }
    CTarvDoc* d = cornered(9, 5);
    ASSERT_NE(d, nullptr);
    char block[CTarvDoc::kPathBlockSize] = {};
    std::memcpy(block, file.c_str(), file.size());
    bool fired = true;
    // Attempt n lets the allocation counted by n fail, starting at 0. The loop ends with the first
    // load that finishes before its failure is reached, so every allocation of the load has had
    // its turn.
    for (long n = 0; fired; ++n) {
        const int records = d->image.undo.undoableCount();
        int result = 0;
        {
            // The scope covers the load alone; the checks and the undo below need memory of their
            // own.
            QV::testing::FailingAllocator fail(n);
            try {
                result = d->LoadLayers(false, block);
            } catch (const QV::Err&) {
                ADD_FAILURE() << "allocation " << n << " escaped the command";
            }
            fired = QV::testing::FailingAllocator::fired();
        }
        QV::FBitmap* group = d->image.currentGroup;
        ASSERT_NE(group, nullptr) << n;
        // A layer whose parent is another group would still belong to the loaded tree as well, and
        // would be freed twice.
        for (int i = 0; i < group->count(); ++i)
            ASSERT_EQ((*group)[i]->parent, group) << n << " layer " << i;
        EXPECT_LE(d->image.undo.undoableCount(), records + 1) << n;
        if (!fired) {
            EXPECT_EQ(result, CTarvDoc::Done);
            // The document's own layer and the three from the file.
            EXPECT_EQ(group->count(), 4);
            break;
        }
        // Back to the one layer for the next attempt.
        while (group->count() > 1 && getActiveView()->DoUndo() == 1) {
        }
        // Each attempt has to begin with one layer, or the final count of 4 would not hold. The
        // loop above also stops when an undo is refused, which this would then report.
        ASSERT_EQ(group->count(), 1) << n << " answered " << result;
    }
}


// The step must write a file without turning it into a save of the document: path, title and
// modified flag all stay. The file is then read twice, once by the test's reader and once back
// into the document.
TEST_F(DocGeometry, SaveLayerWritesTheActiveLayerAloneAndKeepsTheDocument)
{
    CTarvDoc* d = cornered(9, 5);
    ASSERT_NE(d, nullptr);
    const std::string docPath = dir + "whole.qvf";
    ASSERT_EQ(d->SaveAs(false, const_cast<char*>(docPath.c_str())), CTarvDoc::Done);
    // Painted after the whole document was saved, so finding the pixel in the layer's file shows
    // that the layer in memory was written.
    paint(d->image.activeLayerNode(), 4, 2, kGreen);
    // A name whose second byte is a backslash, as a path's would be.
    d->image.activeLayerNode()->setName("下絵\x95\x5c");
    // Set on purpose, since an ordinary save would clear it and saving one layer must not.
    d->SetModifiedFlag(true);
    const std::string title = d->GetTitle().str();
    char block[CTarvDoc::kPathBlockSize] = {};
    const std::string out = dir + "layer only.qvf";
    std::memcpy(block, out.c_str(), out.size());
    ASSERT_EQ(replay(108, false, block, sizeof block), 1);
    EXPECT_EQ(d->GetPathName().str(), docPath);
    EXPECT_EQ(d->GetTitle().str(), title);
    EXPECT_TRUE(d->IsModified());
    // The mode is back at 0 once the step is done, so that a later save writes the whole document
    // again.
    EXPECT_EQ(d->layerSaveMode, 0);

    std::unique_ptr<QV::FBitmap> read = shell_test::readNativeFile(out).tree;
    ASSERT_NE(read, nullptr);
    // One layer, the document's size, with the green pixel.
    std::unique_ptr<QV::FBitmap> tree(read->type() == QV::FBitmap::TypeRoot ? read.release()
                                                                          : normalizeLoadedTree(read.release()));
    // The reader may hand back a root or some other tree; the latter is normalized first, and
    // ownership passes along in both cases, so from here on the tree has the root, group and layer
    // levels.
    ASSERT_NE(tree, nullptr);
    QV::FBitmap* group = (*tree)[0];
    ASSERT_EQ(group->count(), 1);
    QV::FBitmap* layer = (*group)[0];
    EXPECT_EQ(layer->width, 9);
    uint16_t v[64] = {};
    layer->getPixel(QV::Point(4, 2), v);
    EXPECT_EQ(v[0], kGreen);
    layer->getPixel(QV::Point(0, 0), v);
    EXPECT_EQ(v[0], kRed);
    EXPECT_STREQ(layer->name.text(), "下絵\x95\x5c");

    // Read back into the document: the new layer has the saved name, in the
    // layer book too.
    ASSERT_EQ(replay(107, false, block, sizeof block), 1);
    QV::FBitmap* g = d->image.currentGroup;
    // The same block serves for loading, as both steps take a path block of the same size; the
    // saved layer joins the one it was made from.
    ASSERT_EQ(g->count(), 2);
    EXPECT_STREQ((*g)[1]->name.text(), "下絵\x95\x5c");
    CTarvCmdPanel* panel = getCmdPanel();
    ASSERT_NE(panel, nullptr);
    CEleLayerView& book = panel->bookBox.layerPage.list;
    EXPECT_EQ(book.SelectedChild(), (*g)[1]);
    CString named;
    book.nameBox.GetWindowText(named);
    EXPECT_EQ(named.str(), "下絵\x95\x5c");
}

} // namespace doc_geometry_test
