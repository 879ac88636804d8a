// The application side: command line, profile and recent files, idle,
// documents through a template into MDI children, command routing and
// update-UI, bars, atomic saving.
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Doc.h"
#include "framework/Frame.h"

#include "framework/tests/TestIds.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_route;

class TestApp : public CWinApp {
    FW_MESSAGE_MAP(TestApp, CWinApp);

public:
    void OnAppCmd() { g_route.push_back("app"); }
    bool OnIdle(LONG count) override
    {
        if (!idleLog)
            return CWinApp::OnIdle(count);
        idleLog->push_back(count);
        if (count < 3)
            return true;
        // One more round after a plain message, then quit.
        if (++rounds == 1)
            PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 0, 0);
        else
            PostQuitMessage(0);
        return false;
    }
    std::vector<LONG>* idleLog = nullptr;
    int rounds = 0;
};

FW_MESSAGES(TestApp)
{
    return {fw::command(ID_TEST_APPCMD, &TestApp::OnAppCmd)};
}

TestApp theApp;

class TestDoc : public CDocument {
    FW_MESSAGE_MAP(TestDoc, CDocument);

public:
    ~TestDoc() override { ++destroyed; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << content << int32_t(number);
            if (failStore)
                throw CArchiveException(CArchiveException::genericException);
        } else {
            int32_t n = 0;
            ar >> content >> n;
            number = n;
        }
    }
    void ReportSaveLoadException(const char*, std::exception_ptr, bool saving) override
    {
        ++(saving ? saveReports : loadReports);
    }
    bool OnNewDocument() override
    {
        if (failNew)
            return false;
        return CDocument::OnNewDocument();
    }
    void OnDocCmd() { g_route.push_back("doc"); }
    void OnViewCmdInDoc() { g_route.push_back("doc-view"); }

    CString content;
    int number = 0;
    static inline bool failStore = false;
    static inline bool failNew = false;
    static inline int saveReports = 0;
    static inline int loadReports = 0;
    static inline int destroyed = 0;
};

FW_MESSAGES(TestDoc)
{
    return {
        fw::command(ID_TEST_DOCCMD, &TestDoc::OnDocCmd),
        fw::command(ID_TEST_VIEWCMD, &TestDoc::OnViewCmdInDoc),
    };
}

class TestView : public CView {
    FW_MESSAGE_MAP(TestView, CView);

public:
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnViewCmd() { g_route.push_back("view"); }
    void OnUpdateViewCmd(CCmdUI* ui) { ui->SetCheck(1); }
    int initialUpdates = 0;
};

FW_MESSAGES(TestView)
{
    return {
        fw::command(ID_TEST_VIEWCMD, &TestView::OnViewCmd),
        fw::update(ID_TEST_VIEWCMD, &TestView::OnUpdateViewCmd),
    };
}

class TestChild : public CMDIChildWnd {
    FW_MESSAGE_MAP(TestChild, CMDIChildWnd);

public:
    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CMDIChildWnd::OnCreate(cs) == -1)
            return -1;
        // A ruler-like bar: no buttons, left-aligned, hidden at first.
        if (!ruler.Create(this, WS_CHILD | 0x1438, 112))
            return -1;
        return 0;
    }
    void OnChildCmd() { g_route.push_back("child"); }
    CToolBar ruler;
};

FW_MESSAGES(TestChild)
{
    return {
        fw::on<WM_CREATE>(&TestChild::OnCreate),
        fw::command(ID_TEST_CHILDCMD, &TestChild::OnChildCmd),
    };
}

const UINT kIndicators[] = {fw::ID_SEPARATOR, ID_INDICATOR_A};

class TestMain : public CMDIFrameWnd {
    FW_MESSAGE_MAP(TestMain, CMDIFrameWnd);

public:
    bool PreCreateWindow(CREATESTRUCTA& cs) override
    {
        cs.style &= ~fw::FWS_ADDTOTITLE;
        return CMDIFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCTA cs)
    {
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!status.Create(this) || !status.SetIndicators(kIndicators, 2))
            return -1;
        if (!bar.Create(this, IDD_BAR, WS_VISIBLE | CBRS_TOP, fw::ID_VIEW_DIALOGBAR))
            return -1;
        return 0;
    }
    void OnMainCmd() { g_route.push_back("main"); }
    void OnUpdateIndicator(CCmdUI* ui) { ui->SetText("42 x 7"); }

    CStatusBar status;
    CDialogBar bar;
};

FW_MESSAGES(TestMain)
{
    return {
        fw::on<WM_CREATE>(&TestMain::OnCreate),
        fw::command(ID_TEST_MAINCMD, &TestMain::OnMainCmd),
        fw::update(ID_INDICATOR_A, &TestMain::OnUpdateIndicator),
    };
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        if (!theApp.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string d = std::string(dir) + "fwtest\\";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

int CountFiles(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

CString Caption(HWND h)
{
    char buf[256] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

class AppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        theApp.SetRegistryKey("FwTest");
        theApp.LoadStdProfileSettings(4);
        s_main = new TestMain;
        ASSERT_TRUE(s_main->LoadFrame(IDR_MAINFRAME));
        theApp.m_pMainWnd = s_main;
        s_main->ShowWindow(SW_SHOW);
        theApp.AddDocTemplate(fw::MakeTemplate<TestDoc, TestChild, TestView>(IDR_DOCTYPE));
        Pump();
    }
    static void TearDownTestSuite()
    {
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->SendMessage(WM_CLOSE);
        Pump();
    }
    void TearDown() override
    {
        for (CDocument* d : std::vector<CDocument*>(Docs()))
            d->SetModifiedFlag(false);
        theApp.CloseAllDocuments(false);
        g_route.clear();
        Pump();
    }
    static const std::vector<CDocument*>& Docs() { return theApp.GetTemplates().front()->GetDocuments(); }
    static TestDoc* NewDoc()
    {
        theApp.OnFileNew();
        Pump();
        return Docs().empty() ? nullptr : static_cast<TestDoc*>(Docs().back());
    }
    static TestMain* s_main;
};
TestMain* AppTest::s_main = nullptr;

} // namespace

TEST_F(AppTest, MainCaptionIsExactlyTheTitle)
{
    EXPECT_EQ(Caption(s_main->m_hWnd), CString("Tarvelin"));
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    s_main->OnIdleUpdateCmdUI();
    EXPECT_EQ(Caption(s_main->m_hWnd), CString("Tarvelin"));
}

TEST_F(AppTest, FileNewOpensATitledChild)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    auto* view = static_cast<TestView*>(doc->GetViews().front());
    EXPECT_EQ(view->initialUpdates, 1);
    CMDIChildWnd* child = s_main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->GetDlgCtrlID(), 0xE900);
    CString title = doc->GetTitle();
    EXPECT_EQ(title.Left(10), CString("名称未設定"));
    EXPECT_EQ(Caption(child->m_hWnd), title);
}

TEST_F(AppTest, FailedNewDocumentLeavesNothing)
{
    int before = TestDoc::destroyed;
    TestDoc::failNew = true;
    theApp.OnFileNew();
    TestDoc::failNew = false;
    Pump();
    EXPECT_TRUE(Docs().empty());
    EXPECT_EQ(TestDoc::destroyed, before + 1);
    EXPECT_EQ(s_main->MDIGetActive(), nullptr);
}

TEST_F(AppTest, CommandsFollowTheRoute)
{
    ASSERT_NE(NewDoc(), nullptr);
    struct Case { UINT id; const char* target; };
    const Case cases[] = {
        {ID_TEST_VIEWCMD, "view"},   // the view comes before the document
        {ID_TEST_DOCCMD, "doc"},
        {ID_TEST_CHILDCMD, "child"},
        {ID_TEST_MAINCMD, "main"},
        {ID_TEST_APPCMD, "app"},
    };
    for (const Case& c : cases) {
        g_route.clear();
        s_main->SendMessage(WM_COMMAND, c.id);
        ASSERT_EQ(g_route.size(), 1u) << c.target;
        EXPECT_EQ(g_route[0], c.target);
    }
    g_route.clear();
    s_main->SendMessage(WM_COMMAND, ID_TEST_NOHANDLER);
    EXPECT_TRUE(g_route.empty());
}

TEST_F(AppTest, MenuUpdateGreysCommandsWithoutHandlers)
{
    ASSERT_NE(NewDoc(), nullptr);
    HMENU bar = GetMenu(s_main->m_hWnd);
    // With a maximised child the system menu may come first: find the popup by content.
    HMENU test = nullptr;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (sub && GetMenuState(sub, ID_TEST_APPCMD, MF_BYCOMMAND) != UINT(-1))
            test = sub;
    }
    ASSERT_NE(test, nullptr);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_TRUE(GetMenuState(test, ID_TEST_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(test, ID_TEST_APPCMD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(test, ID_TEST_DOCCMD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(test, ID_TEST_VIEWCMD, MF_BYCOMMAND) & MF_CHECKED);
    // The status bar's id checks while the bar shows.
    EXPECT_TRUE(GetMenuState(test, fw::ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    // A disabled command does nothing when it arrives by accelerator.
    g_route.clear();
    s_main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_NOHANDLER, 1));
    EXPECT_TRUE(g_route.empty());
}

TEST_F(AppTest, BarIdTogglesTheBar)
{
    ASSERT_TRUE(s_main->status.IsWindowVisible());
    CRect before;
    ::GetWindowRect(s_main->m_hWndMDIClient, &before);
    s_main->SendMessage(WM_COMMAND, fw::ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(s_main->status.IsWindowVisible());
    CRect after;
    ::GetWindowRect(s_main->m_hWndMDIClient, &after);
    EXPECT_GT(after.Height(), before.Height());
    s_main->SendMessage(WM_COMMAND, fw::ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(s_main->status.IsWindowVisible());
}

TEST_F(AppTest, ChildBarToggleReachesTheActiveChild)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    auto* child = static_cast<TestChild*>(s_main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    CView* view = doc->GetViews().front();
    EXPECT_FALSE(child->ruler.IsWindowVisible());
    s_main->SendMessage(WM_COMMAND, 112);
    ASSERT_TRUE(child->ruler.IsWindowVisible());
    CRect bar, pane;
    child->ruler.GetWindowRect(&bar);
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.left, bar.right);
    EXPECT_GT(bar.Width(), 0);
    // The bar's id counts as handled, so its menu item stays enabled.
    EXPECT_TRUE(s_main->OnCmdMsg(112, fw::CN_PROBE, nullptr));
    s_main->SendMessage(WM_COMMAND, 112);
    EXPECT_FALSE(child->ruler.IsWindowVisible());
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.left, bar.left);
}

TEST_F(AppTest, IdleUpdatesPanesAndDialogBar)
{
    EXPECT_TRUE(theApp.OnIdle(0));
    EXPECT_FALSE(theApp.OnIdle(1));
    EXPECT_FALSE(theApp.OnIdle(1000));
    theApp.OnIdle(0);
    EXPECT_EQ(s_main->status.GetPaneText(1), CString("42 x 7"));
    // Push buttons without a handler grey; with one they stay enabled; check boxes are left alone.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(s_main->bar.m_hWnd, IDC_BARBUTTON)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(s_main->bar.m_hWnd, ID_TEST_MAINCMD)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(s_main->bar.m_hWnd, IDC_BARCHECK)));
    // Its button routes along the frame's route.
    g_route.clear();
    ::SendMessageA(::GetDlgItem(s_main->bar.m_hWnd, ID_TEST_MAINCMD), BM_CLICK, 0, 0);
    ASSERT_EQ(g_route.size(), 1u);
    EXPECT_EQ(g_route[0], "main");
}

TEST_F(AppTest, StatusPanesAreMeasuredFromTheirStrings)
{
    UINT id = 0, style = 0;
    int width = 0;
    s_main->status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(style & SBPS_STRETCH);
    s_main->status.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, UINT(ID_INDICATOR_A));
    CClientDC dc(&s_main->status);
    HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(s_main->status.SendMessage(WM_GETFONT)));
    EXPECT_EQ(width, dc.GetTextExtent("  9999 x 9999  ").cx);
    dc.SelectObject(old);
    // A disabled pane shows no text but keeps it.
    s_main->status.SetPaneText(1, "abc");
    s_main->status.SetPaneStyle(1, SBPS_DISABLED);
    char shown[32] = "x";
    s_main->status.SendMessage(SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "");
    EXPECT_EQ(s_main->status.GetPaneText(1), CString("abc"));
    s_main->status.SetPaneStyle(1, SBPS_NORMAL);
    EXPECT_EQ(s_main->status.CommandToIndex(ID_INDICATOR_A), 1);
    EXPECT_EQ(s_main->status.CommandToIndex(12345), -1);
}

TEST_F(AppTest, MenuPromptsShowInPaneZero)
{
    s_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_VIEWCMD, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(s_main->m_hWnd)));
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("ビューのコマンド"));
    s_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("レディ"));
}

TEST_F(AppTest, SaveAndLoadThroughTheArchive)
{
    std::string dir = TempDir();
    std::string path = dir + "文書.qvf";
    DeleteFileA(path.c_str());
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->content = "表示テキスト";
    doc->number = -12345;
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), CString("文書.qvf"));
    // The same path answers the open document.
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), doc);
    doc->OnCloseDocument();
    Pump();
    ASSERT_TRUE(Docs().empty());
    auto* again = static_cast<TestDoc*>(theApp.OpenDocumentFile(path.c_str()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->content, CString("表示テキスト"));
    EXPECT_EQ(again->number, -12345);
    ASSERT_FALSE(theApp.RecentFiles().empty());
    EXPECT_EQ(fw::CompareNoCase(theApp.RecentFiles().front().str(), again->GetPathName().str()), 0);
}

TEST_F(AppTest, FailedSaveKeepsTheOldFile)
{
    std::string dir = TempDir();
    std::string path = dir + "keep.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->content = "old";
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    int files = CountFiles(dir);
    CFile f(path.c_str(), CFile::modeRead);
    uint64_t oldLength = f.GetLength();
    f.Close();
    doc->content = "a much longer new content that would change the file";
    doc->SetModifiedFlag();
    int reports = TestDoc::saveReports;
    TestDoc::failStore = true;
    EXPECT_FALSE(doc->DoSave(path.c_str()));
    TestDoc::failStore = false;
    EXPECT_EQ(TestDoc::saveReports, reports + 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CountFiles(dir), files);   // no temporary left behind
    CFile g(path.c_str(), CFile::modeRead);
    EXPECT_EQ(g.GetLength(), oldLength);
}

TEST_F(AppTest, FailedOpenLeavesNothing)
{
    int reports = TestDoc::loadReports;
    EXPECT_EQ(theApp.OpenDocumentFile((TempDir() + "missing.qvf").c_str()), nullptr);
    Pump();
    EXPECT_EQ(TestDoc::loadReports, reports + 1);
    EXPECT_TRUE(Docs().empty());
    EXPECT_EQ(s_main->MDIGetActive(), nullptr);
}

TEST_F(AppTest, SecondWindowNumbersTheCaptions)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    CString title = doc->GetTitle();
    s_main->SendMessage(WM_COMMAND, fw::ID_WINDOW_NEW);
    Pump();
    ASSERT_EQ(doc->GetViews().size(), 2u);
    HWND f1 = doc->GetViews()[0]->GetParentFrame()->m_hWnd;
    HWND f2 = doc->GetViews()[1]->GetParentFrame()->m_hWnd;
    EXPECT_EQ(Caption(f1), title + ":1");
    EXPECT_EQ(Caption(f2), title + ":2");
    // Closing one frame keeps the document.
    ::SendMessageA(f2, WM_CLOSE, 0, 0);
    Pump();
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(Caption(f1), title);
}

TEST_F(AppTest, RecentFilesAreMostRecentFirstWithoutDuplicates)
{
    std::string dir = TempDir();
    for (const char* name : {"a.qvf", "b.qvf", "c.qvf", "d.qvf", "e.qvf", "B.QVF"})
        theApp.AddToRecentFileList((dir + name).c_str());
    const auto& list = theApp.RecentFiles();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(fw::CompareNoCase(list[0].str(), dir + "B.QVF"), 0);
    EXPECT_EQ(fw::CompareNoCase(list[1].str(), dir + "e.qvf"), 0);
    EXPECT_EQ(fw::CompareNoCase(list[3].str(), dir + "c.qvf"), 0);
    theApp.SaveStdProfileSettings();
    theApp.LoadStdProfileSettings(4);
    ASSERT_EQ(theApp.RecentFiles().size(), 4u);
    EXPECT_EQ(theApp.GetProfileString("Recent File List", "File2"), theApp.RecentFiles()[1]);
    // The File menu lists them at the placeholder.
    HMENU file = GetSubMenu(GetMenu(s_main->m_hWnd), 0);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[MAX_PATH + 8] = "";
    GetMenuStringA(file, fw::ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text).substr(0, 3), "&2 ");
    // A failed open drops its entry.
    int reports = TestDoc::loadReports;
    s_main->SendMessage(WM_COMMAND, fw::ID_FILE_MRU_FILE1);
    EXPECT_EQ(TestDoc::loadReports, reports + 1);
    EXPECT_EQ(theApp.RecentFiles().size(), 3u);
}

TEST_F(AppTest, SizingBarDocksLeftOrRightAndFloats)
{
    CSizingControlBar book;
    ASSERT_TRUE(book.Create("ﾌﾞｯｸﾂｰﾙ", s_main, CSize(289, 200), true, 505, WS_CHILD | CBRS_RIGHT));
    book.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
    book.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    EXPECT_FALSE(book.IsWindowVisible());   // starts docked right and hidden
    EXPECT_EQ(book.CalcFixedLayout(false, false).cx, 289);
    EXPECT_EQ(book.CalcFixedLayout(false, true).cy, 150);
    CRect client, bar;
    s_main->SendMessage(WM_COMMAND, 505);   // its id toggles it
    ASSERT_TRUE(book.IsWindowVisible());
    s_main->GetClientRect(&client);
    book.GetWindowRect(&bar);
    s_main->ScreenToClient(&bar);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(bar.Width(), 289);
    book.Dock(CBRS_ALIGN_TOP);   // refused: left or right only
    EXPECT_EQ(book.GetDockedAlign(), CBRS_ALIGN_RIGHT);
    book.Dock(CBRS_ALIGN_LEFT);
    book.GetWindowRect(&bar);
    s_main->ScreenToClient(&bar);
    EXPECT_EQ(bar.left, client.left);
    book.Float(CPoint(100, 120));
    ASSERT_NE(book.GetFloatingFrame(), nullptr);
    EXPECT_TRUE(book.IsFloating());
    EXPECT_EQ(book.GetFloatPoint(), CPoint(100, 120));
    CRect inner;
    book.GetFloatingFrame()->GetClientRect(&inner);
    EXPECT_EQ(inner.Size(), CSize(280, 200));
    EXPECT_EQ(::GetWindow(book.GetFloatingFrame()->m_hWnd, GW_OWNER), s_main->m_hWnd);
    // A caption double-click on the floating frame docks it again.
    CRect cap;
    book.GetFloatingFrame()->GetWindowRect(&cap);
    book.GetFloatingFrame()->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(cap.left + 20, cap.top + 5));
    EXPECT_FALSE(book.IsFloating());
    EXPECT_EQ(::GetParent(book.m_hWnd), s_main->m_hWnd);
    EXPECT_EQ(book.GetDockedAlign(), CBRS_ALIGN_LEFT);
    // A gripper double-click floats it where it stands.
    book.GetWindowRect(&bar);
    EXPECT_EQ(book.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(bar.left + 20, bar.top + 3)), HTCAPTION);
    book.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(bar.left + 20, bar.top + 3));
    EXPECT_TRUE(book.IsFloating());
    EXPECT_EQ(book.GetFloatPoint(), bar.TopLeft());
    s_main->DockControlBar(&book, CBRS_ALIGN_RIGHT);
    EXPECT_FALSE(book.IsFloating());
    EXPECT_EQ(book.GetDockedAlign(), CBRS_ALIGN_RIGHT);
    book.DestroyWindow();
    s_main->RecalcLayout();
}

TEST_F(AppTest, ModalStateDisablesFrameAndOwnedPopups)
{
    CMiniFrameWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP | WS_CAPTION | MFS_MOVEFRAME, CRect(0, 0, 100, 100), s_main));
    panel.ShowWindow(SW_SHOWNA);
    CMiniFrameWnd hiddenDisabled;
    ASSERT_TRUE(hiddenDisabled.CreateEx(0, nullptr, "x", WS_POPUP, CRect(0, 0, 50, 50), s_main));
    hiddenDisabled.ShowWindow(SW_SHOWNA);
    hiddenDisabled.EnableWindow(false);
    s_main->BeginModalState();
    EXPECT_FALSE(s_main->IsWindowEnabled());
    EXPECT_FALSE(panel.IsWindowEnabled());
    s_main->EndModalState();
    EXPECT_TRUE(s_main->IsWindowEnabled());
    EXPECT_TRUE(panel.IsWindowEnabled());
    EXPECT_FALSE(hiddenDisabled.IsWindowEnabled());   // only those it disabled come back
    // The move frame moves instead of sizing.
    CRect r;
    panel.GetWindowRect(&r);
    EXPECT_EQ(panel.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + r.Height() / 2)), HTCAPTION);
    hiddenDisabled.ShowWindow(SW_HIDE);
    panel.ShowWindow(SW_HIDE);
}

TEST_F(AppTest, ShellRegistration)
{
    theApp.RegisterShellFileTypes(true);
    char value[512] = "";
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".qvf", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Tarvelin.Document");
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tarvelin.Document\\shell\\printto\\command", value, &size), ERROR_SUCCESS);
    EXPECT_NE(std::string(value).find("/pt \"%1\" \"%2\" \"%3\" \"%4\""), std::string::npos);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tarvelin.Document\\shell\\open\\command", value, &size), ERROR_SUCCESS);
    EXPECT_NE(std::string(value).find("\"%1\""), std::string::npos);
    size = sizeof value;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Tarvelin.Document\\DefaultIcon", value, &size), ERROR_SUCCESS);
}

TEST_F(AppTest, RunCallsIdleUntilItDeclines)
{
    Pump();
    std::vector<LONG> log;
    theApp.idleLog = &log;
    theApp.rounds = 0;
    theApp.Run();
    theApp.idleLog = nullptr;
    EXPECT_EQ(log, (std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST(IdleMessages, WhichRestartTheCount)
{
    MSG m{};
    m.message = WM_PAINT;
    EXPECT_FALSE(CWinApp::IsIdleMessage(m));
    m.message = 0x0118;
    EXPECT_FALSE(CWinApp::IsIdleMessage(m));
    m.message = WM_KEYDOWN;
    EXPECT_TRUE(CWinApp::IsIdleMessage(m));
    m.message = WM_MOUSEMOVE;
    m.pt = POINT{5, 6};
    CWinApp::IsIdleMessage(m);
    EXPECT_FALSE(CWinApp::IsIdleMessage(m));   // in place
    m.pt = POINT{7, 6};
    EXPECT_TRUE(CWinApp::IsIdleMessage(m));
}

TEST_F(AppTest, DroppedFilesOpenThroughTheApp)
{
    std::string path = TempDir() + "dropped.qvf";
    {
        TestDoc* doc = NewDoc();
        ASSERT_NE(doc, nullptr);
        doc->content = "dropped";
        ASSERT_TRUE(doc->DoSave(path.c_str()));
        doc->OnCloseDocument();
        Pump();
    }
    // A DROPFILES block: the header, then the names, double-terminated.
    size_t size = sizeof(DROPFILES) + path.size() + 2;
    HGLOBAL mem = GlobalAlloc(GHND, size);
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), path.c_str(), path.size());
    GlobalUnlock(mem);
    s_main->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(mem));
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_EQ(static_cast<TestDoc*>(Docs().front())->content, CString("dropped"));
}

TEST(Profile, WrongTypeReadsAsDefault)
{
    theApp.SetRegistryKey("FwTest");
    ASSERT_TRUE(theApp.WriteProfileInt("Status", "unit", 3));
    EXPECT_EQ(theApp.GetProfileInt("Status", "unit", 9), 3u);
    ASSERT_TRUE(theApp.WriteProfileString("Status", "text", "フォルダ"));
    EXPECT_EQ(theApp.GetProfileString("Status", "text", "x"), CString("フォルダ"));
    EXPECT_EQ(theApp.GetProfileInt("Status", "text", 16), 16u);
    EXPECT_EQ(theApp.GetProfileString("Status", "unit", "dflt"), CString("dflt"));
    EXPECT_EQ(theApp.GetProfileInt("Status", "missing", -1), UINT(-1));
    const BYTE raw[] = {1, 2, 3};
    ASSERT_TRUE(theApp.WriteProfileBinary("Status", "raw", raw, 3));
    std::vector<BYTE> back;
    EXPECT_TRUE(theApp.GetProfileBinary("Status", "raw", back));
    EXPECT_EQ(back, std::vector<BYTE>(raw, raw + 3));
    EXPECT_EQ(theApp.GetProfileInt("Status", "raw", 5), 5u);
}

TEST(CommandLine, Parsing)
{
    struct Case {
        std::vector<std::pair<const char*, bool>> params;
        int command;
        const char* file;
        bool splash;
    };
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, "", true},
        {{{"a.qvf", false}}, CCommandLineInfo::FileOpen, "a.qvf", true},
        {{{"a.qvf", false}, {"b.qvf", false}}, CCommandLineInfo::FileOpen, "a.qvf", true},
        {{{"P", true}, {"a.qvf", false}}, CCommandLineInfo::FilePrint, "a.qvf", true},
        {{{"pt", true}, {"a.qvf", false}, {"prn", false}, {"drv", false}, {"port", false}},
         CCommandLineInfo::FilePrintTo, "a.qvf", true},
        {{{"dde", true}}, CCommandLineInfo::FileDDE, "", true},
        {{{"embedding", true}}, CCommandLineInfo::FileNothing, "", false},
        {{{"Automation", true}}, CCommandLineInfo::FileNothing, "", false},
        {{{"nologo", true}}, CCommandLineInfo::FileNew, "", false},
        {{{"unknown", true}, {"x.qvf", false}}, CCommandLineInfo::FileOpen, "x.qvf", true},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        SCOPED_TRACE(c.file);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, CString(c.file));
        EXPECT_EQ(info.m_bShowSplash, c.splash);
        if (c.command == CCommandLineInfo::FilePrintTo) {
            EXPECT_EQ(info.m_strPrinterName, CString("prn"));
            EXPECT_EQ(info.m_strDriverName, CString("drv"));
            EXPECT_EQ(info.m_strPortName, CString("port"));
        }
    }
}

// The program's parser skips the end-of-line step, so "new" stays.
TEST(CommandLine, SkippingTheLastStepKeepsNew)
{
    struct Skipping : CCommandLineInfo {
        void ParseParam(const char* p, bool flag, bool) override
        {
            if (flag)
                ParseParamFlag(p);
            else
                ParseParamNotFlag(p);
        }
    } info;
    info.ParseParam("a.qvf", false, true);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_EQ(info.m_strFileName, CString("a.qvf"));
}
