// File > page setup from the started program: without a printer it ends
// as cancelled; with the file printer the dialog's controls, their
// dependent updates, the printer it changes and the miniature.
#include "document/print/PageSetupMath.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/print/FTarvPrintDialog.h"
#include "app/shell/print/PagePropDlg.h"
#include "app/shell/print/PrinterDevice.h"
#include "app/shell/tests/InPrinterPrefix.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/App.h"
#include "framework/Print.h"
#include "framework/TestSeams.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include <functional>
#include <string>

namespace page_setup_test {

using shell_test::Probe;

// Runs the page setup and print dialogs inside the started program and checks them from within. A
// page setup test hands Run a function that is called in the open dialog; it works the controls
// through Type, Pick and ClickButton, checks the dialog's work copy and texts, and ends the
// dialog. Run then gives back the worker's answer, and the test can look at the document's page
// properties for what was stored. The application's printer settings and printSettingsOnly outlive
// a single dialog, so the landscape and print dialog tests put them back. Lengths are held in
// hundredths of a millimetre, while the length edits show whole millimetres.
std::string Text(CDialog* dlg, int id)
{
    char text[128] = "";
    ::GetDlgItemTextA(dlg->m_hWnd, id, text, sizeof text);
    return text;
}

// Types into an edit as the user would: the focus first.
void Type(CDialog* dlg, int id, const char* text)
{
    // The focus decides what typing does: an edit without it changes its own value but not the
    // fields that depend on it. The edit reports the new text while it is being set, so a test can
    // read the dialog's values as soon as this returns.
    HWND edit = ::GetDlgItem(dlg->m_hWnd, id);
    ::SetFocus(edit);
    ::SetWindowTextA(edit, text);
}

// Picks a list entry with the focus on the list.
void Pick(CDialog* dlg, int id, int index)
{
    // CB_SETCURSEL moves the selection without telling the parent, so CBN_SELCHANGE is sent by
    // hand afterwards. Without it the list would show the new entry while the dialog kept the old
    // value.
    HWND list = ::GetDlgItem(dlg->m_hWnd, id);
    ::SetFocus(list);
    ::SendMessageA(list, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessageA(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
}

void ClickButton(CDialog* dlg, int id)
{
    HWND button = ::GetDlgItem(dlg->m_hWnd, id);
    ::SetFocus(button);
    ::SendMessageA(button, BM_CLICK, 0, 0);
}

// Reads the paper id from the application's own printer settings, not from a dialog, so it shows
// whether a choice has already reached the application. The answer is 0 when there are no settings
// or they cannot be locked.
short AppPaper()
{
    HGLOBAL h = AfxGetApp()->GetDevMode();
    if (!h)
        return 0;
    auto* mode = static_cast<const DEVMODEA*>(::GlobalLock(h));
    // Copied out before the unlock, since the pointer must not be used after it.
    const short paper = mode ? mode->dmPaperSize : 0;
    ::GlobalUnlock(h);
    return paper;
}

// Closes the system's dialogs and boxes that this thread opens from now on,
// for paths whose windows are the system's and not the framework's.
class SystemDialogCloser {
public:
    explicit SystemDialogCloser(DWORD thread) : m_threadId(thread)
    {
        ::EnumThreadWindows(thread, Remember, reinterpret_cast<LPARAM>(this));
        m_thread = std::thread([this] {
            for (int i = 0; i < 200 && !m_stop; ++i) {
                ::Sleep(50);
                ::EnumThreadWindows(m_threadId, Close, reinterpret_cast<LPARAM>(this));
            }
        });
    }
    ~SystemDialogCloser()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    static bool IsDialog(HWND h)
    {
        char cls[16] = "";
        ::GetClassNameA(h, cls, sizeof cls);
        return std::strcmp(cls, "#32770") == 0;
    }
    static BOOL CALLBACK Remember(HWND h, LPARAM self)
    {
        if (IsDialog(h))
            reinterpret_cast<SystemDialogCloser*>(self)->m_before.push_back(h);
        return TRUE;
    }
    static BOOL CALLBACK Close(HWND h, LPARAM self)
    {
        const auto& before = reinterpret_cast<SystemDialogCloser*>(self)->m_before;
        if (IsDialog(h) && ::IsWindowVisible(h) && std::find(before.begin(), before.end(), h) == before.end())
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    DWORD m_threadId;
    std::vector<HWND> m_before;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class PageSetup : public shell_test::StartedDocument {
protected:
    void Opened() override
    {
        doc = view->GetDocument();
        fw::test::Reset();
    }
    // Runs the page setup with `drive` inside the dialog; answers the
    // worker's answer.
    int Run(std::function<void(PagePropDlg*)> drive)
    {
        // Expectations inside drive count for nothing if the dialog never opens or is of another
        // type; this flag turns that case into a failure.
        bool ran = false;
        shell_test::OnNextDialogAs<PagePropDlg>([&](PagePropDlg* dlg) {
            ran = true;
            drive(dlg);
        });
        // Returns only when the dialog has ended, so drive must end it by OK, cancel or the print
        // button. The callback may hold references to locals here because it is called during this
        // call. The answer is 1 for a setup that was taken and 0 for a cancelled one.
        const int answer = doc->RunPageSetup(true);
        EXPECT_TRUE(ran);
        return answer;
    }
    CTarvDoc* doc = nullptr;
};

TEST_F(PageSetup, TheMenuItemIsThereAndGreyedWhileTheDocumentIsBusy)
{
    EXPECT_EQ(MenuText(fw::ID_FILE_PAGE_SETUP), "ﾍﾟｰｼﾞ設定(&R)...");
    ExpectGreyedWhileBusy(fw::ID_FILE_PAGE_SETUP, [&] { return doc->RunPageSetup(true); });
}

TEST_F(PageSetup, WithoutTheDialogOnlyTheImageSizeIsRefreshed)
{
    // A size the image does not have, so the 640 and 480 found below must come from the refresh.
    doc->image.page.width = 1;
    doc->image.page.height = 1;
    EXPECT_EQ(doc->RunPageSetup(false), 1);
    EXPECT_EQ(doc->image.page.width, 640);
    EXPECT_EQ(doc->image.page.height, 480);
}

// Without a printer the layout is still set: on an A4 sheet that turns with
// the orientation buttons.
TEST_F(PageSetup, WithoutAPrinterItWorksOnAnA4Sheet)
{
    if (hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix without printers";
    // Size kind 0 is the actual size; with a single sheet the layout starts from a known state.
    doc->image.page.sizeKind = 0;
    doc->image.page.sheetsAcross = doc->image.page.sheetsDown = 1;
    // Results are carried out of the dialog in locals, because the dialog is gone by the time Run
    // returns.
    std::string paper;
    int papers = -1;
    bool turned = false;
    const int answer = Run([&](PagePropDlg* dlg) {
        papers = int(dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETCOUNT));
        paper = Text(dlg, PagePropDlg::kPaper);
        // A4 is 210 by 297 mm, hence 21000 by 29700.
        EXPECT_EQ(dlg->work.paperWidth, 21000);
        EXPECT_EQ(dlg->work.paperHeight, 29700);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kPortrait), BST_CHECKED);
        ClickButton(dlg, PagePropDlg::kLandscape);
        turned = dlg->landscape();
        // Without a printer the work copy itself swaps its sides when turned. With one it stays
        // upright in the dialog, as the landscape test below shows.
        EXPECT_EQ(dlg->work.paperWidth, 29700);
        EXPECT_EQ(dlg->work.paperHeight, 21000);
        // 100 mm typed here is stored as 10000.
        Type(dlg, PagePropDlg::kPrintWidth, "100");
        ::SendMessageA(dlg->m_hWnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(papers, 1);
    EXPECT_EQ(paper, "A4");
    EXPECT_TRUE(turned);
    EXPECT_EQ(doc->image.page.printWidth, 10000);
    // The sheet is kept upright in the properties.
    EXPECT_EQ(doc->image.page.paperWidth, 21000);
    EXPECT_EQ(doc->image.page.paperHeight, 29700);
}

TEST_F(PageSetup, ThePrintingStateEndsWhenPrintingCannotStart)
{
    if (hasDefaultPrinter())
        GTEST_SKIP() << "runs in the prefix without printers";
    EXPECT_EQ(view->PrintDocument(false), 2);
    EXPECT_FALSE(view->printing);
    CPrintInfo info;
    info.m_bDirect = true;
    // A preparation that fails still leaves the printing flag set. No job follows it here, so the
    // test makes the closing OnEndPrinting call itself, and that call clears the flag.
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    EXPECT_TRUE(view->printing);   // until the job or preview ends
    view->OnEndPrinting(nullptr, &info);
    EXPECT_FALSE(view->printing);
}

class PageSetupPrinter : public shell_test::InPrinterPrefix<PageSetup> {
protected:
    void Printing() override
    {
        // The tests' numbers, such as a print width of 22578, rest on actual size and one sheet. A
        // test that needs another layout changes it before calling Run.
        doc->image.page.sizeKind = 0;
        doc->image.page.sheetsAcross = doc->image.page.sheetsDown = 1;
    }
};

TEST_F(PageSetupPrinter, TheControlsShowTheProperties)
{
    const int answer = Run([](PagePropDlg* dlg) {
        // 640 × 480 at 72 dpi, actual size.
        EXPECT_EQ(dlg->work.printWidth, 22578);
        // 640 / 72 inches × 2540 is 22577.8, rounded to 22578, and 480 / 72 × 2540 is 16933.3,
        // rounded to 16933. The edits round again to whole millimetres, giving 226 and 169.
        EXPECT_EQ(dlg->work.printHeight, 16933);
        EXPECT_EQ(Text(dlg, PagePropDlg::kPrintWidth), "226");
        EXPECT_EQ(Text(dlg, PagePropDlg::kPrintHeight), "169");
        EXPECT_EQ(Text(dlg, PagePropDlg::kImageSize), " 640x 480");
        EXPECT_EQ(Text(dlg, PagePropDlg::kScale), "100");
        EXPECT_EQ(Text(dlg, PagePropDlg::kSheetsAcross), "1");
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kSplit), BST_UNCHECKED);
        EXPECT_EQ(dlg->SendDlgItemMessage(PagePropDlg::kSizeKind, CB_GETCOUNT), 5);
        EXPECT_EQ(dlg->SendDlgItemMessage(PagePropDlg::kPositionKind, CB_GETCOUNT), 8);
        // The number of papers depends on the printer, so only the presence of some is checked. A
        // current selection of 0 or more means an entry is selected; CB_ERR would be -1.
        EXPECT_GT(dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETCOUNT), 0);
        EXPECT_GE(dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETCURSEL), 0);
        EXPECT_GT(dlg->printer.dpiX, 0);
        dlg->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
}

TEST_F(PageSetupPrinter, TypingWithTheFocusUpdatesItsDependentsAndWithoutItDoesNot)
{
    const int answer = Run([](PagePropDlg* dlg) {
        // Without the focus only the field itself changes.
        ::SetFocus(::GetDlgItem(dlg->m_hWnd, IDOK));
        ::SetDlgItemTextA(dlg->m_hWnd, PagePropDlg::kPrintWidth, "100");
        EXPECT_EQ(dlg->work.printWidth, 10000);
        EXPECT_EQ(dlg->work.printHeight, 16933);
        EXPECT_EQ(dlg->work.sizeKind, 0);

        // With the focus the height follows in the image's proportions: 20000 × 480 / 640 = 15000,
        // shown as 150. The size kind becomes 4, the one for a typed size.
        Type(dlg, PagePropDlg::kPrintWidth, "200");
        EXPECT_EQ(dlg->work.printWidth, 20000);
        EXPECT_EQ(dlg->work.printHeight, 15000);
        EXPECT_EQ(Text(dlg, PagePropDlg::kPrintHeight), "150");
        EXPECT_EQ(dlg->work.sizeKind, 4);
        EXPECT_EQ(dlg->SendDlgItemMessage(PagePropDlg::kSizeKind, CB_GETCURSEL), 4);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kSizeActual), BST_CHECKED);
        EXPECT_EQ(Text(dlg, PagePropDlg::kScale), std::to_string((20000 + 50) / pagesetup::hundredthsPerPercent(640, 72)));

        Type(dlg, PagePropDlg::kScale, "50");
        // The scale works in whole steps of one percent, so the width is the step times 50 and not
        // exactly half of 22578, which would be 11289 and no multiple of 50.
        EXPECT_EQ(dlg->work.printWidth, pagesetup::hundredthsPerPercent(640, 72) * 50);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kSizeScaled), BST_CHECKED);
        // Above the largest scale the largest is shown and used.
        Type(dlg, PagePropDlg::kScale, "9999999");
        EXPECT_EQ(dlg->scale, dlg->largestScale);
        EXPECT_EQ(Text(dlg, PagePropDlg::kScale), std::to_string(dlg->largestScale));

        // Back to actual size first, so that the centring below works on that size and not on the
        // largest scale.
        Pick(dlg, PagePropDlg::kSizeKind, 0);
        Pick(dlg, PagePropDlg::kPositionKind, 6);
        const auto area = pagesetup::splitArea(dlg->work, dlg->landscape());
        // Position kind 6 centres the image. The two halves are taken separately in whole numbers,
        // and the expected value must do the same: for an area 29700 high and an image 16933 high,
        // 14850 - 8466 is 6384, while halving the difference would give 6383.
        EXPECT_EQ(dlg->work.left, area.width / 2 - dlg->work.printWidth / 2);
        EXPECT_EQ(dlg->work.top, area.height / 2 - dlg->work.printHeight / 2);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kPositionFixed), BST_CHECKED);
        Type(dlg, PagePropDlg::kLeft, "12");
        EXPECT_EQ(dlg->work.left, 1200);
        // Typing an offset leaves the centred position for kind 7, the numeric one, and moves the
        // radio button with it.
        EXPECT_EQ(dlg->work.positionKind, 7);
        EXPECT_EQ(dlg->SendDlgItemMessage(PagePropDlg::kPositionKind, CB_GETCURSEL), 7);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kPositionNumeric), BST_CHECKED);
        dlg->OnCancel();
    });
    EXPECT_EQ(answer, 0);
}

TEST_F(PageSetupPrinter, TheSplitBoxAndTheSheetEditsWorkTogether)
{
    doc->image.page.sizeKind = 3;   // fit the width
    const int answer = Run([](PagePropDlg* dlg) {
        const int64_t oneSheet = dlg->work.printWidth;
        Type(dlg, PagePropDlg::kSheetsAcross, "2");
        EXPECT_EQ(dlg->work.sheetsAcross, 2);
        EXPECT_EQ(dlg->IsDlgButtonChecked(PagePropDlg::kSplit), BST_CHECKED);
        const auto area = pagesetup::splitArea(dlg->work, dlg->landscape());
        // For two sheets the overlap comes off twice, not just once for the seam between them.
        EXPECT_EQ(area.width, int64_t(dlg->work.paperWidth) * 2 - dlg->work.overlapX * 2);
        EXPECT_GT(dlg->work.printWidth, oneSheet);
        ClickButton(dlg, PagePropDlg::kSplit);   // cleared by the user
        EXPECT_EQ(dlg->work.sheetsAcross, 1);
        EXPECT_EQ(Text(dlg, PagePropDlg::kSheetsAcross), "1");
        // The width follows the area both ways: it grew with the second sheet and returns to
        // exactly the earlier value when the split is cleared.
        EXPECT_EQ(dlg->work.printWidth, oneSheet);
        // The split box was cleared just above, so the stored split of 1 checked after OK comes
        // from this edit ticking it again.
        Type(dlg, PagePropDlg::kSheetsDown, "3");
        dlg->OnOK();
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(doc->image.page.sheetsDown, 3);
    EXPECT_EQ(doc->image.page.split, 1);
}

TEST_F(PageSetupPrinter, OkInLandscapeReturnsThePaperInLandscapeOrder)
{
    const short paperBefore = AppPaper();
    const int answer = Run([](PagePropDlg* dlg) {
        const int32_t w = dlg->work.paperWidth, h = dlg->work.paperHeight;
        ClickButton(dlg, PagePropDlg::kLandscape);
        EXPECT_TRUE(dlg->landscape());
        // Inside the dialog the paper stays upright.
        EXPECT_EQ(dlg->work.paperWidth, w);
        EXPECT_EQ(dlg->work.paperHeight, h);
        dlg->OnOK();
    });
    ASSERT_EQ(answer, 1);
    // With a printer the stored sheet lies as it will be printed, wider than high. The A4 sheet
    // used without a printer is stored upright instead.
    EXPECT_GT(doc->image.page.paperWidth, doc->image.page.paperHeight);
    // Turning the sheet changes the orientation only; the paper id stays.
    EXPECT_EQ(AppPaper(), paperBefore);
    // The application's printer is now in landscape; put it back.
    Run([](PagePropDlg* dlg) {
        ClickButton(dlg, PagePropDlg::kPortrait);
        EXPECT_FALSE(dlg->landscape());
        dlg->OnOK();
    });
}

TEST_F(PageSetupPrinter, AnotherPaperIsTheApplicationsAtOnceAndCancelGivesTheEarlierBack)
{
    const short before = AppPaper();
    short chosen = 0;
    const int answer = Run([&](PagePropDlg* dlg) {
        const LRESULT count = dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETCOUNT);
        const LRESULT cur = dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETCURSEL);
        ASSERT_GT(count, 1);
        const int other = cur == 0 ? 1 : 0;
        // The entry's item data, not its place in the list, is the index into papers.
        const auto index = dlg->SendDlgItemMessage(PagePropDlg::kPaper, CB_GETITEMDATA, WPARAM(other));
        chosen = dlg->papers.at(size_t(index)).id;
        Pick(dlg, PagePropDlg::kPaper, other);
        EXPECT_EQ(AppPaper(), chosen);
        dlg->OnCancel();
    });
    EXPECT_EQ(answer, 0);
    // If the chosen paper were the earlier one, the check that cancel restored it would prove
    // nothing.
    EXPECT_NE(chosen, before);
    EXPECT_EQ(AppPaper(), before);
}

TEST_F(PageSetupPrinter, ThePrintButtonStoresThePropertiesAndPostsPrintToTheView)
{
    Run([](PagePropDlg* dlg) {
        Type(dlg, PagePropDlg::kSheetsAcross, "2");
        ClickButton(dlg, PagePropDlg::kPrint);
    });
    EXPECT_EQ(doc->image.page.sheetsAcross, 2);
    EXPECT_EQ(doc->image.page.split, 1);
    MSG msg;
    // The print command is posted, so it is still waiting in the queue after the dialog has ended.
    // Taking it out here also keeps a print from starting when messages are next dispatched.
    ASSERT_TRUE(::PeekMessageA(&msg, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), fw::ID_FILE_PRINT);
}

TEST_F(PageSetupPrinter, TheMiniatureShowsTheSheetsAndTheImage)
{
    doc->image.page.sizeKind = 0;
    doc->image.page.positionKind = 6;
    Run([](PagePropDlg* dlg) {
        Type(dlg, PagePropDlg::kSheetsAcross, "2");
        HWND mini = ::GetDlgItem(dlg->m_hWnd, PagePropDlg::kMiniature);
        ::UpdateWindow(mini);
        RECT r;
        ::GetClientRect(mini, &r);
        // Computed from the same work copy, orientation, client size and margins as the dialog
        // has, so the pixels read below can be located without fixed coordinates.
        const auto m = pagesetup::miniature(dlg->work, dlg->landscape(), {int32_t(r.right), int32_t(r.bottom)},
                                            {dlg->printer.marginX, dlg->printer.marginY});
        ASSERT_FALSE(m.empty);
        // Two sheets across have one dividing line between them.
        ASSERT_EQ(m.columns.size(), 1u);
        // Drawn again into a memory context through the same handler.
        HDC screen = ::GetDC(mini);
        HDC mem = ::CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and would give no colours to compare. The context is deleted before the bitmap below,
        // since a bitmap still selected cannot be deleted.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
        ::SelectObject(mem, bmp);
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_STATIC;
        di.CtlID = PagePropDlg::kMiniature;
        di.hwndItem = mini;
        di.hDC = mem;
        di.rcItem = r;
        dlg->OnDrawItem(PagePropDlg::kMiniature, &di);
        // Clear of both diagonals.
        const int cx = (m.image.left + m.image.right) / 2;
        // At the middle column both diagonals pass through the centre, so a quarter of the way
        // down misses them: in an image 80 pixels high they cross at 40 and the pixel read is at
        // 20.
        const int cy = m.image.top + (m.image.bottom - m.image.top) / 4;
        EXPECT_EQ(::GetPixel(mem, cx, cy), RGB(127, 127, 127));
        EXPECT_EQ(::GetPixel(mem, m.paper.left + 2, m.paper.top + 2), RGB(255, 255, 255));
        EXPECT_EQ(::GetPixel(mem, 0, 0), ::GetSysColor(COLOR_BTNFACE));
        EXPECT_TRUE(fw::test::SaveWindowShot(dlg->m_hWnd, "page-setup"));
        ::DeleteDC(mem);
        ::DeleteObject(bmp);
        ::ReleaseDC(mini, screen);
        dlg->OnCancel();
    });
}

TEST_F(PageSetupPrinter, TheReplayedStepReachesThePageSetup)
{
    bool shown = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        shown = dynamic_cast<PagePropDlg*>(d) != nullptr;
        d->EndDialog(IDCANCEL);
    });
    // Step 112 is the page setup. With the second argument true it shows the dialog and passes on
    // the cancel as 0; with false it answers 1, as RunPageSetup(false) does.
    EXPECT_EQ(doc->ReplayMacroStep(112, true, false, nullptr, 0), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(doc->ReplayMacroStep(112, false, false, nullptr, 0), 1);
}

// The print dialog on the program's template, scripted from inside.
class ScriptedPrintDialog : public FTarvPrintDialog {
public:
    bool OnInitDialog() override
    {
        FTarvPrintDialog::OnInitDialog();
        char caption[64] = "";
        ::GetWindowTextA(m_hWnd, caption, sizeof caption);
        seenCaption = caption;
        // Noted before the name is overwritten below, so it is the printer the dialog really
        // opened with.
        seenPrinter = shownPrinter;
        if (pretendAnotherPrinter) {
            // Only the remembered name is changed; the list still has its own printer selected.
            // The selection notice then looks like a change of printer without a second one being
            // installed.
            std::strcpy(shownPrinter, "Another printer");
            HWND combo = ::GetDlgItem(m_hWnd, kPrinterList);
            // Posted rather than sent, so it is handled after the dialog is set up. Posted
            // messages keep their order, so it comes before the cancel below.
            PostMessage(WM_COMMAND, MAKEWPARAM(kPrinterList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        }
        PostMessage(WM_COMMAND, IDCANCEL);
        return true;
    }
    void OnCancel() override
    {
        // The caption is read before the base class ends the dialog. By then an earlier printer
        // change has already renamed the button.
        char text[32] = "";
        ::GetDlgItemTextA(m_hWnd, IDCANCEL, text, sizeof text);
        cancelText = text;
        FTarvPrintDialog::OnCancel();
    }
    bool pretendAnotherPrinter = false;
    std::string seenCaption, seenPrinter, cancelText;
};

TEST_F(PageSetupPrinter, PrintDialogCancelIsTheFrameworksUntilThePrinterChanges)
{
    for (bool another : {false, true}) {
        // The flag is global, so each round starts from 0 and cannot pass on what the round before
        // left.
        printSettingsOnly = 0;
        ScriptedPrintDialog dlg;
        dlg.pretendAnotherPrinter = another;
        const INT_PTR answer = app->DoPrintDialog(&dlg);
        EXPECT_EQ(dlg.seenCaption, "印刷");
        EXPECT_EQ(dlg.seenPrinter, "TarvFile");
        if (another) {
            // "閉じる" keeps the printer and asks for no printing.
            EXPECT_EQ(dlg.cancelText, "閉じる");
            EXPECT_EQ(answer, IDOK);
            EXPECT_EQ(printSettingsOnly, 1);
            EXPECT_EQ(dlg.GetDeviceName(), CString("TarvFile"));
        } else {
            EXPECT_EQ(dlg.cancelText, "ｷｬﾝｾﾙ");
            EXPECT_EQ(answer, IDCANCEL);
            EXPECT_EQ(printSettingsOnly, 0);
        }
    }
    printSettingsOnly = 0;
}

TEST_F(PageSetupPrinter, OnlyATakenPageSetupIsRecorded)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    fw::test::OnNextDialog([](CDialog* d) { d->EndDialog(IDCANCEL); });
    // A cancelled setup must leave no step behind, so the single 112 expected at the end belongs
    // to the OK that follows.
    doc->OnPageSetup();
    EXPECT_TRUE(probe.tracks.empty());
    fw::test::OnNextDialog([](CDialog* d) { d->OnOK(); });
    doc->OnPageSetup();
    main->recordingActive = 0;
    EXPECT_EQ(probe.stepIds(), (std::vector<int>{112}));
}

} // namespace page_setup_test
