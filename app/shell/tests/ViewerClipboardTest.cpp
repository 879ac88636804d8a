// The viewer mode, the clipboard's delayed rendering and paste to a new
// document, and the view's grid, snap and selection border.
#include "document/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CShowGlidDlg.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/WGlobalEnv.h"
#include "framework/Frame.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace viewer_clipboard_test {

using shell_test::Probe;

// Viewer mode and the clipboard both outlast a single test, so teardown resets both. The tests
// drive the running program through its commands, then compare the view, the main frame and the
// clipboard with what a user would get.
class ShellWindows : public shell_test::StartedPlainProgram {
protected:
    void TearDown() override
    {
        // Safe to call whether or not the viewer is on: outside viewer mode LeaveViewerMode
        // answers 2 instead of 1. The pointer test covers a start that gave no main window.
        if (main)
            main->LeaveViewerMode();
        // The clipboard belongs to the whole desktop, and the paste test expects to find it empty.
        // Emptying it here also cancels a delayed-rendering promise, since Windows sends
        // WM_RENDERALLFORMATS to an owner window that is destroyed while it still has formats to
        // render.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        // The base teardown comes last because the steps above still need the running program.
        StartedPlainProgram::TearDown();
    }
    CTarvDoc* newDocument()
    {
        // An ASSERT macro cannot be used in a function that returns a value, so a failure is noted
        // here and the callers assert on the returned pointer.
        EXPECT_EQ(app->NewDocument(false, false, nullptr, 0), 1);
        return getActiveDoc();
    }
    int checked(CCmdTarget* target, UINT id)
    {
        // Runs the command update against the given target and returns the mark it sets, so the
        // menu state is tested apart from the view's own fields.
        Probe p(id);
        p.DoUpdate(target, true);
        return p.checked;
    }
};

// Has the view erase into a memory bitmap, so the colour read back does not depend on the window
// being visible or uncovered on the screen.
COLORREF erasedColour(CTarvView* view)
{
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Must be made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SendMessageA(view->GetSafeHwnd(), WM_ERASEBKGND, WPARAM(mem), 0);
    // Read while the bitmap is still selected. The old object goes back before the deletion,
    // because a bitmap selected into a DC cannot be deleted.
    const COLORREF c = ::GetPixel(mem, 2, 2);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST_F(ShellWindows, ViewerModeCoversTheDesktopAndStandardPutsEverythingBack)
{
    ASSERT_NE(newDocument(), nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    // Starts as TRUE so that the FALSE expected below has to come from MDIGetActive.
    BOOL maximised = TRUE;
    CMDIChildWnd* child = main->MDIGetActive(&maximised);
    ASSERT_NE(child, nullptr);
    // The child has to start unmaximised, otherwise the way back from the viewer would not show
    // that its former state was restored.
    ASSERT_FALSE(maximised);
    RECT before{};
    ::GetWindowRect(main->GetSafeHwnd(), &before);
    EXPECT_TRUE(Enabled(ID_VIEW_VIEWER));
    EXPECT_FALSE(Enabled(ID_VIEW_STANDARD));
    EXPECT_EQ(erasedColour(view), RGB(192, 192, 192));

    command(ID_VIEW_VIEWER);
    EXPECT_EQ(main->viewerMode, 1);
    // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME. Comparing with 0 demands
    // that both are gone, and the later comparison with WS_CAPTION demands that both are back.
    EXPECT_EQ(::GetWindowLongPtrA(main->GetSafeHwnd(), GWL_STYLE) & WS_CAPTION, 0);
    RECT desktop{}, client{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    ::GetClientRect(main->GetSafeHwnd(), &client);
    POINT origin{0, 0};
    ::ClientToScreen(main->GetSafeHwnd(), &origin);
    // It is the client area, not the window rectangle, that has to cover the desktop, so no frame
    // edge may take up part of the screen. A client rectangle starts at 0,0, so its right and
    // bottom are the width and height.
    EXPECT_EQ(origin.x, desktop.left);
    EXPECT_EQ(origin.y, desktop.top);
    EXPECT_EQ(client.right, desktop.right - desktop.left);
    EXPECT_EQ(client.bottom, desktop.bottom - desktop.top);
    main->MDIGetActive(&maximised);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(erasedColour(view), RGB(0, 0, 0));
    EXPECT_FALSE(Enabled(ID_VIEW_VIEWER));
    EXPECT_TRUE(Enabled(ID_VIEW_STANDARD));
    // Entering twice is refused with 2 and must not overwrite what is needed for the way back,
    // which the rectangle comparison below would reveal.
    EXPECT_EQ(main->EnterViewerMode(), 2);

    command(ID_VIEW_STANDARD);
    EXPECT_EQ(main->viewerMode, 0);
    EXPECT_EQ(::GetWindowLongPtrA(main->GetSafeHwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    RECT after{};
    ::GetWindowRect(main->GetSafeHwnd(), &after);
    // A RECT is four LONGs without padding, so comparing the bytes compares position and size
    // together.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    main->MDIGetActive(&maximised);
    EXPECT_FALSE(maximised);
    EXPECT_EQ(erasedColour(view), RGB(192, 192, 192));
    EXPECT_EQ(main->LeaveViewerMode(), 2);
}

// The counterpart of the test above: leaving the viewer must put back the child's earlier state,
// not simply unmaximise it.
TEST_F(ShellWindows, ViewerModeKeepsAChildThatWasMaximised)
{
    ASSERT_NE(newDocument(), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    ::SendMessageA(::GetParent(child->GetSafeHwnd()), WM_MDIMAXIMIZE, WPARAM(child->GetSafeHwnd()), 0);
    ASSERT_EQ(main->EnterViewerMode(), 1);
    ASSERT_EQ(main->LeaveViewerMode(), 1);
    // Starts as FALSE, the opposite of the expected answer, so an untouched variable fails the
    // test.
    BOOL maximised = FALSE;
    main->MDIGetActive(&maximised);
    EXPECT_TRUE(maximised);
}

// The bitmap the clipboard hands a reader: size and the first pixel.
struct ClipboardDib {
    // These stay 0 if the read fails. The height is kept without its sign.
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> bytes;
};

// Returns false if the clipboard cannot be opened, if another window owns it, or if it yields no
// DIB. Opening it with a null window leaves the owner unchanged, since ownership changes when the
// clipboard is emptied.
bool readClipboardDib(HWND owner, ClipboardDib& out)
{
    if (!::OpenClipboard(nullptr))
        return false;
    bool ok = false;
    // The program renders on demand only while it owns the clipboard.
    if (::GetClipboardOwner() == owner) {
        // For a promised format this call makes Windows send WM_RENDERFORMAT to the owner, which
        // has to supply the image before the call returns. The handle stays the clipboard's, so it
        // is unlocked but not freed.
        if (HANDLE h = ::GetClipboardData(CF_DIB)) {
            const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(h));
            if (info) {
                out.width = info->biWidth;
                // A negative biHeight marks rows stored top first, so -21 and 21 both mean 21
                // rows.
                out.height = std::abs(info->biHeight);
                out.bits = info->biBitCount;
                const size_t size = ::GlobalSize(h);
                const auto* p = reinterpret_cast<const uint8_t*>(info);
                out.bytes.assign(p, p + size);
                ::GlobalUnlock(h);
                ok = true;
            }
        }
    }
    ::CloseClipboard();
    return ok;
}

TEST_F(ShellWindows, ACopiedImageIsRenderedWhenAReaderAsksForIt)
{
    CTarvDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // Naming the main window as owner is what sends the later render request to it, and
    // readClipboardDib checks for the same window.
    ASSERT_TRUE(main->engine.copy(&doc->image, main->GetSafeHwnd()));
    ClipboardDib dib;
    ASSERT_TRUE(readClipboardDib(main->GetSafeHwnd(), dib));
    EXPECT_EQ(dib.width, doc->image.root->width);
    EXPECT_EQ(dib.height, doc->image.root->height);
    EXPECT_GE(dib.bits, 24);
    // The clipboard now holds an image of non-zero size.
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE_NEW));
}

// The engine's questions, answered from here.
int g_boxAnswer = IDNO;
// Set back to 0 in each round, so a count of 1 means one question per message.
int g_boxes = 0;
// Stands in for the message box, which would otherwise wait for a user. It is a plain function
// pointer and cannot capture, hence the globals.
int answerBox(HWND, const char*, const char*, UINT)
{
    ++g_boxes;
    return g_boxAnswer;
}

TEST_F(ShellWindows, RenderAllFormatsKeepsTheImageOnlyAfterYes)
{
    CTarvDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // The previous function is kept and put back at the end, or later tests would have their
    // questions answered here.
    const auto old = QV::WGlobalEnv::setMessageBoxFunction(answerBox);
    for (int answer : {IDNO, IDYES}) {
        // Copied afresh for each answer, so the Yes round also begins with a promise and not with
        // what the No round left behind.
        ASSERT_TRUE(main->engine.copy(&doc->image, main->GetSafeHwnd()));
        ASSERT_GT(main->engine.clipboard.count(), 0);
        g_boxAnswer = answer;
        g_boxes = 0;
        // What the system drops when the window goes is the promise; the
        // engine replaces it with the image itself only after Yes.
        const DWORD before = ::GetClipboardSequenceNumber();
        ::SendMessageA(main->GetSafeHwnd(), WM_RENDERALLFORMATS, 0, 0);
        EXPECT_EQ(g_boxes, 1);
        // Windows raises the sequence number when the clipboard's contents change. After No it
        // must stand still, and after Yes it must have moved.
        EXPECT_EQ(::GetClipboardSequenceNumber() != before, answer == IDYES) << answer;
        if (answer == IDYES) {
            ClipboardDib dib;
            ASSERT_TRUE(readClipboardDib(main->GetSafeHwnd(), dib));
            EXPECT_EQ(dib.width, doc->image.root->width);
        }
    }
    QV::WGlobalEnv::setMessageBoxFunction(old);
}

TEST_F(ShellWindows, PasteToNewDocumentMakesADocumentOfTheImagesSize)
{
    // The empty case comes first: the command is disabled, and calling the function directly
    // answers 2 without making a document.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE_NEW)) << "an empty clipboard";
    EXPECT_EQ(main->PasteToNewDocument(), 2);
    // A 24-bit image from another program.
    const int w = 37, h = 21;
    // The odd width exercises row padding: 37 pixels of 3 bytes make 111 bytes, and a DIB row is
    // filled up to a multiple of four, here 112. The largest values written are 36 * 5 = 180 and
    // 20 * 9 = 180, so nothing wraps in a byte.
    ASSERT_TRUE(shell_test::putDib24(w, h, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 5);
        p[1] = uint8_t((h - 1 - y) * 9);   // the rows as stored, bottom first
        p[2] = 200;
    }));

    EXPECT_TRUE(Enabled(ID_EDIT_PASTE_NEW));
    // Compared as a difference, so documents that are already open do not matter.
    const int before = app->GetOpenDocumentCount();
    command(ID_EDIT_PASTE_NEW);
    ASSERT_EQ(app->GetOpenDocumentCount(), before + 1);
    CTarvDoc* doc = getActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->image.root, nullptr);
    EXPECT_EQ(doc->image.root->width, w);
    EXPECT_EQ(doc->image.root->height, h);
    EXPECT_EQ(doc->image.page.dpi, 72);
    QV::FBitmap* data = doc->image.root->count() > 0 ? (*doc->image.root)[0] : nullptr;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->count(), 1);
    // Compared byte for byte, so the literal must compile to the same encoding as the program's
    // own layer name.
    EXPECT_STREQ((*data)[0]->name.text(), "新規ﾚｲﾔ");
    // The image arrived as a float over the layer.
    EXPECT_EQ(doc->image.root->activeNodes.count(), 1);
}

TEST_F(ShellWindows, SnapAndSelectionBorderCarryTheirMarksAndReachTheRenderer)
{
    ASSERT_NE(newDocument(), nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ViewCache(), nullptr);
    // The two settings start in opposite states, so one command on each covers both switching on
    // and switching off.
    EXPECT_EQ(checked(view, ID_VIEW_SNAP), 0);
    EXPECT_EQ(checked(view, ID_VIEW_SELECTION_BORDER), 1);
    command(ID_VIEW_SNAP);
    command(ID_VIEW_SELECTION_BORDER);
    // Each setting is held twice, in the view and in its cache for drawing. Both copies and the
    // menu mark have to move together.
    EXPECT_TRUE(view->snapOn);
    EXPECT_EQ(view->ViewCache()->snapToGrid, 1);
    EXPECT_FALSE(view->showSelectionBorder);
    EXPECT_FALSE(view->ViewCache()->showSelectionBorder());
    EXPECT_EQ(checked(view, ID_VIEW_SNAP), 1);
    EXPECT_EQ(checked(view, ID_VIEW_SELECTION_BORDER), 0);
    // Replaying 312 or 306 toggles just as the command does and takes no parameters, hence the
    // null block of length 0. CommandsRecordOnlyWhenDone expects the same numbers when recording.
    EXPECT_EQ(view->ReplayMacroStep(312, false, false, nullptr, 0), 1);
    EXPECT_FALSE(view->snapOn);
    EXPECT_EQ(view->ViewCache()->snapToGrid, 0);
    EXPECT_EQ(view->ReplayMacroStep(306, false, false, nullptr, 0), 1);
    EXPECT_TRUE(view->ViewCache()->showSelectionBorder());
}

TEST_F(ShellWindows, TheGridDialogRefusesOneAndAHundredAndOne)
{
    ASSERT_NE(newDocument(), nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    bool ran = false;
    // The callback has to be in place before the command, which does not return until the dialog
    // closes. For the same reason it can capture locals by reference.
    fw::test::OnNextDialog([&](CDialog* d) {
        ran = true;
        HWND w = d->GetSafeHwnd();
        char text[16] = {};
        ::GetDlgItemTextA(w, CShowGlidDlg::kWidth, text, sizeof text);
        EXPECT_STREQ(text, "16");
        // These lie one step outside the range 2 to 100. OK is sent, not posted, so the refusal is
        // complete before the visibility check. The final OK is posted, so the callback can return
        // before the dialog ends.
        for (const char* wrong : {"1", "101"}) {
            ::SetDlgItemTextA(w, CShowGlidDlg::kWidth, wrong);
            ::SendMessageA(w, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(::IsWindowVisible(w)) << wrong;
        }
        ::SetDlgItemTextA(w, CShowGlidDlg::kWidth, "2");
        ::SetDlgItemTextA(w, CShowGlidDlg::kHeight, "100");
        ::CheckDlgButton(w, CShowGlidDlg::kVisible, BST_CHECKED);
        ::PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    command(ID_VIEW_GRID);
    EXPECT_TRUE(ran);
    // One box for each refused value, and none for the accepted pair.
    EXPECT_EQ(fw::test::Boxes().size(), 2u);
    // Both limits are themselves valid: 2 for the width and 100 for the height.
    EXPECT_EQ(view->gridWidth, 2);
    EXPECT_EQ(view->gridHeight, 100);
    EXPECT_TRUE(view->gridVisible);
    EXPECT_EQ(view->ViewCache()->gridStepX, 2.0f);
    EXPECT_EQ(view->ViewCache()->gridStepY, 100.0f);
    EXPECT_EQ(view->ViewCache()->showGrid, 1);
}

TEST_F(ShellWindows, TheGridWorkerTakesABlockWithoutAWindow)
{
    ASSERT_NE(newDocument(), nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    // Three 32-bit little-endian numbers: width 40, height 200 and visible 1. The height is over
    // the limit and comes down to 100.
    uint8_t block[12] = {40, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(view->DoGrid(false, true, block, sizeof block), 1);
    EXPECT_EQ(view->gridWidth, 40);
    EXPECT_EQ(view->gridHeight, 100) << "brought into range";
    EXPECT_TRUE(view->gridVisible);
    // Byte 4 is the low byte of the height, so the caller's block now holds 40, 100, 1.
    EXPECT_EQ(block[4], 100) << "written back as applied";
    // One byte short of the 12 needed. The call answers 2 and the grid keeps its earlier width.
    uint8_t shortBlock[11] = {};
    EXPECT_EQ(view->DoGrid(false, false, shortBlock, sizeof shortBlock), 2);
    EXPECT_EQ(view->gridWidth, 40);
    EXPECT_EQ(view->ReplayMacroStep(311, false, false, block, 12), 1);
}

// Eight commands run but five steps are expected. The cancelled grid dialog, the second return to
// the standard view and the paste from an empty clipboard must leave no step.
TEST_F(ShellWindows, CommandsRecordOnlyWhenDone)
{
    ASSERT_NE(newDocument(), nullptr);
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    command(ID_VIEW_SNAP);
    command(ID_VIEW_SELECTION_BORDER);
    fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
    command(ID_VIEW_GRID);
    fw::test::OnNextDialog([](CDialog* d) {
        ::SetDlgItemTextA(d->GetSafeHwnd(), CShowGlidDlg::kWidth, "24");
        ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    });
    command(ID_VIEW_GRID);
    command(ID_VIEW_VIEWER);
    command(ID_VIEW_STANDARD);
    command(ID_VIEW_STANDARD);   // not in the viewer: nothing to do
    command(ID_EDIT_PASTE_NEW);  // nothing on the clipboard
    main->recordingActive = 0;
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{312, 306, 311, 301, 300}));
    ASSERT_EQ(probe.tracks.size(), 5u);
    // The third step is the grid's. Its 12 bytes have the layout that DoGrid takes, so byte 0 is
    // the low byte of the typed width, 24.
    const CMacroBase& grid = *probe.tracks[2]->step();
    ASSERT_EQ(grid.GetParamLength(), 12);
    EXPECT_EQ(static_cast<const uint8_t*>(grid.ParamData())[0], 24);
}

} // namespace viewer_clipboard_test
