// Printing and print preview in a prefix without any printer: the system's
// answers when there is none, the page loop on a recording context and the
// preview on a stand-in printer context (the screen's).
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Doc.h"
#include "framework/Frame.h"
#include "framework/Preview.h"
#include "framework/Print.h"

#include "framework/tests/TestFiles.h"
#include "framework/tests/TestFrames.h"
#include "framework/tests/TestIds.h"
#include "framework/tests/TestMain.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace print_test {

// The view's hooks and RecordingDC write to this one log, so a single comparison checks how the
// calls of the two objects interleave. SetUp empties it for each test. A hook that finds its
// context not in the printing state adds "!" to its entry, and the entry then no longer equals the
// expected text.
std::vector<std::string> g_calls;   // the view's hooks and the context's calls, in order
void Log(const std::string& what) { g_calls.push_back(what); }

class PrintApp : public CWinApp {};
PrintApp theApp;

class PrintDoc : public CDocument {};

// A document of three pages; each page's hooks are logged.
class PrintView : public CView {
public:
    bool OnPreparePrinting(CPrintInfo* info) override
    {
        info->SetMaxPage(3);
        if (s_standIn) {
            // The screen stands in for a printer: 1 printer pixel per screen pixel.
            info->m_pPD->m_pd.hDC = s_standIn;
            return true;
        }
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo*) override { Log(std::string("begin") + (dc->IsPrinting() ? "" : "!")); }
    // Only real print passes are logged. The info pointer is null when a view prepares a context
    // for ordinary screen painting, so it is tested before m_bPreview is read.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override
    {
        CView::OnPrepareDC(dc, info);
        if (info && !info->m_bPreview)
            Log("prepare " + std::to_string(info->m_nCurPage));
    }
    // A print pass goes to g_calls and a preview pass to previewed. A preview page is drawn again
    // with each repaint, so logging it would make the exact call lists depend on painting.
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        if (!info->m_bPreview)
            Log("print " + std::to_string(info->m_nCurPage) + (dc->IsPrinting() ? "" : "!"));
        else
            previewed.push_back(info->m_nCurPage);
        // A black square at printer pixels (100, 100)-(200, 200).
        CBrush black(RGB(0, 0, 0));
        // The preview tests probe the centre of this square, (150, 150), and a point left of its
        // edge at 100. Their numbers have to change together with these.
        RECT r{100, 100, 200, 200};
        dc->FillRect(r, black);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { Log("end"); }
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override
    {
        // Counted before the base class takes the preview down. The closing test expects exactly
        // 1, so a second notification for one close would show as well.
        ++previewEnds;
        CView::OnEndPrintPreview(dc, info, point, preview);
    }

    std::vector<UINT> previewed;
    int previewEnds = 0;
    // Static because the framework creates the view, so a test has no object to set it on
    // beforehand. The handle is only borrowed: the fixture's m_standIn owns the context, and
    // TearDown clears this pointer before deleting it.
    static inline HDC s_standIn = nullptr;
};

class PrintChild : public CMDIChildWnd {};

// The main frame with a status bar and a dialog bar. A preview hides the dialog bar and keeps the
// status bar, so the tests need one of each to see both cases.
class PrintMain : public CMDIFrameWnd {
    FW_MESSAGE_MAP(PrintMain, CMDIFrameWnd);

public:
    int OnCreate(LPCREATESTRUCTA cs)
    {
        // The base class goes first, as the bars need a frame that is already set up. Returning -1
        // from WM_CREATE makes Windows destroy the window, so a failed bar ends the creation too.
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        return CreateTestBars(this, status, &bar) ? 0 : -1;
    }
    CStatusBar status;
    CDialogBar bar;
};

FW_MESSAGES(PrintMain)
{
    return {fw::on<WM_CREATE>(&PrintMain::OnCreate)};
}

// A context that answers the document and page calls from a script and logs them.
class RecordingDC : public CDC {
public:
    // A memory context gives the view a valid handle to draw on without a printer. The document
    // and page calls are overridden below, so GDI sees no print job.
    RecordingDC() { Attach(::CreateCompatibleDC(nullptr)); }
    // Answers with startDoc, where a value above 0 means an accepted job; a test sets 0 to act out
    // a refusal. A null info or a null name is kept as an empty docName.
    int StartDoc(const DOCINFOA* info) override
    {
        Log("StartDoc");
        docName = info && info->lpszDocName ? info->lpszDocName : "";
        return startDoc;
    }
    // Notes whether the main window takes input at this moment, then runs the test's callback. The
    // callback runs inside the page, before the view draws it, so a test can act as a user would
    // in the middle of a job.
    int StartPage() override
    {
        Log("StartPage");
        mainEnabledInPages.push_back(AfxGetMainWnd() && AfxGetMainWnd()->IsWindowEnabled());
        if (onStartPage)
            onStartPage();
        return 1;
    }
    // The count goes up before it is compared, so failEndPageAt is the number of the page, counted
    // from 1. With 2, the first call compares 1 and succeeds, the second compares 2 and returns
    // -1. The default 0 is never met.
    int EndPage() override
    {
        Log("EndPage");
        return ++pagesEnded == failEndPageAt ? -1 : 1;
    }
    int EndDoc() override
    {
        Log("EndDoc");
        return 1;
    }
    int AbortDoc() override
    {
        Log("AbortDoc");
        return 1;
    }
    // Accepts the abort procedure without keeping it, so this context never calls it. A cancelled
    // job on this context therefore has to be noticed by the page loop itself.
    int SetAbortProc(ABORTPROC) override { return 1; }

    int startDoc = 1;
    int failEndPageAt = 0;
    int pagesEnded = 0;
    std::string docName;
    std::vector<bool> mainEnabledInPages;
    std::function<void()> onStartPage;
};

// Watches this thread for the system's dialog boxes (#32770): records each
// one's text and closes it with its default answer.
class SystemBoxes {
public:
    // s_self is set before the hook goes in, so Proc has an object from its first call. The hook
    // covers the current thread only, which is why no module handle is needed. Only one instance
    // may live at a time, as a second would take over s_self.
    SystemBoxes()
    {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, Proc, nullptr, ::GetCurrentThreadId());
    }
    ~SystemBoxes()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    SystemBoxes(const SystemBoxes&) = delete;
    SystemBoxes& operator=(const SystemBoxes&) = delete;
    std::vector<std::string> texts;
    // Windows already recorded. A box can be activated more than once, and without this list its
    // text would be counted again and a second answer posted.
    std::vector<HWND> seen;

private:
    // Windows calls this as a plain function, so it finds its object through s_self. HCBT_ACTIVATE
    // comes when a window is about to be activated, with its handle in wp. The answer is posted,
    // not sent, so that the activation finishes first and the box's own loop then handles it.
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp)
    {
        if (code == HCBT_ACTIVATE && s_self) {
            HWND h = reinterpret_cast<HWND>(wp);
            char cls[16] = "";
            ::GetClassNameA(h, cls, sizeof cls);
            // A message box: a dialog with a text item of id 0xFFFF.
            if (std::string(cls) == "#32770" && ::GetDlgItem(h, 0xFFFF) &&
                std::find(s_self->seen.begin(), s_self->seen.end(), h) == s_self->seen.end()) {
                s_self->seen.push_back(h);
                char text[512] = "";
                ::GetDlgItemTextA(h, 0xFFFF, text, sizeof text);
                s_self->texts.push_back(text);
                ::PostMessageA(h, WM_COMMAND, IDOK, 0);
            }
        }
        // The call is passed on in each case, boxes included, because a nonzero result for
        // HCBT_ACTIVATE would stop the window from being activated.
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK m_hook;
    static inline SystemBoxes* s_self = nullptr;
};

// The texts of the boxes that the test harness recorded, in order. The system's own boxes are
// caught separately by SystemBoxes, so a test that wants silence has to check both.
std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const fw::test::Box& b : fw::test::Boxes())
        texts.push_back(b.text);
    return texts;
}

bool HasDefaultPrinter()
{
    char name[256];
    DWORD size = sizeof name;
    return ::GetDefaultPrinterA(name, &size) != FALSE;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on. The "if" has no braces, so use it as a statement
// of its own and never directly before an "else".
#define REQUIRE_NO_PRINTER() \
    if (HasDefaultPrinter()) \
    GTEST_SKIP() << "runs in the prefix without printers"
// The opposite condition of REQUIRE_NO_PRINTER. In any one prefix one of the two groups is
// skipped, and tests that use neither macro run in both.
#define REQUIRE_FILE_PRINTER() \
    if (!HasDefaultPrinter()) \
    GTEST_SKIP() << "runs in the prefix with the file printer"

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    // GetTempPathA returns the directory with its closing backslash, so the name is appended as it
    // is.
    return std::string(dir) + name;
}

void Pump()
{
    fw::test::Pump([] { return false; }, 50);
}

// One application and one main frame serve the whole suite, while each test gets a new document
// and view. What a test changes in theApp or in the profile stays for the next one unless the test
// puts it back.
class PrintTest : public FwTest {
protected:
    static void SetUpTestSuite()
    {
        // The key has to be set before the profile is written, so that the value lands under this
        // test's own key. The page count is set both in the profile and in the running
        // application, because an interrupted earlier run may have left 2 behind.
        theApp.SetRegistryKey("FwPrintTest");
        theApp.WriteProfileInt("Settings", "PreviewPages", 1);
        theApp.m_nNumPreviewPages = 1;
        // The extra parentheses keep the commas between the template arguments from being read as
        // separate macro arguments.
        ASSERT_TRUE((StartMainFrame<PrintDoc, PrintChild, PrintView>(theApp, s_main)));
        Pump();
    }
    static void TearDownTestSuite()
    {
        // The main window is missing when the start failed, and there is then nothing to close.
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->SendMessage(WM_CLOSE);
        Pump();
    }
    void SetUp() override
    {
        g_calls.clear();
        theApp.OnFileNew();
        Pump();
        FwTest::SetUp();
        // The cast gives null when the active view is of another class, such as a preview left
        // open, and the check below then ends the test before the pointer is used.
        view = dynamic_cast<PrintView*>(s_main->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The view's copy of the handle is cleared before the context is deleted, so no later
        // preparation can pick up a dead one. The documents are closed last, then the messages
        // this leaves are pumped.
        PrintView::s_standIn = nullptr;
        if (m_standIn)
            ::DeleteDC(m_standIn);
        m_standIn = nullptr;
        FwTest::TearDown();
        theApp.CloseAllDocuments(false);
        Pump();
    }
    // The preview on the screen standing in for a printer (one printer pixel per screen pixel).
    CPreviewView* StartPreview()
    {
        // Created once per test and used again when a test opens the preview a second time. Being
        // compatible with the screen, it reports the screen's size and resolution as those of the
        // printer.
        if (!m_standIn) {
            CClientDC screen(nullptr);
            m_standIn = ::CreateCompatibleDC(screen);
        }
        PrintView::s_standIn = m_standIn;
        // Sent, not posted, so the preview is already up when the active view is read. If the
        // preview failed, the active view is still the PrintView, the cast gives null and callers
        // have to check for it.
        s_main->SendMessage(WM_COMMAND, fw::ID_FILE_PRINT_PREVIEW);
        return dynamic_cast<CPreviewView*>(s_main->GetActiveView());
    }
    // The view's three pages printed on the context.
    bool PrintThreePages(CDC& dc)
    {
        // The page loop is called directly, not through the print command, so the view's
        // OnPreparePrinting is not asked and the page count has to be set here.
        CPrintInfo info;
        info.SetMaxPage(3);
        return fw::RunPrintJob(view, dc, info);
    }
    static PrintMain* s_main;
    PrintView* view = nullptr;
    HDC m_standIn = nullptr;
};
PrintMain* PrintTest::s_main = nullptr;

// ---- a prefix without printers ----

TEST_F(PrintTest, NoPrinterAnswersFalseWithNothingShown)
{
    REQUIRE_NO_PRINTER();
    SystemBoxes boxes;
    PRINTDLGA pd{};
    EXPECT_FALSE(theApp.GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(theApp.GetDevNames(), nullptr);
    CDC dc;
    EXPECT_FALSE(theApp.CreatePrinterDC(dc));
    EXPECT_EQ(dc.m_hDC, nullptr);
    // The two ways to prepare without a print dialog: for a preview, and for direct printing. Each
    // gets a fresh info, so a context left by the first could not pass for one of the second.
    for (bool preview : {true, false}) {
        CPrintInfo info;
        info.m_bPreview = preview;
        info.m_bDirect = !preview;
        EXPECT_FALSE(view->DoPreparePrinting(&info)) << preview;
        EXPECT_EQ(info.m_pPD->GetPrinterDC(), nullptr);
    }
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(PrintTest, InteractiveDialogsShowTheSystemsNoPrinterBoxAndCancel)
{
    REQUIRE_NO_PRINTER();
    // The print dialog (through the view's preparation) and the print-setup command.
    const std::vector<std::function<bool()>> runs = {
        [this] {
            CPrintInfo info;
            return view->DoPreparePrinting(&info);
        },
        [] {
            CPrintDialog dlg(true);
            return theApp.DoPrintDialog(&dlg) == IDOK;
        },
        [] {
            s_main->SendMessage(WM_COMMAND, fw::ID_FILE_PRINT_SETUP);
            // The command hands back no result, so this constant only fits the shared signature.
            // For this run the recorded box is the real check.
            return false;
        },
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        // A new watcher for each run, so the count of one box belongs to that run alone.
        SystemBoxes boxes;
        EXPECT_FALSE(runs[i]()) << i;
        ASSERT_EQ(boxes.texts.size(), 1u) << i;
        EXPECT_FALSE(boxes.texts[0].empty()) << i;
        EXPECT_EQ(theApp.GetDevNames(), nullptr);
    }
}

TEST_F(PrintTest, FailedPreviewLeavesTheFrameAsItWas)
{
    REQUIRE_NO_PRINTER();
    // Both bars must be visible beforehand, otherwise finding them visible after the failed
    // preview would prove nothing.
    ASSERT_TRUE(s_main->bar.IsWindowVisible());
    ASSERT_TRUE(s_main->status.IsWindowVisible());
    // Compared again only after Pump, when pending messages have been handled. A preview window or
    // toolbar left behind would show as a higher count.
    size_t windows = fw::test::LiveWindows();
    size_t bars = s_main->GetControlBars().size();
    s_main->SendMessage(WM_COMMAND, fw::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(Messages(), std::vector<std::string>{"ｺﾏﾝﾄﾞの実行に失敗しました。"});
    EXPECT_TRUE(s_main->bar.IsWindowVisible());
    EXPECT_TRUE(s_main->status.IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(s_main->m_hWndMDIClient));
    EXPECT_EQ(s_main->GetActiveView(), view);
    EXPECT_EQ(s_main->GetControlBars().size(), bars);
    Pump();
    EXPECT_EQ(fw::test::LiveWindows(), windows);
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("レディ"));
}

// ---- the page loop on a recording context ----

TEST_F(PrintTest, PageLoopOrderOnARecordingContext)
{
    RecordingDC dc;
    view->GetDocument()->SetTitle("絵の表");
    EXPECT_TRUE(PrintThreePages(dc));
    // Preparation comes before StartPage on each page, and the view's begin and end enclose the
    // whole document. That is begin and StartDoc, four entries for each of three pages, then
    // EndDoc and end: 2 + 12 + 2 = 16.
    const std::vector<std::string> expected = {
        "begin",   "StartDoc", "prepare 1", "StartPage", "print 1", "EndPage", "prepare 2", "StartPage",
        "print 2", "EndPage",  "prepare 3", "StartPage", "print 3", "EndPage", "EndDoc",    "end",
    };
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(dc.docName, "絵の表");
    // The main window is disabled during each page, so the user cannot start another command while
    // the job runs, and it is enabled again afterwards.
    EXPECT_EQ(dc.mainEnabledInPages, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(s_main->IsWindowEnabled());
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_TRUE(fw::test::Boxes().empty());
}

TEST_F(PrintTest, RefusedStartDocShowsTheFailureTextOnly)
{
    RecordingDC dc;
    dc.startDoc = 0;
    EXPECT_FALSE(PrintThreePages(dc));
    // The view's end hook runs even though no document was started, since begin had run and may
    // have allocated something. Neither EndDoc nor AbortDoc is called, as there is no document to
    // close.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"begin", "StartDoc", "end"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"印刷を開始できませんでした。"});
    EXPECT_TRUE(s_main->IsWindowEnabled());
    EXPECT_EQ(CPrintingDialog::Active(), nullptr);
}

TEST_F(PrintTest, FailingEndPageAbortsTheJob)
{
    RecordingDC dc;
    // Page 2 is drawn and its EndPage fails, so page 3 is never prepared, and AbortDoc takes the
    // place of EndDoc. The view still gets its end hook.
    dc.failEndPageAt = 2;
    EXPECT_FALSE(PrintThreePages(dc));
    const std::vector<std::string> expected = {
        "begin",   "StartDoc", "prepare 1", "StartPage", "print 1", "EndPage",
        "prepare 2", "StartPage", "print 2", "EndPage", "AbortDoc", "end",
    };
    EXPECT_EQ(g_calls, expected);
    EXPECT_TRUE(s_main->IsWindowEnabled());
}

TEST_F(PrintTest, CancelInThePrintingBoxStopsAfterThePage)
{
    RecordingDC dc;
    view->GetDocument()->SetTitle("ﾃｽﾄ文書");
    // Printer, driver and port names, in that order. The box shows the first and the last. The
    // application is shared by the suite, so the value is reset right after the job.
    theApp.m_printTo = {"ﾃｽﾄﾌﾟﾘﾝﾀ", "wineps.drv", "LPT1:"};
    std::vector<std::string> shown;
    // Runs once for each page begun. Pages 1 and 2 are begun and four texts are read on each,
    // which gives the 8 entries checked below; the page number of page 2 is at 4 + 3 = 7.
    dc.onStartPage = [&] {
        CPrintingDialog* box = CPrintingDialog::Active();
        // A failed ASSERT leaves only this callback, not the test, so the job goes on and the size
        // check after it reports the failure.
        ASSERT_NE(box, nullptr);
        char text[256];
        for (UINT id : {CPrintingDialog::IDC_DOCNAME, CPrintingDialog::IDC_PRINTERNAME, CPrintingDialog::IDC_PORTNAME,
                        CPrintingDialog::IDC_PAGENUM}) {
            ::GetDlgItemTextA(box->m_hWnd, int(id), text, sizeof text);
            shown.push_back(text);
        }
        // One page ended means that the second is under way. The click is sent, so the cancel is
        // registered before StartPage returns; page 2 is still printed and ended, and only then is
        // the job aborted.
        if (dc.pagesEnded == 1)   // on page 2: the user presses Cancel
            ::SendMessageA(::GetDlgItem(box->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
    };
    EXPECT_FALSE(PrintThreePages(dc));
    theApp.m_printTo = {};
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "ﾃｽﾄ文書");
    EXPECT_EQ(shown[1], "ﾃｽﾄﾌﾟﾘﾝﾀ");
    EXPECT_EQ(shown[2], "LPT1: へ出力中");
    EXPECT_EQ(shown[3], "ﾍﾟｰｼﾞ 1");
    EXPECT_EQ(shown[7], "ﾍﾟｰｼﾞ 2");
    const std::vector<std::string> expected = {
        "begin",   "StartDoc", "prepare 1", "StartPage", "print 1", "EndPage",
        "prepare 2", "StartPage", "print 2", "EndPage", "AbortDoc", "end",
    };
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(CPrintingDialog::Active(), nullptr);
    // The abort flag must not outlast the job, or the next one would look cancelled from its
    // start.
    EXPECT_FALSE(CPrintingDialog::UserAborted());
    EXPECT_TRUE(s_main->IsWindowEnabled());
}

TEST(PrintingPortText, PortOrFileTitle)
{
    EXPECT_EQ(fw::PrintingPortText("FILE:", nullptr), CString("FILE: へ出力中"));
    // Only the file's title is shown, not its path. In code page 932 the second byte of 表 is 0x5C,
    // the same as a backslash, so a search for the last separator byte by byte would cut this name
    // in two.
    EXPECT_EQ(fw::PrintingPortText("FILE:", "C:\\出力\\表.prn"), CString("表.prn へ"));
}

// ---- the preview on a stand-in printer ----

COLORREF PixelAt(CWnd* wnd, CPoint p)
{
    // The point is in client coordinates and the pixel is read from the window itself. The window
    // has to be visible and painted by then, which is why the tests call UpdateWindow first.
    CClientDC dc(wnd);
    return dc.GetPixel(p.x, p.y);
}

// Runs the update handlers at once and does not wait for an idle pass, so the answer matches the
// preview's state at the moment of the call.
bool Enabled(CPreviewView* preview, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(preview, false);
    return ui.m_bEnabled;
}

TEST_F(PrintTest, PreviewTakesTheFramesPlaceAndCloses)
{
    CView* before = s_main->GetActiveView();
    size_t bars = s_main->GetControlBars().size();
    CPreviewView* preview = StartPreview();
    HDC standIn = m_standIn;
    CClientDC screen(nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(s_main->bar.IsWindowVisible());
    EXPECT_TRUE(s_main->status.IsWindowVisible());   // it shows the page numbers
    EXPECT_FALSE(::IsWindowVisible(s_main->m_hWndMDIClient));
    ASSERT_NE(preview->GetToolBar(), nullptr);
    EXPECT_TRUE(preview->GetToolBar()->IsWindowVisible());
    EXPECT_EQ(preview->GetToolBar()->GetDlgCtrlID(), int(fw::ID_PREVIEW_BAR));
    EXPECT_EQ(s_main->GetControlBars().size(), bars + 1);
    EXPECT_EQ(preview->GetZoomState(), UINT(CPreviewView::ZOOM_OUT));
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("ﾍﾟｰｼﾞ 1"));

    // Whole page: the white page where PositionPage puts it, its frame and shadow.
    preview->UpdateWindow();
    CRect page = preview->GetPageRect(0);
    // The probes below reach up to 10 pixels in from a corner. On a smaller page they could hit
    // the wrong part, so the test stops here.
    ASSERT_GT(page.Width(), 20);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(PixelAt(preview, CPoint(page.left + 1, page.top + 1)), white);
    EXPECT_EQ(PixelAt(preview, CPoint(page.right - 2, page.bottom - 2)), white);
    EXPECT_EQ(PixelAt(preview, CPoint(page.left - 1, page.top + 5)), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(PixelAt(preview, CPoint(page.left - 2, page.top + 5)), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(PixelAt(preview, CPoint(page.right + 2, page.top + 10)), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(preview, CPoint(page.right + 4, page.top + 10)), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(preview, CPoint(page.left + 10, page.bottom + 4)), GetSysColor(COLOR_BTNSHADOW));
    // The view's square, mapped from printer pixels onto the page.
    int pw = ::GetDeviceCaps(standIn, HORZRES), ph = ::GetDeviceCaps(standIn, VERTRES);
    // The square's centre at printer pixel 150, scaled to the page on screen. With a page 400
    // pixels wide and a printer width of 1600, MulDiv gives 150 * 400 / 1600 = 37.5, rounded to
    // 38, well inside the square's 25 to 50.
    CPoint square(page.left + MulDiv(150, page.Width(), pw), page.top + MulDiv(150, page.Height(), ph));
    EXPECT_EQ(PixelAt(preview, square), RGB(0, 0, 0));
    EXPECT_FALSE(view->previewed.empty());

    // The update handlers: 58114 only forward, 58115 not at the first page.
    EXPECT_TRUE(Enabled(preview, fw::ID_PREVIEW_NEXT));
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_PREV));
    EXPECT_TRUE(Enabled(preview, fw::ID_PREVIEW_ZOOMIN));
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_ZOOMOUT));
    // Commands from the frame take the route to the preview: next and previous stop at the ends.
    for (int i = 0; i < 4; ++i)
        s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_NEXT);
    // Four steps from page 1 go to 2 and 3, and the other two change nothing. The way back works
    // the same and ends at 1.
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_NEXT));
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("ﾍﾟｰｼﾞ 3"));
    for (int i = 0; i < 4; ++i)
        s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    // The vertical bar moves between pages in the whole-page state.
    preview->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);

    // Zoom steps up to real size and back; 58113 only in the whole-page state.
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), UINT(CPreviewView::ZOOM_MIDDLE));
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_NUMPAGE));
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), UINT(CPreviewView::ZOOM_IN));
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_ZOOMIN));
    // Real size: the page's width in screen pixels is the printer's at the screen's resolution.
    EXPECT_EQ(preview->GetPageRect(0).Width(),
              MulDiv(pw, screen.GetDeviceCaps(LOGPIXELSX), ::GetDeviceCaps(standIn, LOGPIXELSX)));
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_ZOOMOUT);
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoomState(), UINT(CPreviewView::ZOOM_OUT));

    // Rebuilding the print state keeps the preview and its page.
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_NEXT);
    CPrintInfo* old = preview->GetPrintInfo();
    ASSERT_TRUE(preview->RebuildPrintState());
    EXPECT_NE(preview->GetPrintInfo(), nullptr);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    (void)old;

    // Close: the frame as it was, the print view told.
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_CLOSE);
    Pump();
    EXPECT_EQ(view->previewEnds, 1);
    EXPECT_TRUE(s_main->bar.IsWindowVisible());
    EXPECT_TRUE(s_main->status.IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(s_main->m_hWndMDIClient));
    EXPECT_EQ(s_main->GetActiveView(), before);
    EXPECT_EQ(s_main->GetControlBars().size(), bars);
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("レディ"));
}

TEST_F(PrintTest, TwoPagesSideBySideAreKeptAcrossARestart)
{
    CPreviewView* preview = StartPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(Enabled(preview, fw::ID_PREVIEW_NUMPAGE));
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_GT(preview->GetPageRect(1).left, preview->GetPageRect(0).right);
    EXPECT_EQ(preview->GetPageRect(1).top, preview->GetPageRect(0).top);
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("ﾍﾟｰｼﾞ 1 - 2"));
    // Two pages shown: "next" stops when the last page is on screen.
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_NEXT);
    // Pages 2 and 3 are on screen now: 2 + 2 - 1 = 3 is the last page, so there is nothing further
    // to go to, although the current page is only 2.
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_FALSE(Enabled(preview, fw::ID_PREVIEW_NEXT));
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_CLOSE);
    Pump();
    // Read from the profile, not from the application's member, because the profile is what
    // outlives the program. Opening the preview again below then shows that the choice is taken
    // up.
    EXPECT_EQ(theApp.GetProfileInt("Settings", "PreviewPages", 0), 2u);
    preview = StartPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    // Switches back to one page, since the application and its profile are shared with the tests
    // that follow and those expect a single page.
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_NUMPAGE);
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_CLOSE);
    Pump();
}

TEST_F(PrintTest, PreviewPrintClosesAndPostsPrint)
{
    ASSERT_NE(StartPreview(), nullptr);
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_PRINT);
    EXPECT_EQ(s_main->GetActiveView(), view);
    MSG msg;
    // The preview is already closed when the print command arrives, because the command is posted.
    // Taking it off the queue checks it and also keeps a later Pump from really starting to print.
    ASSERT_TRUE(::PeekMessageA(&msg, s_main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), fw::ID_FILE_PRINT);
}

// ---- the file printer (its own prefix) ----

TEST_F(PrintTest, ApplicationPrinterKeepsMovableBlocks)
{
    REQUIRE_FILE_PRINTER();
    PRINTDLGA pd{};
    ASSERT_TRUE(theApp.GetPrinterDeviceDefaults(&pd));
    HGLOBAL names = theApp.GetDevNames(), mode = theApp.GetDevMode();
    ASSERT_NE(names, nullptr);
    ASSERT_NE(mode, nullptr);
    // The caller gets the application's own handles, not copies, so it must not free them.
    EXPECT_EQ(pd.hDevNames, names);
    EXPECT_EQ(pd.hDevMode, mode);
    EXPECT_GE(::GlobalSize(names), sizeof(DEVNAMES));
    EXPECT_GE(::GlobalSize(mode), sizeof(DEVMODEA));
    CPrintDialog dlg(true);
    dlg.m_pd.hDevNames = names;
    dlg.m_pd.hDevMode = mode;
    EXPECT_EQ(dlg.GetDeviceName(), CString("TarvFile"));
    EXPECT_EQ(dlg.GetPortName(), CString("FILE:"));
    EXPECT_EQ(dlg.GetDriverName(), CString("wineps.drv"));
    // A second ask keeps the same blocks.
    ASSERT_TRUE(theApp.GetPrinterDeviceDefaults(nullptr));
    EXPECT_EQ(theApp.GetDevNames(), names);
    // A context for it: the PPD's 300 dpi and an A4 page.
    {
        CDC dc;
        ASSERT_TRUE(theApp.CreatePrinterDC(dc));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        // An A4 page is 595 × 842 PostScript points of 1/72 inch. At 300 dpi that is 595 * 300 /
        // 72 = 2479 by 842 * 300 / 72 = 3508, fractions dropped.
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 2479);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 3508);
        EXPECT_GT(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
        // QUERYESCSUPPORT takes the number of another escape as its input and answers nonzero when
        // the driver supports it.
        int query = NEXTBAND;
        EXPECT_NE(dc.Escape(QUERYESCSUPPORT, sizeof query, reinterpret_cast<const char*>(&query), nullptr), 0);
    }
    // Selecting copies replaces the blocks and frees the old ones.
    HGLOBAL namesCopy = ::GlobalAlloc(GMEM_MOVEABLE, ::GlobalSize(names));
    HGLOBAL modeCopy = ::GlobalAlloc(GMEM_MOVEABLE, ::GlobalSize(mode));
    ASSERT_TRUE(namesCopy && modeCopy);
    memcpy(::GlobalLock(namesCopy), ::GlobalLock(names), ::GlobalSize(names));
    memcpy(::GlobalLock(modeCopy), ::GlobalLock(mode), ::GlobalSize(mode));
    ::GlobalUnlock(namesCopy), ::GlobalUnlock(names), ::GlobalUnlock(modeCopy), ::GlobalUnlock(mode);
    // The application takes the copies over, so the test does not free them. GlobalSize gives 0
    // for a handle that is no longer valid, which is how the checks below see that the old blocks
    // were freed.
    theApp.SelectPrinter(namesCopy, modeCopy);
    EXPECT_EQ(theApp.GetDevNames(), namesCopy);
    EXPECT_EQ(theApp.GetDevMode(), modeCopy);
    EXPECT_EQ(::GlobalSize(names), 0u);
    EXPECT_EQ(::GlobalSize(mode), 0u);
    CDC dc;
    EXPECT_TRUE(theApp.CreatePrinterDC(dc));
}

TEST_F(PrintTest, PageLoopPrintsThreePagesToAPostScriptFile)
{
    REQUIRE_FILE_PRINTER();
    std::string out = TempPath("fwprint.ps");
    ::DeleteFileA(out.c_str());
    CDC dc;
    ASSERT_TRUE(theApp.CreatePrinterDC(dc));
    CPrintInfo info;
    info.SetMaxPage(3);
    // A job on the FILE: port would otherwise ask the user for a file name, and the test would
    // hang on that box.
    info.m_strOutputFile = out.c_str();
    EXPECT_TRUE(fw::RunPrintJob(view, dc, info));
    // A plain CDC does not log its own calls, so only the view's hooks appear: begin, two entries
    // for each of three pages, and end, 8 in all.
    const std::vector<std::string> expected = {
        "begin", "prepare 1", "print 1", "prepare 2", "print 2", "prepare 3", "print 3", "end",
    };
    EXPECT_EQ(g_calls, expected);
    std::string ps = ReadAll(out);
    ASSERT_EQ(ps.substr(0, 4), "%!PS");
    size_t pages = 0;
    // Counts the comment that opens each page. The header's "%%Pages: " line has an "s" before the
    // colon and so does not match.
    for (size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u);
    // Left for the renderer check of the test run.
    char keep[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("TV_PRINT_OUTPUT", keep, sizeof keep))
        ::CopyFileA(out.c_str(), keep, FALSE);
    ::DeleteFileA(out.c_str());
}

// From the WM_APP range, which is left to applications; numbers from WM_USER on may already be
// used by the dialog class itself.
constexpr UINT WM_SCRIPT = WM_APP + 7;

// The program's print dialog on its own template: logs what reaches its map
// and runs a script of steps once open.
class TemplatePrintDialog : public CPrintDialog {
    FW_MESSAGE_MAP(TemplatePrintDialog, CPrintDialog);

public:
    // Only the print form gets the test's template. The setup form keeps the system's own layout,
    // so its caption is not known to the tests. The flag and the name belong together: without the
    // flag the name is ignored.
    explicit TemplatePrintDialog(bool setup) : CPrintDialog(setup)
    {
        if (!setup) {
            m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
            m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(IDD_PRINT_TEST);
        }
    }
    bool OnInitDialog() override
    {
        char caption[64] = "";
        ::GetWindowTextA(m_hWnd, caption, sizeof caption);
        seen.push_back(std::string("init ") + caption);
        // Posted, so the script runs from the dialog's message loop once initialisation has
        // finished, although it is queued before the base class does its part.
        PostMessage(WM_SCRIPT);
        return CPrintDialog::OnInitDialog();
    }
    void OnPrinterChange()
    {
        seen.push_back("printer changed");
        changed = true;
    }
    void OnProperties() { seen.push_back("properties"); }
    // Without a printer change this is an ordinary cancel. After one it confirms the dialog
    // instead, so DoPrintDialog answers IDOK and the new printer is kept, although the user
    // pressed Cancel.
    void OnCancel() override
    {
        if (!changed) {
            CPrintDialog::OnCancel();
            return;
        }
        // Closed as confirmed, so that the new printer settings are kept.
        seen.push_back("cancel as confirmed");
        ::SendMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
    }
    LRESULT OnScript(WPARAM, LPARAM)
    {
        HWND combo = ::GetDlgItem(m_hWnd, cmb4);
        // The notification is sent by hand, because nothing here changes the selection. The
        // handler therefore runs with the printer that was already chosen.
        if (changeThePrinter && combo)
            ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        if (pressProperties)
            ::SendMessageA(::GetDlgItem(m_hWnd, psh2), BM_CLICK, 0, 0);
        ::PostMessageA(m_hWnd, WM_COMMAND, finish, 0);
        return 0;
    }

    std::vector<std::string> seen;
    bool changed = false;
    bool changeThePrinter = false;
    bool pressProperties = false;
    UINT finish = IDOK;
};

// Without the WM_SCRIPT entry the script would not run, and the dialog would stay open for good
// with nobody to close it.
FW_MESSAGES(TemplatePrintDialog)
{
    return {
        fw::control(CBN_SELCHANGE, cmb4, &TemplatePrintDialog::OnPrinterChange),
        fw::control(BN_CLICKED, psh2, &TemplatePrintDialog::OnProperties),
        fw::raw(WM_SCRIPT, &TemplatePrintDialog::OnScript),
    };
}

TEST_F(PrintTest, PrintDialogOnTheProgramsTemplate)
{
    REQUIRE_FILE_PRINTER();
    struct Case {
        const char* what;
        bool setup, change, properties;
        UINT finish;
        INT_PTR answer;
        std::vector<std::string> seen;
    };
    // In the third case the script reports a printer change, presses the properties button and
    // then cancels. OnCancel finds changed set and sends IDOK, so the expected answer is IDOK
    // although finish is IDCANCEL.
    const Case cases[] = {
        {"OK", false, false, false, IDOK, IDOK, {"init 印刷テスト"}},
        {"Cancel", false, false, false, IDCANCEL, IDCANCEL, {"init 印刷テスト"}},
        {"printer changed, then Cancel", false, true, true, IDCANCEL, IDOK,
         {"init 印刷テスト", "printer changed", "properties", "cancel as confirmed"}},
        {"setup mode", true, false, false, IDOK, IDOK, {}},
    };
    for (const Case& c : cases) {
        TemplatePrintDialog dlg(c.setup);
        dlg.changeThePrinter = c.change;
        dlg.pressProperties = c.properties;
        dlg.finish = c.finish;
        EXPECT_EQ(theApp.DoPrintDialog(&dlg), c.answer) << c.what;
        if (!c.setup) {
            EXPECT_EQ(dlg.seen, c.seen) << c.what;
        } else {
            // The one entry is the "init" line, whose caption is the system's own here. Only the
            // count is checked, and the empty list in the setup case is not compared.
            EXPECT_EQ(dlg.seen.size(), 1u) << c.what;
        }
        EXPECT_EQ(dlg.m_hWnd, nullptr) << c.what;
        if (c.answer == IDOK) {
            // The chosen printer is the application's now.
            EXPECT_EQ(dlg.GetDeviceName(), CString("TarvFile")) << c.what;
            // The application now holds the same handle as the dialog, so the blocks are not freed
            // here.
            EXPECT_EQ(theApp.GetDevNames(), dlg.m_pd.hDevNames) << c.what;
            if (!c.setup) {
                EXPECT_NE(dlg.GetPrinterDC(), nullptr) << c.what;
            }
        }
    }
    // The return-default mode: a context for the default printer, nothing shown.
    CPrintDialog defaults(false);
    // These blocks are not handed to the application, so they stay with the caller, and the test
    // frees them itself at the end.
    ASSERT_TRUE(defaults.GetDefaults());
    EXPECT_NE(defaults.GetPrinterDC(), nullptr);
    EXPECT_EQ(defaults.GetDeviceName(), CString("TarvFile"));
    ::GlobalFree(defaults.m_pd.hDevNames);
    ::GlobalFree(defaults.m_pd.hDevMode);
}

TEST_F(PrintTest, PreviewOfTheFilePrintersPage)
{
    REQUIRE_FILE_PRINTER();
    // StartPreview is not used, so s_standIn is null and the view goes through DoPreparePrinting
    // to the real default printer.
    s_main->SendMessage(WM_COMMAND, fw::ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(s_main->GetActiveView());
    ASSERT_NE(preview, nullptr);
    preview->UpdateWindow();
    // The A4 page of 2479 × 3508 printer pixels, upright.
    CRect page = preview->GetPageRect(0);
    // Widths and heights are whole pixels. Above 100 pixels of height, one pixel more or less in
    // the width changes the ratio by less than the 0.01 allowed below.
    ASSERT_GT(page.Height(), 100);
    EXPECT_NEAR(double(page.Width()) / page.Height(), 2479.0 / 3508.0, 0.01);
    // The view's square lies in the printable area, which starts at the printing offset.
    CDC dc;
    ASSERT_TRUE(theApp.CreatePrinterDC(dc));
    int offX = dc.GetDeviceCaps(PHYSICALOFFSETX), offY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    // The page on screen stands for the whole sheet, while the view's origin lies at the printing
    // offset, so the offset is added before scaling. With an offset of 50 and a page 600 pixels
    // wide, 200 * 600 / 2479 puts the probe at pixel 48.
    CPoint square(page.left + MulDiv(150 + offX, page.Width(), 2479), page.top + MulDiv(150 + offY, page.Height(), 3508));
    EXPECT_EQ(PixelAt(preview, square), RGB(0, 0, 0));
    // Ten printer pixels left of the square's edge at 100, and one screen pixel further to allow
    // for rounding, so the probe has to find blank paper.
    CPoint before(page.left + MulDiv(90 + offX, page.Width(), 2479) - 1, square.y);
    EXPECT_EQ(PixelAt(preview, before), RGB(255, 255, 255));
    s_main->SendMessage(WM_COMMAND, fw::ID_PREVIEW_CLOSE);
    Pump();
    EXPECT_EQ(s_main->GetActiveView(), view);
}

} // namespace print_test
