// File > print preview from the started program: without a printer it
// fails and leaves the frame; with the file printer the preview takes the
// frame's place with its tool bar, walks the sheets, shows the whole area,
// zooms from its list, opens the page setup, prints and closes.
#include "document/DocImage.h"
#include "document/print/PreviewZoom.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/print/FTarvPreviewView.h"
#include "app/shell/print/PagePropDlg.h"
#include "app/shell/print/PrinterDevice.h"
#include "app/shell/tests/InPrinterPrefix.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/TestSeams.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace print_preview_test {

using shell_test::pump;

using shell_test::Probe;

// Fixture for the preview in the started program. The helpers work it from outside, through the
// frame's commands, the tool bar's list and the status bar, as a user would.
class PrintPreview : public shell_test::StartedDocument {
protected:
    // Sets the page to a single sheet whatever the program's default is, then forgets the message
    // boxes that came up so far.
    void Opened() override
    {
        doc = view->GetDocument();
        doc->image.page.sizeKind = 0;
        doc->image.page.sheetsAcross = doc->image.page.sheetsDown = 1;
        fw::test::Reset();
    }
    // A test may end, or fail, with the preview still open; it is closed by its own command so
    // that the frame has its place back before the program shuts down.
    void TearDown() override
    {
        if (Preview())
            Command(fw::ID_PREVIEW_CLOSE);
        StartedDocument::TearDown();
    }
    // Null when the frame is gone or its active view is of another kind, so it also answers
    // whether a preview is showing, and TearDown can ask it after a start that failed.
    FTarvPreviewView* Preview() const
    {
        return main && main->GetSafeHwnd() ? dynamic_cast<FTarvPreviewView*>(main->GetActiveView()) : nullptr;
    }
    // Null once the bar's window is destroyed, which the tests use to see that it has gone.
    HWND Bar() const { return ::GetDlgItem(main->m_hWnd, fw::ID_PREVIEW_BAR); }
    // A tool bar button as a click sends it: through the frame's route.
    void Command(UINT id) { ::SendMessageA(main->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE that a
    // user's choice would bring is sent by hand.
    void PickZoom(int index)
    {
        HWND list = ::GetDlgItem(Bar(), FTarvPreviewView::kZoomList);
        ::SendMessageA(list, CB_SETCURSEL, WPARAM(index), 0);
        ::SendMessageA(Bar(), WM_COMMAND, MAKEWPARAM(FTarvPreviewView::kZoomList, CBN_SELCHANGE), LPARAM(list));
    }
    // Reads the first pane of the frame's status bar; the text stays empty if there is no bar.
    std::string Status()
    {
        char text[256] = "";
        HWND bar = ::GetDlgItem(main->m_hWnd, fw::AFX_IDW_STATUS_BAR);
        ::SendMessageA(bar, SB_GETTEXTA, 0, LPARAM(text));
        return text;
    }
    CTarvDoc* doc = nullptr;
};

TEST_F(PrintPreview, TheMenuItemIsThereAndGreyedWhileTheDocumentIsBusy)
{
    EXPECT_EQ(MenuText(fw::ID_FILE_PRINT_PREVIEW), "印刷ﾌﾟﾚﾋﾞｭｰ(&V)");
    ExpectGreyedWhileBusy(fw::ID_FILE_PRINT_PREVIEW, [&] { return view->StartPrintPreview(); });
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(PrintPreview, WithoutAPrinterItSaysSoAndLeavesTheFrame)
{
    if (hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix without printers";
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    // Recording is switched on only around the command, so a step would be caught if the failed
    // start left one.
    main->recordingActive = 1;
    view->OnFilePrintPreview();
    main->recordingActive = 0;
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "プリンタがインストールされていません。");
    // A start that fails adds nothing to the macro.
    EXPECT_TRUE(probe.tracks.empty());
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(getActiveView(), view);
    // The refusal has to leave the view free and the frame's client area in sight, just as before
    // the command.
    EXPECT_FALSE(view->printing);
    EXPECT_TRUE(::IsWindowVisible(main->GetClientWindow()));
}

// The same fixture run where the file printer is set up, so that the preview can really start.
class PrintPreviewPrinter : public shell_test::InPrinterPrefix<PrintPreview> {
protected:
    // Uses EXPECT because the fatal macros cannot stand in a function that returns a value. Each
    // caller therefore has to assert that the pointer is not null before using it.
    FTarvPreviewView* Start()
    {
        EXPECT_EQ(view->StartPrintPreview(), 1);
        FTarvPreviewView* pv = Preview();
        EXPECT_NE(pv, nullptr);
        return pv;
    }
    // The document's page split into a grid of sheets.
    void SplitInto(int across, int down)
    {
        // The tests call this before Start, so the preview finds the grid when it opens.
        doc->image.page.split = 1;
        doc->image.page.sheetsAcross = across;
        doc->image.page.sheetsDown = down;
    }
};

TEST_F(PrintPreviewPrinter, TakesTheFramesPlaceWithItsFilledToolBar)
{
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    // The preview is the frame's active view; the program's view is not.
    EXPECT_EQ(getActiveView(), nullptr);
    // The document windows are hidden while the preview stands in their place.
    EXPECT_FALSE(::IsWindowVisible(main->GetClientWindow()));
    EXPECT_TRUE(view->printing);
    HWND bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(::IsWindowVisible(bar));
    HWND list = ::GetDlgItem(bar, FTarvPreviewView::kZoomList);
    // One entry for each zoom kind, in the order of the kinds, so that an index in the list can be
    // used as the kind.
    ASSERT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), previewzoom::kKinds);
    EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), previewzoom::kWholePage);
    char text[64] = "";
    ::SendMessageA(list, CB_GETLBTEXT, 7, LPARAM(text));
    EXPECT_EQ(std::string(text), "ﾍﾟｰｼﾞ幅を基準に");
    // BM_GETIMAGE gives 0 for a button without an icon.
    for (UINT id : {UINT(FTarvPreviewView::kPrevSheet), UINT(FTarvPreviewView::kNextSheet),
                    UINT(FTarvPreviewView::kToggleArea), UINT(fw::ID_PREVIEW_PRINT)})
        EXPECT_NE(::SendDlgItemMessageA(bar, int(id), BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
    // The focus waits on the print button.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(bar, fw::ID_PREVIEW_PRINT));
    // A 1 x 1 grid: no sheet buttons, the one-sheet text.
    EXPECT_FALSE(Enabled(FTarvPreviewView::kPrevSheet));
    EXPECT_FALSE(Enabled(FTarvPreviewView::kNextSheet));
    EXPECT_FALSE(Enabled(FTarvPreviewView::kToggleArea));
    EXPECT_TRUE(Enabled(fw::ID_PREVIEW_PRINT));
    EXPECT_EQ(Status(), "1ﾍﾟｰｼﾞ");
    // The page setup of the frame waits until the preview closes.
    EXPECT_FALSE(Enabled(fw::ID_FILE_PAGE_SETUP));
    // Refused with 2 even when called directly, not just greyed in the menu.
    EXPECT_EQ(doc->RunPageSetup(true), 2);
    // A second preview does not start over the first.
    EXPECT_EQ(view->StartPrintPreview(), 2);
}

TEST_F(PrintPreviewPrinter, TheSheetButtonsWalkTheGridAndStopAtItsEnds)
{
    SplitInto(3, 2);
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    // Sheets are counted from 0 in the code and from 1 in the status text, so the six sheets of a
    // 3 by 2 grid run from 0 to 5.
    EXPECT_EQ(Status(), "横[3] × 縦[2] : 1ﾍﾟｰｼﾞ目 / 6ﾍﾟｰｼﾞ中");
    EXPECT_FALSE(Enabled(FTarvPreviewView::kPrevSheet));
    for (int i = 1; i < 6; ++i) {
        ASSERT_TRUE(Enabled(FTarvPreviewView::kNextSheet)) << i;
        Command(FTarvPreviewView::kNextSheet);
        EXPECT_EQ(pv->CurrentSheet(), i);
    }
    EXPECT_EQ(Status(), "横[3] × 縦[2] : 6ﾍﾟｰｼﾞ目 / 6ﾍﾟｰｼﾞ中");
    EXPECT_FALSE(Enabled(FTarvPreviewView::kNextSheet));
    // A sent command arrives even though the button is greyed, so the handler has to stop at the
    // last sheet by itself.
    Command(FTarvPreviewView::kNextSheet);
    EXPECT_EQ(pv->CurrentSheet(), 5);
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(Enabled(FTarvPreviewView::kPrevSheet)) << i;
        Command(FTarvPreviewView::kPrevSheet);
        EXPECT_EQ(pv->CurrentSheet(), i);
    }
    EXPECT_FALSE(Enabled(FTarvPreviewView::kPrevSheet));
    // The same at the other end: the sheet must not go below 0.
    Command(FTarvPreviewView::kPrevSheet);
    EXPECT_EQ(pv->CurrentSheet(), 0);
}

// Grey pixels of the dotted pen in a column of the page on screen.
int DottedPixelsInColumn(HWND wnd, int x, int top, int bottom)
{
    ::UpdateWindow(wnd);
    // Reads back what is on the screen, which is why the window is updated first. The column runs
    // from top up to but not including bottom. A point outside the visible part gives CLR_INVALID
    // and is not counted.
    HDC dc = ::GetDC(wnd);
    int grey = 0;
    for (int y = top; y < bottom; ++y)
        grey += ::GetPixel(dc, x, y) == RGB(127, 127, 127);
    ::ReleaseDC(wnd, dc);
    return grey;
}

TEST_F(PrintPreviewPrinter, TheToggleShowsTheWholeAreaWithDottedSheetLines)
{
    // A small image in the top-left corner leaves the sheet lines free.
    SplitInto(2, 2);
    doc->image.page.sizeKind = 4;
    doc->image.page.printWidth = 2000;
    doc->image.page.printHeight = 1500;
    doc->image.page.positionKind = 0;
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    HWND bar = Bar();
    // Kept to show that the icon changes with the toggle and comes back with it.
    const LRESULT oneSheetIcon = ::SendDlgItemMessageA(bar, FTarvPreviewView::kToggleArea, BM_GETIMAGE, IMAGE_ICON, 0);
    // Has to be read before the toggle, because afterwards LogicalPage gives the size of the whole
    // area.
    const printlayout::Size sheet = pv->LogicalPage();
    ASSERT_TRUE(Enabled(FTarvPreviewView::kToggleArea));
    // Moves off the first sheet, so that coming back to sheet 1 below shows the sheet was
    // remembered and not reset to 0.
    Command(FTarvPreviewView::kNextSheet);
    Command(FTarvPreviewView::kToggleArea);
    EXPECT_FALSE(pv->SingleSheet());
    EXPECT_EQ(Status(), "横[2] × 縦[2] : 全体表示");
    EXPECT_NE(::SendDlgItemMessageA(bar, FTarvPreviewView::kToggleArea, BM_GETIMAGE, IMAGE_ICON, 0), oneSheetIcon);
    EXPECT_FALSE(Enabled(FTarvPreviewView::kPrevSheet));
    EXPECT_FALSE(Enabled(FTarvPreviewView::kNextSheet));
    // The page on screen is the whole split area.
    const CSize ppi = pv->PrinterResolution();
    const printlayout::Size resolution{int32_t(ppi.cx), int32_t(ppi.cy)};
    printlayout::Size total;
    // The expected size comes from the layout code, fed with the preview's own page settings and
    // printer resolution.
    ASSERT_TRUE(printlayout::computeSplitArea(pv->Props(), false, sheet, resolution, total));
    const printlayout::Size logical = pv->LogicalPage();
    EXPECT_EQ(logical, total);
    EXPECT_GT(logical.cx, sheet.cx);
    const CRect page = pv->GetPageRect(0);
    // The line's position is scaled by this width, so a page without a real size would make the
    // pixel check worthless.
    ASSERT_GT(page.Width(), 10);
    // The vertical line sits in the middle of the first overlap zone.
    printlayout::Point line;
    ASSERT_TRUE(printlayout::splitLinePosition(pv->Props(), false, sheet, resolution, 0, line));
    // Scales the line from logical units to pixels: a line at 4000 of 8000 on a page 300 pixels
    // wide lies 150 pixels right of its left edge. The product is taken in 64 bits because it can
    // outgrow 32.
    const int x = page.left + int(int64_t(line.x) * page.Width() / logical.cx);
    // Looks only at the lower half, below the small image, and stops short of the page's edge. A
    // dotted line has gaps, so a few grey pixels are enough.
    EXPECT_GT(DottedPixelsInColumn(pv->m_hWnd, x, page.top + page.Height() / 2, page.bottom - 2), 3);
    // Back to one sheet: the current sheet was kept.
    Command(FTarvPreviewView::kToggleArea);
    EXPECT_TRUE(pv->SingleSheet());
    EXPECT_EQ(pv->CurrentSheet(), 1);
    EXPECT_EQ(::SendDlgItemMessageA(bar, FTarvPreviewView::kToggleArea, BM_GETIMAGE, IMAGE_ICON, 0), oneSheetIcon);
}

TEST_F(PrintPreviewPrinter, EveryZoomKindGivesItsPageRectangle)
{
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    // The page at its real size on this screen, the measure for the fixed zooms below.
    const CSize real = pv->PageOnScreen();
    // The fixed zooms are fractions of the real size: kind 1 is 3/2, so a real width of 500 pixels
    // becomes 750. A numerator of 0 marks the two kinds that follow the window instead.
    const struct {
        int kind;
        int64_t num, den;   // of the real size; 0 for the fits
    } cases[] = {{0, 2, 1}, {1, 3, 2}, {2, 1, 1}, {3, 3, 4}, {4, 1, 2}, {5, 1, 4}, {6, 1, 10}, {7, 0, 0}, {8, 0, 0}};
    for (const auto& c : cases) {
        PickZoom(c.kind);
        EXPECT_EQ(pv->ZoomKind(), c.kind);
        const CRect r = pv->GetPageRect(0);
        EXPECT_EQ(r.left, previewzoom::kPageOrigin) << c.kind;
        EXPECT_EQ(r.top, previewzoom::kPageOrigin) << c.kind;
        if (c.num) {
            // One pixel of play for rounding.
            EXPECT_NEAR(r.Width(), double(real.cx) * c.num / c.den, 1.0) << c.kind;
            EXPECT_NEAR(r.Height(), double(real.cy) * c.num / c.den, 1.0) << c.kind;
        } else if (c.kind == previewzoom::kFitWidth) {
            // Fitting the width ties only the width to the display area, and the other fit ties
            // only the height; the second measure follows from the page's shape.
            EXPECT_EQ(r.Width(), pv->DisplayArea().cx);
        } else {
            EXPECT_EQ(r.Height(), pv->DisplayArea().cy);
        }
    }
    // The whole page is centred and fits the window.
    PickZoom(previewzoom::kWholePage);
    CRect client;
    pv->GetClientRect(&client);
    const CRect r = pv->GetPageRect(0);
    EXPECT_LE(r.Width(), client.Width());
    EXPECT_LE(r.Height(), client.Height());
    // Compares the two middles, again with a pixel of play because halves are rounded.
    EXPECT_NEAR(r.left + r.Width() / 2.0, client.Width() / 2.0, 1.0);
    // None of these zooms on a single sheet reaches the scroll limit, so no message about a
    // reduced size may have come up.
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(PrintPreviewPrinter, AZoomPastTheScrollLimitIsReducedWithAMessage)
{
    // 400 sheets shown as one area make a page that at twice its size is too large to scroll over.
    SplitInto(20, 20);
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    Command(FTarvPreviewView::kToggleArea);
    ASSERT_FALSE(pv->SingleSheet());
    // Forgets earlier boxes, so that the one counted below was brought up by this zoom.
    fw::test::Reset();
    PickZoom(previewzoom::k200);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    bool reduced = false;
    // Gives the ratio really in use and tells through the flag that it is not the one picked.
    const previewzoom::Ratio ratio = pv->ListRatio(&reduced);
    EXPECT_TRUE(reduced);
    EXPECT_EQ(fw::test::Boxes()[0].text,
              "表示ｻｲｽﾞが大きため\n倍率[ " + std::to_string(previewzoom::percent(ratio)) + "% ]で表示します");
    EXPECT_LT(previewzoom::percent(ratio), 200);
    // The reduced ratio is none of the list's entries, so the list shows no selection.
    EXPECT_EQ(::SendDlgItemMessageA(Bar(), FTarvPreviewView::kZoomList, CB_GETCURSEL, 0, 0), CB_ERR);
    const CRect r = pv->GetPageRect(0);
    // The limit holds for the page together with its shadow and the margin after it, not for the
    // page alone.
    EXPECT_LE(r.right + previewzoom::kShadow + previewzoom::kScrollMargin, previewzoom::kMaxScroll);
    EXPECT_LE(r.bottom + previewzoom::kShadow + previewzoom::kScrollMargin, previewzoom::kMaxScroll);
}

TEST_F(PrintPreviewPrinter, PageSetupFromTheToolBarUpdatesTheGrid)
{
    FTarvPreviewView* pv = Start();
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->SheetCount(), 1);
    bool ran = false;
    // Has to be set up before the command, because the dialog runs inside it and the command
    // returns only after the dialog has closed. That also keeps the captured variable alive for
    // the callback.
    shell_test::OnNextDialogAs<PagePropDlg>([&](PagePropDlg* dlg) {
        ran = true;
        HWND edit = ::GetDlgItem(dlg->m_hWnd, PagePropDlg::kSheetsAcross);
        ::SetFocus(edit);
        ::SetWindowTextA(edit, "2");
        dlg->OnOK();
    });
    // The dialog is opened, filled in and confirmed by the callback within this one line.
    Command(FTarvPreviewView::kPageSetup);
    EXPECT_TRUE(ran);
    // The same preview goes on with the new grid; it is not closed and opened again.
    ASSERT_EQ(Preview(), pv);
    EXPECT_EQ(doc->image.page.sheetsAcross, 2);
    EXPECT_EQ(pv->SheetCount(), 2);
    EXPECT_NE(pv->GetPrintInfo(), nullptr);
    EXPECT_TRUE(Enabled(FTarvPreviewView::kNextSheet));
    EXPECT_EQ(Status(), "横[2] × 縦[1] : 1ﾍﾟｰｼﾞ目 / 2ﾍﾟｰｼﾞ中");
    // Back to one sheet: the toggle greys and the first sheet shows.
    Command(FTarvPreviewView::kNextSheet);
    // The preview now stands on the second of two sheets, which the new grid no longer has.
    shell_test::OnNextDialogAs<PagePropDlg>([&](PagePropDlg* dlg) {
        HWND edit = ::GetDlgItem(dlg->m_hWnd, PagePropDlg::kSheetsAcross);
        ::SetFocus(edit);
        ::SetWindowTextA(edit, "1");
        dlg->OnOK();
    });
    Command(FTarvPreviewView::kPageSetup);
    EXPECT_EQ(pv->SheetCount(), 1);
    // The current sheet has to fall back into the smaller grid, or it would point past its only
    // sheet.
    EXPECT_EQ(pv->CurrentSheet(), 0);
    EXPECT_FALSE(Enabled(FTarvPreviewView::kToggleArea));
    EXPECT_EQ(Status(), "1ﾍﾟｰｼﾞ");
}

TEST_F(PrintPreviewPrinter, PrintClosesThePreviewAndAsksThePrint)
{
    ASSERT_NE(Start(), nullptr);
    MSG msg;
    // Clears commands already waiting for the frame, so that one found afterwards can only come
    // from the print button.
    while (::PeekMessageA(&msg, main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    Command(fw::ID_PREVIEW_PRINT);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(getActiveView(), view);
    EXPECT_FALSE(view->printing);
    // The print command is posted, so it is still waiting in the queue when the preview has
    // closed. Taking it out here also keeps the program from starting a real print.
    ASSERT_TRUE(::PeekMessageA(&msg, main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), fw::ID_FILE_PRINT);
}

TEST_F(PrintPreviewPrinter, CloseGivesTheFrameBackAsItWas)
{
    // The child window and its rectangle are noted before the start, to compare them once the
    // preview has gone.
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CRect before;
    ::GetWindowRect(child->m_hWnd, &before);
    ASSERT_NE(Start(), nullptr);
    Command(fw::ID_PREVIEW_CLOSE);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(getActiveView(), view);
    EXPECT_EQ(main->MDIGetActive(), child);
    EXPECT_TRUE(::IsWindowVisible(main->GetClientWindow()));
    CRect after;
    ::GetWindowRect(child->m_hWnd, &after);
    // Hiding and showing the client area must not move or resize the document's window.
    EXPECT_EQ(after, before);
    EXPECT_FALSE(view->printing);
    EXPECT_TRUE(Enabled(fw::ID_FILE_PAGE_SETUP));
}

TEST_F(PrintPreviewPrinter, OnlyAShownPreviewIsRecordedAndTheStepReplays)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    // Recording covers just the menu command, so closing the preview below cannot add a step.
    main->recordingActive = 1;
    view->OnFilePrintPreview();
    main->recordingActive = 0;
    ASSERT_NE(Preview(), nullptr);
    // Exactly one step, with the id that is replayed below.
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{113}));
    Command(fw::ID_PREVIEW_CLOSE);
    // The preview must be gone first, since a second start over an open one is refused.
    ASSERT_EQ(Preview(), nullptr);
    // The replayed step reaches the preview's start.
    EXPECT_EQ(view->ReplayMacroStep(113, false, false, nullptr, 0), 1);
    // The replay opens a real preview, which TearDown then closes.
    EXPECT_NE(Preview(), nullptr);
}

} // namespace print_preview_test
