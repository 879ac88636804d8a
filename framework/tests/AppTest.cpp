// The application side: command line, profile and recent files, idle,
// documents through a template into MDI children, command routing and
// update-UI, bars, atomic saving.
#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/Doc.h"
#include "framework/Frame.h"

#include "framework/tests/TestFiles.h"
#include "framework/tests/TestFrames.h"
#include "framework/tests/TestIds.h"
#include "framework/tests/TestMain.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include <string>
#include <vector>

namespace app_test {

// Each command handler appends the name of its level here, so a test can read who answered and in
// what order. Tests clear it just before sending a command, and TearDown clears it again so
// nothing carries over.
std::vector<std::string> g_route;
std::vector<std::string> g_order;   // creation steps, when a test listens
// Documents are created in nearly every test, so steps are kept only while this is set.
// CreationOrderForNewAndOpen clears g_order, turns this on around one creation and turns it off
// before it closes the document.
bool g_logOrder = false;

// Called from the document, view and child frame overrides, so steps taken in different classes
// land in one list in the order they really ran.
void Step(const std::string& what)
{
    if (g_logOrder)
        g_order.push_back(what);
}

// The application under test, with probes that tests switch on by pointing idleLog, keyLog,
// timerWnd or markWatch at something. While those are null it behaves as CWinApp. The logs belong
// to the test's stack frame, so each pointer has to go back to null before the test returns.
class TestApp : public CWinApp {
    FW_MESSAGE_MAP(TestApp, CWinApp);

public:
    void OnAppCmd() { g_route.push_back("app"); }
    void OnAllLevels() { g_route.push_back("app"); }
    // Two independent probes run before the base class sees the message. In the timer condition
    // ++timers comes last, so a tick is counted only when it is for timerWnd and a full round of
    // idle passes is over. The comparison with 3 posts the quit once, and the tick itself still
    // goes on to the base.
    bool PreTranslateMessage(MSG* msg) override
    {
        // The timers are counted once a round of idle passes has ended, so
        // that a loaded machine's late passes still make a whole round.
        if (timerWnd && msg->message == WM_TIMER && msg->hwnd == timerWnd && idleRoundEnded && ++timers == 3)
            PostQuitMessage(0);
        // The number logged is the count of documents open before the key has had any effect. If
        // the key is Ctrl+N, a 0 here shows that the application saw it before File New ran.
        if (keyLog && msg->message == WM_KEYDOWN) {
            keyLog->push_back(int(GetOpenDocumentCount()));
            // Returning true tells the caller the message is used up. Pump then neither translates
            // nor dispatches it, and the base class gets no chance to match it against an
            // accelerator.
            if (swallowKeys)
                return true;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
    std::vector<int>* keyLog = nullptr;   // open documents when the app saw a key
    bool swallowKeys = false;
    // With idleLog set, the base is not called at all, so a logged run measures only how the loop
    // in Run numbers and repeats its passes. Returning true asks for another pass with the next
    // count and returning false ends the round, so one round here is the four passes 0, 1, 2, 3.
    bool OnIdle(LONG count) override
    {
        if (!idleLog)
            return CWinApp::OnIdle(count);
        // The mark is sampled at the start of a pass, one entry for each. An answer given after
        // pass 3 of one round therefore first shows up at pass 0 of the next, at an index that is
        // a multiple of 4.
        if (markWatch)
            markSeen.push_back(::GetPropA(markWatch, fw::kQueueMarkProp) != nullptr);
        // In this mode idle never quits the loop; PreTranslateMessage does that at the third
        // counted tick. The flag latches at pass 3 and stays set through later rounds until the
        // test resets it.
        if (timerWnd) {
            idleLog->push_back(count);
            idleRoundEnded = idleRoundEnded || count >= 3;
            return count < 3;
        }
        idleLog->push_back(count);
        // Reaching pass 3 for the first time makes rounds 1 and posts a plain thread message,
        // which wakes the loop and starts the count again at 0. Reaching it a second time posts
        // the quit, so Run returns after exactly two rounds.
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
    // This is never reset by the class itself, so a test has to set it to 0 before Run. A leftover
    // 1 would make the first round quit straight away.
    int rounds = 0;
    // With markWatch, whether its mark was answered at each idle pass.
    HWND markWatch = nullptr;
    // One entry for each logged pass, in step with idleLog while markWatch is set. A test clears
    // it before Run, since indexes into it are read as pass numbers.
    std::vector<bool> markSeen;
    // With timerWnd, idle passes stop at 3 and the loop ends at the third
    // timer message to timerWnd after the first round of passes.
    HWND timerWnd = nullptr;
    int timers = 0;
    bool idleRoundEnded = false;
};

// The application handles ID_TEST_ALLLEVELS as well as its own command. That makes it the last one
// to answer once view, document, child frame and main frame have all left the id out of their
// maps.
FW_MESSAGES(TestApp)
{
    return {
        fw::command(ID_TEST_APPCMD, &TestApp::OnAppCmd),
        fw::command(ID_TEST_ALLLEVELS, &TestApp::OnAllLevels),
    };
}

// The single application object for the whole program, used by the AppTest fixture and also by the
// plain Profile tests. Its state, such as the profile key and the recent file list, lives on from
// one test to the next.
TestApp theApp;

// A document with one string and one number as its content. Its failure switches and counters are
// static because the framework creates the objects, and a test of a failed creation never gets a
// pointer to one. The counters keep running across tests, so tests compare against a value read
// beforehand.
class TestDoc : public CDocument {
    FW_MESSAGE_MAP(TestDoc, CDocument);

public:
    ~TestDoc() override { ++destroyed; }
    bool OnOpenDocument(const char* path) override
    {
        Step("open");
        return CDocument::OnOpenDocument(path);
    }
    // Storing and loading have to use the same order and widths: the string first, then a 32-bit
    // integer. The loading side goes through a local int32_t to match what was written.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << content << int32_t(number);
            // The throw comes after both values have gone into the archive. The failure thus hits
            // a save that is already under way, which is the case where a half-written file could
            // replace a good one.
            if (failStore)
                throw CArchiveException(CArchiveException::genericException);
        } else {
            int32_t n = 0;
            ar >> content >> n;
            number = n;
        }
    }
    // Replaces the base report, so a failed save or load adds to a counter and no message box has
    // to be answered. The conditional yields the counter itself, so the increment acts on
    // saveReports or loadReports directly.
    void ReportSaveLoadException(const char*, std::exception_ptr, bool saving) override
    {
        ++(saving ? saveReports : loadReports);
    }
    // The step is logged even when creation is made to fail. Returning false before the base call
    // stands for a document that refuses to start, and FailedNewDocumentLeavesNothing checks what
    // is left afterwards.
    bool OnNewDocument() override
    {
        Step("new");
        if (failNew)
            return false;
        return CDocument::OnNewDocument();
    }
    void OnDocCmd() { g_route.push_back("doc"); }
    // The document also handles the view's command. CommandsFollowTheRoute expects just "view" for
    // that id, so an entry from here would show that the document was asked first or that the
    // route did not stop at the view.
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
    // The text logged depends on whether the view already has its document during WM_CREATE. The
    // creation-order test expects "view+doc", so code in a view's OnCreate may call GetDocument
    // and get a real one.
    int OnCreate(LPCREATESTRUCTA cs)
    {
        int r = CView::OnCreate(cs);
        Step(GetDocument() ? "view+doc" : "view");
        return r;
    }
    void OnInitialUpdate() override
    {
        // Records whether the parent frame is already on screen at the first update. The expected
        // entry is the plain "initial": the frame is shown only afterwards, so the user does not
        // see a view that has not been set up.
        Step(GetParentFrame() && GetParentFrame()->IsWindowVisible() ? "initial(shown)" : "initial");
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnViewCmd() { g_route.push_back("view"); }
    // Gives the menu item a check mark that nothing else sets, so MF_CHECKED on it proves that the
    // update handler ran through the route.
    void OnUpdateViewCmd(CCmdUI* ui) { ui->SetCheck(1); }
    int initialUpdates = 0;
};

FW_MESSAGES(TestView)
{
    return {
        fw::on<WM_CREATE>(&TestView::OnCreate),
        fw::command(ID_TEST_VIEWCMD, &TestView::OnViewCmd),
        fw::update(ID_TEST_VIEWCMD, &TestView::OnUpdateViewCmd),
    };
}

class TestChild : public CMDIChildWnd {
    FW_MESSAGE_MAP(TestChild, CMDIChildWnd);

public:
    // The step is logged before the base call, so "frame" comes ahead of the view's entry even if
    // the view is created inside that call. Returning -1 from WM_CREATE makes window creation
    // fail, which is how a failure of the base or of the rulers is passed on.
    int OnCreate(LPCREATESTRUCTA cs)
    {
        Step("frame");
        if (CMDIChildWnd::OnCreate(cs) == -1)
            return -1;
        return CreateTestRulers(this, rulerH, ruler) ? 0 : -1;
    }
    void OnChildCmd() { g_route.push_back("child"); }
    // Logs the command and then lets the base route it as usual. ID_TEST_OVERRIDE is in none of
    // these message maps, so it travels the whole route and both frames get to log it. The test on
    // the code keeps update and probe calls for the same id out of the log.
    bool OnCmdMsg(UINT id, int code, void* extra) override
    {
        if (id == ID_TEST_OVERRIDE && code == fw::CN_COMMAND)
            g_route.push_back("child-override");
        return CMDIChildWnd::OnCmdMsg(id, code, extra);
    }
    // The view under a context-help click answers nothing; its frame does.
    LRESULT OnHelpHitTest(WPARAM, LPARAM) { return 0x20000 + IDR_DOCTYPE; }
    // The horizontal ruler lies along the top and is toggled by command 114; the vertical one
    // below lies along the left and is toggled by 112. Both start hidden, as the layout test
    // relies on.
    CToolBar rulerH;
    CToolBar ruler;
};

FW_MESSAGES(TestChild)
{
    return {
        fw::on<WM_CREATE>(&TestChild::OnCreate),
        fw::command(ID_TEST_CHILDCMD, &TestChild::OnChildCmd),
        fw::raw(fw::WM_HELPHITTEST, &TestChild::OnHelpHitTest),
    };
}

// The main frame shared by the AppTest tests. It owns a status bar and a dialog bar as members, so
// both live exactly as long as the frame object does.
class TestMain : public TitleMainFrame {
    FW_MESSAGE_MAP(TestMain, TitleMainFrame);

public:
    int OnCreate(LPCREATESTRUCTA cs)
    {
        // The base has to succeed before the bars are made, since they are created as parts of
        // this frame. Either failure returns -1 and so stops the frame from being created.
        if (CMDIFrameWnd::OnCreate(cs) == -1)
            return -1;
        return CreateTestBars(this, status, &bar) ? 0 : -1;
    }
    void OnMainCmd() { g_route.push_back("main"); }
    // The counterpart of the override in TestChild. Comparing the order of the two entries shows
    // at which frame routing began: the main frame logs first when the command was sent to it, and
    // second when it was sent to the child.
    bool OnCmdMsg(UINT id, int code, void* extra) override
    {
        if (id == ID_TEST_OVERRIDE && code == fw::CN_COMMAND)
            g_route.push_back("main-override");
        return CMDIFrameWnd::OnCmdMsg(id, code, extra);
    }
    // A fixed text that appears in pane 1 only if idle updating has reached this handler.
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

// One id handled at every level of the route. Levels below `Removed` (the
// view is 0, then document, child frame and main frame) leave it out of
// their maps, so each removal should expose the next level.
#define LEVEL_MAP(Class, Base, level, name)                                                              \
public:                                                                                                  \
    static const fw::MessageMap* StaticMessageMap()                                                      \
    {                                                                                                    \
        static const fw::MessageMap map{&Base::StaticMessageMap,                                         \
                                        Removed > (level) ? std::vector<fw::MapEntry>{}                  \
                                                          : std::vector<fw::MapEntry>{                   \
                                                                fw::command(ID_TEST_ALLLEVELS, &Class::OnAll)}}; \
        return &map;                                                                                     \
    }                                                                                                    \
    const fw::MessageMap* GetMessageMap() const override { return StaticMessageMap(); }                  \
    void OnAll() { g_route.push_back(name); }

// The four Level classes get an empty map when Removed is greater than their level, and a
// one-entry map otherwise. With Removed = 2, 2 > 0 and 2 > 1 empty the view and the document,
// while 2 > 2 is false and the child frame keeps its handler. The empty maps still link to the
// base map, so only the tested id is missing.
template <int Removed>
class LevelView : public CView {
    LEVEL_MAP(LevelView, CView, 0, "view")
};
template <int Removed>
class LevelDoc : public CDocument {
    LEVEL_MAP(LevelDoc, CDocument, 1, "doc")
};
template <int Removed>
class LevelChild : public CMDIChildWnd {
    LEVEL_MAP(LevelChild, CMDIChildWnd, 2, "child")
};
template <int Removed>
class LevelMain : public CMDIFrameWnd {
    LEVEL_MAP(LevelMain, CMDIFrameWnd, 3, "main")
};
#undef LEVEL_MAP

// Empties the thread's queue without blocking. Messages pass through the application's
// PreTranslateMessage first, so accelerators, F1 and the key log work as in the real loop. It
// never calls OnIdle, so tests that depend on idle work call that themselves.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Quit messages are swallowed here. One left over from closing a window would otherwise
        // end the next test's Run before it had done anything.
        if (msg.message == WM_QUIT)
            continue;
        if (!theApp.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Returns a folder path that ends in a backslash, so callers append a file name directly. The
// result of CreateDirectoryA is ignored because the folder usually exists from an earlier call.
std::string TempDir()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string d = std::string(dir) + "fwtest\\";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
}

// Counts plain files only and returns 0 for a folder that cannot be listed. The pattern is formed
// by appending "*", so dir must end in a backslash. Save tests compare the count before and after
// to find a temporary file left behind.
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

// Longer titles are cut to 255 bytes, and a window without a title gives an empty string because
// the buffer starts out empty.
CString Caption(HWND h)
{
    char buf[256] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// The popup of the test menu, found by content (a maximised child puts its
// system menu first).
HMENU TestPopup(HWND frame)
{
    HMENU bar = GetMenu(frame);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        HMENU sub = GetSubMenu(bar, i);
        // GetMenuState answers -1 for an id that is not in the menu, so the popup holding the
        // application's command is the one wanted. The result is null if no popup has it, which
        // callers check before use.
        if (sub && GetMenuState(sub, ID_TEST_APPCMD, MF_BYCOMMAND) != UINT(-1))
            return sub;
    }
    return nullptr;
}

// One main frame serves all tests of this fixture, because creating it is part of starting the
// application. Each test must therefore leave bars, menus and frame size as it found them;
// TearDown takes care only of the documents, the route log and pending messages.
class AppTest : public FwTest {
protected:
    static void SetUpTestSuite()
    {
        // The key has to be set before the settings are loaded, because it decides where the
        // profile is read from. The 4 is the length of the recent file list, which the recent file
        // tests count on.
        theApp.SetRegistryKey("FwTest");
        theApp.LoadStdProfileSettings(4);
        // The extra parentheses keep the commas between the template arguments from being read as
        // separate macro arguments.
        ASSERT_TRUE((StartMainFrame<TestDoc, TestChild, TestView>(theApp, s_main)));
        Pump();
    }
    static void TearDownTestSuite()
    {
        // Closing by WM_CLOSE takes the ordinary exit path. The check covers a suite whose main
        // frame was never created.
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->SendMessage(WM_CLOSE);
        Pump();
    }
    void TearDown() override
    {
        // Flags are cleared first because some tests, such as the cancelled exit, end with a
        // modified document, and nothing here is scripted to answer a save question. The loop runs
        // over a copy, so it does not depend on the live list staying the same.
        for (CDocument* d : std::vector<CDocument*>(Docs()))
            d->SetModifiedFlag(false);
        theApp.CloseAllDocuments(false);
        g_route.clear();
        Pump();
        FwTest::TearDown();
    }
    // Returns the template's own list, not a snapshot: it changes as documents open and close.
    // Copy it before doing anything that might close a document while looping.
    static const std::vector<CDocument*>& Docs() { return theApp.GetTemplates().front()->GetDocuments(); }
    // Goes through File New as the menu would, then pumps so that posted work is finished before
    // the test looks. The newest document is at the back of the list. The cast holds because the
    // only template registered for the application here creates TestDoc objects.
    static TestDoc* NewDoc()
    {
        theApp.OnFileNew();
        Pump();
        return Docs().empty() ? nullptr : static_cast<TestDoc*>(Docs().back());
    }
    static TestMain* s_main;
};
TestMain* AppTest::s_main = nullptr;

TEST_F(AppTest, MainCaptionIsExactlyTheTitle)
{
    EXPECT_EQ(Caption(s_main->m_hWnd), CString("Tarvelin"));
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    // The caption is checked again after an update with a child open, since that is when a frame
    // could add the active document's name to its title.
    s_main->OnIdleUpdateCmdUI();
    EXPECT_EQ(Caption(s_main->m_hWnd), CString("Tarvelin"));
}

TEST_F(AppTest, FileNewOpensATitledChild)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    auto* view = static_cast<TestView*>(doc->GetViews().front());
    // The count must be exactly one: zero would leave the view uninitialised, and two would mean
    // that frame creation and template both sent the first update.
    EXPECT_EQ(view->initialUpdates, 1);
    CMDIChildWnd* child = s_main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->GetDlgCtrlID(), 0xE900);
    CString title = doc->GetTitle();
    // The five characters take two bytes each in the CP932 code page, so the first 10 bytes are
    // the whole name. Anything that follows, such as a number telling new documents apart, is not
    // compared.
    EXPECT_EQ(title.Left(10), CString("名称未設定"));
    EXPECT_EQ(Caption(child->m_hWnd), title);
}

TEST_F(AppTest, FailedNewDocumentLeavesNothing)
{
    int before = TestDoc::destroyed;
    // The switch is static and would break every later test if left on, so it is set for just this
    // one call and cleared before messages are pumped.
    TestDoc::failNew = true;
    theApp.OnFileNew();
    TestDoc::failNew = false;
    Pump();
    EXPECT_TRUE(Docs().empty());
    // Exactly one more destructor call shows that the refused document was created and then
    // deleted, neither leaked nor deleted twice. The next check shows that its child frame is gone
    // as well.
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
        // A size of exactly 1 says two things at once: the command found a handler, and the route
        // stopped there and did not offer it to the levels behind.
        ASSERT_EQ(g_route.size(), 1u) << c.target;
        EXPECT_EQ(g_route[0], c.target);
    }
    g_route.clear();
    s_main->SendMessage(WM_COMMAND, ID_TEST_NOHANDLER);
    EXPECT_TRUE(g_route.empty());
}

TEST_F(AppTest, FrameOverridesSeeRoutedCommandsOnce)
{
    ASSERT_NE(NewDoc(), nullptr);
    CView* view = s_main->GetActiveView();
    ASSERT_NE(view, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child, s_main);
    g_route.clear();
    s_main->SendMessage(WM_COMMAND, ID_TEST_OVERRIDE);
    // The command starts at the main frame, goes down to the active child and finds no handler.
    // The list holds each name once, so neither frame is asked a second time on the way back.
    EXPECT_EQ(g_route, (std::vector<std::string>{"main-override", "child-override"}));
    // From the view's own frame, as a view's control or accelerator sends it.
    g_route.clear();
    child->SendMessage(WM_COMMAND, ID_TEST_OVERRIDE);
    EXPECT_EQ(g_route, (std::vector<std::string>{"child-override", "main-override"}));
    // The ordinary route is unchanged.
    g_route.clear();
    child->SendMessage(WM_COMMAND, ID_TEST_MAINCMD);
    EXPECT_EQ(g_route, (std::vector<std::string>{"main"}));
}

TEST_F(AppTest, F1AndContextHelpReachTheApplication)
{
    ASSERT_NE(NewDoc(), nullptr);
    CView* view = s_main->GetActiveView();
    ASSERT_NE(view, nullptr);
    // Collects the data of the help calls recorded since the last Reset and checks on the way that
    // each used HELP_CONTEXT. An empty result means that no help was asked for.
    auto helpData = [] {
        std::vector<DWORD_PTR> data;
        for (const fw::test::HelpCall& c : fw::test::HelpCalls()) {
            EXPECT_EQ(c.command, UINT(HELP_CONTEXT));
            data.push_back(c.data);
        }
        return data;
    };
    // F1 with no menu item selected: the frame's own help id.
    PostMessageA(view->m_hWnd, WM_KEYDOWN, VK_F1, 0);
    Pump();
    // Help numbers are an id plus a base. Here the base 0x10000 is used for frame and command ids,
    // while the later answer of the child frame to the hit test has 0x20000.
    EXPECT_EQ(helpData(), (std::vector<DWORD_PTR>{0x10000 + IDR_MAINFRAME}));
    // With a menu item selected: that command.
    fw::test::Reset();
    s_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_VIEWCMD, MF_STRING),
                        reinterpret_cast<LPARAM>(GetMenu(s_main->m_hWnd)));
    PostMessageA(view->m_hWnd, WM_KEYDOWN, VK_F1, 0);
    Pump();
    // Flags of 0xFFFF with a null menu are how Windows reports that a menu has closed. This puts
    // the selection back, so the next F1 is not taken for help on the view command.
    s_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(helpData(), (std::vector<DWORD_PTR>{0x10000 + ID_TEST_VIEWCMD}));
    // Shift+F1, then a click on the view: the view answers nothing, its frame answers.
    fw::test::Reset();
    CRect client;
    view->GetClientRect(&client);
    CPoint at = client.CenterPoint();
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE shifted[256];
    memcpy(shifted, keys, sizeof keys);
    // The high bit of an entry means that the key is down. Posted messages do not change the key
    // table, so Shift has to be set by hand, and it must stay set until Pump has handled F1. Only
    // then is the saved table put back.
    shifted[VK_SHIFT] = 0x80;
    SetKeyboardState(shifted);
    PostMessageA(view->m_hWnd, WM_KEYDOWN, VK_F1, 0);
    // The click is queued behind F1 before any message is handled. When the help mode begins it
    // finds the click waiting, so the test does not hang on real mouse input.
    PostMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    Pump();
    SetKeyboardState(keys);
    EXPECT_EQ(helpData(), (std::vector<DWORD_PTR>{0x20000 + IDR_DOCTYPE}));
    // The context-help command, left with Esc: no help.
    fw::test::Reset();
    PostMessageA(view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    // Escape is already in the queue when the command is sent, so the help mode ends at once and
    // SendMessage can return. The click queued behind it must be left alone and not used as a help
    // target.
    s_main->SendMessage(WM_COMMAND, fw::ID_CONTEXT_HELP);
    EXPECT_TRUE(helpData().empty());
    Pump();   // the click after Esc is an ordinary click
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(AppTest, IdleTextShowsFromTheStart)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "idle"));
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 2));
    char shown[64] = "";
    // The text is read from the control itself, without any message pumping or idle pass before
    // it. It must therefore have been set when the indicators were.
    status.SendMessage(SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "レディ");
    frame->DestroyWindow();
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
    // Item states are brought up to date when the popup is about to open, so the test sends that
    // message itself and then reads the flags. Without it the flags would be those of the last
    // opening.
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_TRUE(GetMenuState(test, ID_TEST_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(test, ID_TEST_APPCMD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(test, ID_TEST_DOCCMD, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(test, ID_TEST_VIEWCMD, MF_BYCOMMAND) & MF_CHECKED);
    // The status bar's id checks while the bar shows.
    EXPECT_TRUE(GetMenuState(test, fw::ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    // A disabled command does nothing when it arrives by accelerator.
    g_route.clear();
    // The 1 in the high word marks the command as coming from an accelerator, which can arrive
    // without the menu having been opened or greyed first.
    s_main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_NOHANDLER, 1));
    EXPECT_TRUE(g_route.empty());
}

TEST_F(AppTest, WithoutAChildOnlyFrameAndAppCommandsStayEnabled)
{
    ASSERT_TRUE(Docs().empty());
    HMENU test = TestPopup(s_main->m_hWnd);
    ASSERT_NE(test, nullptr);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    // With no child open, the route has no view, document or child frame, so their commands have
    // no handler and go grey just like the one that never has any.
    for (UINT id : {ID_TEST_VIEWCMD, ID_TEST_DOCCMD, ID_TEST_CHILDCMD, ID_TEST_NOHANDLER}) {
        EXPECT_TRUE(GetMenuState(test, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    }
    for (UINT id : {ID_TEST_MAINCMD, ID_TEST_APPCMD}) {
        EXPECT_FALSE(GetMenuState(test, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    }
}

TEST_F(AppTest, ItemsAppendedAtRunTimeGrey)
{
    ASSERT_NE(NewDoc(), nullptr);
    HMENU test = TestPopup(s_main->m_hWnd);
    ASSERT_NE(test, nullptr);
    // This id is in no map of the test classes. The item is added after the frame was loaded, so
    // it is greyed only if the update walks the menu as it is now. It is deleted at the end
    // because the menu belongs to the shared frame.
    const UINT added = 33100;
    ASSERT_TRUE(AppendMenuA(test, MF_STRING, added, "追加"));
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_TRUE(GetMenuState(test, added, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(test, ID_TEST_VIEWCMD, MF_BYCOMMAND) & MF_GRAYED);
    DeleteMenu(test, added, MF_BYCOMMAND);
}

TEST_F(AppTest, SaveQuestionYesNoCancel)
{
    std::string path = TempDir() + "question.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->content = "first";
    // Saving once first gives the document a path. The question can then name the file, and the
    // Yes case can save to it without asking for a name.
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    struct Case { int answer; bool goOn; bool modifiedAfter; };
    // Cancel stops the caller and keeps the document modified; No lets the caller go on, still
    // modified; Yes saves, clears the flag and goes on. The flag is set again at the start of
    // every round, since a round may have cleared it.
    const Case cases[] = {{IDCANCEL, false, true}, {IDNO, true, true}, {IDYES, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        doc->SetModifiedFlag();
        fw::test::Reset();
        fw::test::ScriptAnswers({c.answer});
        EXPECT_EQ(doc->SaveModified(), c.goOn);
        ASSERT_EQ(fw::test::Boxes().size(), 1u);
        // The mask strips the icon and default button bits, so only the set of buttons is
        // compared.
        EXPECT_EQ(fw::test::Boxes()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
        EXPECT_NE(fw::test::Boxes()[0].text.find("question.qvf"), std::string::npos);
        EXPECT_EQ(doc->IsModified(), c.modifiedAfter);
    }
    DeleteFileA(path.c_str());
}

TEST_F(AppTest, ReopeningAnOpenPathActivatesIt)
{
    std::string path = TempDir() + "reopen.qvf";
    TestDoc* first = NewDoc();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->DoSave(path.c_str()));
    TestDoc* second = NewDoc();
    ASSERT_NE(second, nullptr);
    CFrameWnd* secondFrame = second->GetViews().front()->GetParentFrame();
    EXPECT_EQ(s_main->MDIGetActive(), secondFrame);
    // The second document is active at this point, so getting the first one back with the count
    // still 2 shows that nothing was loaded, and the check of the active child shows that its
    // window was brought forward.
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), first);
    Pump();
    EXPECT_EQ(Docs().size(), 2u);
    EXPECT_EQ(s_main->MDIGetActive(), first->GetViews().front()->GetParentFrame());
    DeleteFileA(path.c_str());
}

// The file read again beside the document that holds it: a new document of
// what is stored, made active; the first keeps its own content and flag.
TEST_F(AppTest, ANewDocumentOfAnOpenPathReadsTheStoredFile)
{
    std::string path = TempDir() + "again.qvf";
    TestDoc* first = NewDoc();
    ASSERT_NE(first, nullptr);
    first->content = "stored";
    ASSERT_TRUE(first->DoSave(path.c_str()));
    // Now the file and the memory differ: the disk holds "stored" while the open document says
    // "changed". Whichever text the second document ends up with tells where it was read from.
    first->content = "changed";
    first->SetModifiedFlag();
    // This goes to the template directly, and by a call of its own. The application's
    // OpenDocumentFile would answer the document that already has the path, as the last check of
    // this test confirms.
    auto* second = static_cast<TestDoc*>(theApp.GetTemplates().front()->OpenNewDocumentFile(path.c_str()));
    ASSERT_NE(second, nullptr);
    Pump();
    EXPECT_NE(second, first);
    EXPECT_EQ(Docs().size(), 2u);
    EXPECT_EQ(second->content, CString("stored"));
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(fw::CompareNoCase(second->GetPathName().str(), first->GetPathName().str()), 0);
    EXPECT_EQ(s_main->MDIGetActive(), second->GetViews().front()->GetParentFrame());
    EXPECT_EQ(first->content, CString("changed"));
    EXPECT_TRUE(first->IsModified());
    // The path still answers the document that held it first.
    EXPECT_EQ(theApp.OpenDocumentFile(path.c_str()), first);
    DeleteFileA(path.c_str());
}

TEST_F(AppTest, CancelAtTheSaveQuestionStopsExit)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    fw::test::ScriptAnswers({IDCANCEL});
    // The scripted Cancel is the only answer available, so exactly one question may be asked. The
    // window, the application's main window pointer, the document and its modified flag must all
    // be as they were.
    s_main->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_TRUE(::IsWindow(s_main->m_hWnd));
    EXPECT_EQ(theApp.m_pMainWnd, s_main);
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(AppTest, CreationOrderForNewAndOpen)
{
    std::string path = TempDir() + "order.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    // The document is closed so that the "open" case really loads the file. While it was open, the
    // path would just activate it and no creation steps would be logged.
    doc->OnCloseDocument();
    Pump();
    struct Case { const char* what; std::vector<std::string> order; };
    const Case cases[] = {
        {"new", {"frame", "view+doc", "new", "initial"}},
        {"open", {"frame", "view+doc", "open", "initial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_order.clear();
        g_logOrder = true;
        // The comma expression runs File New and then takes the newest document, because OnFileNew
        // itself does not give one back. Both branches end in a document pointer that may be null.
        CDocument* d = std::string(c.what) == "new" ? (theApp.OnFileNew(), Docs().empty() ? nullptr : Docs().back())
                                                    : theApp.OpenDocumentFile(path.c_str());
        g_logOrder = false;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(g_order, c.order);
        // Shown only after the initial update.
        EXPECT_TRUE(d->GetViews().front()->GetParentFrame()->IsWindowVisible());
        d->OnCloseDocument();
        Pump();
    }
    DeleteFileA(path.c_str());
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
    // Hiding the bar must hand its height to the MDI client, and showing it again must give back
    // exactly the first rectangle. This also leaves the shared frame as the next test expects it.
    EXPECT_GT(after.Height(), before.Height());
    HMENU test = TestPopup(s_main->m_hWnd);
    ASSERT_NE(test, nullptr);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_FALSE(GetMenuState(test, fw::ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    s_main->SendMessage(WM_COMMAND, fw::ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(s_main->status.IsWindowVisible());
    ::GetWindowRect(s_main->m_hWndMDIClient, &after);
    EXPECT_EQ(after, before);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_TRUE(GetMenuState(test, fw::ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(AppTest, ChildBarToggleReachesTheActiveChild)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    auto* child = static_cast<TestChild*>(s_main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    CView* view = doc->GetViews().front();
    EXPECT_FALSE(child->ruler.IsWindowVisible());
    // 112 is the id of the child's vertical ruler, yet it is sent to the main frame. The toggle
    // therefore has to travel to the active child and find the bar there.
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
    // The bar rectangle was taken while the ruler was still visible. Once it is hidden, the view
    // must start where the ruler used to start.
    EXPECT_EQ(pane.left, bar.left);
}

// The display may put the main window over a tool window it owns with no
// focus change (Wine's X driver does when it maps or exposes the window):
// the next idle puts the tool window back on top.
TEST_F(AppTest, IdlePutsAToolWindowTheMainWindowCoversBackOnTop)
{
    HWND tool = ::CreateWindowExA(0, "STATIC", "tool", WS_POPUP | WS_CAPTION, 60, 60, 120, 80, s_main->m_hWnd,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(tool);
    ::SetWindowPos(tool, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The restack is for the active program only.
    ::SetForegroundWindow(s_main->m_hWnd);
    Pump();
    ASSERT_EQ(::GetForegroundWindow(), s_main->m_hWnd);
    // That order, made with the tool window owned by nobody for a moment.
    ::SetWindowLongPtrA(tool, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(s_main->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowLongPtrA(tool, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(s_main->m_hWnd));
    // Confirms that the covered state was really produced. If the window manager had kept the tool
    // window on top, the check after OnIdle would pass without testing anything.
    ASSERT_TRUE(fw::OwnedWindowUnder(s_main->m_hWnd));
    theApp.OnIdle(0);
    EXPECT_FALSE(fw::OwnedWindowUnder(s_main->m_hWnd));
    bool above = false;
    // GW_HWNDPREV steps to the next window above in the Z order, so the loop climbs from the main
    // window until it meets the tool window or reaches the top.
    for (HWND w = ::GetWindow(s_main->m_hWnd, GW_HWNDPREV); w && !above; w = ::GetWindow(w, GW_HWNDPREV))
        above = w == tool;
    EXPECT_TRUE(above);
    ::DestroyWindow(tool);
}

// A timer on a window that is not ours (a tip's check of the pointer) does
// not restart the idle passes; one on a window of ours does. The program
// sets no timer with a callback: one is a library's, whatever window it was
// set on, and redraws only its control.
TEST_F(AppTest, ATimerRestartsIdleOnAWindowOfOursWithoutACallback)
{
    HWND foreign = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(foreign);
    // The window is created directly through Windows with no CWnd attached, and that is what makes
    // it foreign: the permanent handle map does not know it.
    ASSERT_EQ(CWnd::FromHandlePermanent(foreign), nullptr);
    const TIMERPROC callback = [](HWND, UINT, UINT_PTR, DWORD) {};
    struct Case {
        UINT message;
        HWND to;
        TIMERPROC callback;
        bool restarts;
    };
    // The key to the foreign window still restarts idle, so the rule about whose window it is
    // applies to timers and not to input. Paint does not restart it even on the main window. A
    // WM_TIMER carries its callback in lParam, which is where the loop below puts it.
    const Case cases[] = {
        {WM_TIMER, foreign, nullptr, false},  {WM_TIMER, foreign, callback, false},
        {WM_TIMER, s_main->m_hWnd, nullptr, true}, {WM_TIMER, s_main->m_hWnd, callback, false},
        {WM_TIMER, nullptr, callback, false}, {WM_KEYDOWN, foreign, nullptr, true},
        {WM_PAINT, s_main->m_hWnd, nullptr, false},
    };
    for (const Case& c : cases) {
        MSG m{};
        m.hwnd = c.to;
        m.message = c.message;
        m.lParam = LPARAM(c.callback);
        EXPECT_EQ(theApp.RestartsIdle(m), c.restarts)
            << std::hex << c.message << (c.to == foreign ? " foreign" : " ours") << " callback " << (c.callback != nullptr);
    }
    ::DestroyWindow(foreign);
}

// A tab strip of ours that tracks the pointer over its tabs checks it ten
// times a second while it rests on a tab: those timer messages leave the
// program idle.
TEST_F(AppTest, ATabStripsPointerCheckLeavesTheProgramIdle)
{
    CWnd strip;
    ASSERT_TRUE(strip.CreateEx(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | TCS_HOTTRACK, CRect(0, 0, 200, 40),
                               s_main, 0x7A1));
    // The strip is created through CWnd and so counts as a window of ours. The only thing that can
    // keep its timer from restarting idle is the callback, which is what this test singles out.
    ASSERT_NE(CWnd::FromHandlePermanent(strip.m_hWnd), nullptr);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("a");
    ::SendMessageA(strip.m_hWnd, TCM_INSERTITEMA, 0, LPARAM(&item));
    item.pszText = const_cast<char*>("b");
    ::SendMessageA(strip.m_hWnd, TCM_INSERTITEMA, 1, LPARAM(&item));
    RECT tab{};
    ASSERT_TRUE(::SendMessageA(strip.m_hWnd, TCM_GETITEMRECT, 1, LPARAM(&tab)));
    // The pointer is placed by message in the middle of the second tab, which starts hot tracking
    // without moving the real pointer.
    const POINT at{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ::SendMessageA(strip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    MSG msg{};
    bool got = false;
    const DWORD start = ::GetTickCount();
    // Looks for up to two seconds, taking only WM_TIMER for the strip out of the queue. The
    // message is not dispatched, so its lParam can be examined afterwards. The unsigned
    // subtraction stays right even if the tick counter wraps.
    while (!got && ::GetTickCount() - start < 2000) {
        got = ::PeekMessageA(&msg, strip.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE;
        if (!got)
            ::Sleep(10);
    }
    ASSERT_TRUE(got) << "the tab strip set no timer to follow the pointer";
    EXPECT_NE(msg.lParam, 0) << "its timer runs a callback of the library's";
    EXPECT_FALSE(theApp.RestartsIdle(msg));
    strip.DestroyWindow();
}

TEST_F(AppTest, IdleUpdatesPanesAndDialogBar)
{
    // Returning true at count 0 asks for a further pass; later counts decline, so the loop can go
    // to sleep.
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
    // The pane is exactly as wide as its indicator string in the status bar's own font, so that
    // font has to be selected before measuring. The DC's old font is put back before the DC goes
    // away.
    EXPECT_EQ(width, dc.GetTextExtent("  9999 x 9999  ").cx);
    dc.SelectObject(old);
    // A disabled pane shows no text but keeps it.
    s_main->status.SetPaneText(1, "abc");
    s_main->status.SetPaneStyle(1, SBPS_DISABLED);
    char shown[32] = "x";
    // Two sources are compared on purpose: the control shows an empty text while the bar object
    // still remembers "abc". That way the text can come back when the pane is enabled again.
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
    // This is the message for a closed menu. The prompt must give way to the idle text, or the
    // last command's description would stay in the pane.
    s_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(s_main->status.GetPaneText(0), CString("レディ"));
}

TEST_F(AppTest, SaveAndLoadThroughTheArchive)
{
    std::string dir = TempDir();
    std::string path = dir + "文書.qvf";
    // Removes what an earlier run may have left, so the save below has to create the file itself.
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
    // Closing is what makes the next open read from disk. Until then the path answers the open
    // document, and the content check would only compare the document with itself.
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
    // Counted after the first save, so the good file is already included. Any increase after the
    // failed save must be a temporary file.
    int files = CountFiles(dir);
    CFile f(path.c_str(), CFile::modeRead);
    uint64_t oldLength = f.GetLength();
    // Closed before the next save, so that the test's own handle cannot be what makes the save
    // fail.
    f.Close();
    doc->content = "a much longer new content that would change the file";
    doc->SetModifiedFlag();
    int reports = TestDoc::saveReports;
    TestDoc::failStore = true;
    // The new content is much longer than the old. If the save wrote straight into the target, the
    // length check at the end would notice it even though the store fails.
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
    // The frame and document of a failed load must be removed again, not left open and empty. One
    // report is expected, so the user is told once.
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
    // Both views belong to the same document. Their frames are numbered in the order the views
    // were added, and the number goes away again once only one frame is left.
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
    // After e.qvf the list is e, d, c, b, because the limit of 4 has pushed out a.qvf. B.QVF then
    // matches b.qvf without regard to case and moves to the front, giving B, e, d, c. Without the
    // case-blind match, c.qvf would have been pushed out.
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
    // Profile entry names count from 1 while the list counts from 0, so "File2" holds the entry at
    // index 1.
    EXPECT_EQ(theApp.GetProfileString("Recent File List", "File2"), theApp.RecentFiles()[1]);
    // The File menu lists them at the placeholder.
    HMENU file = GetSubMenu(GetMenu(s_main->m_hWnd), 0);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[MAX_PATH + 8] = "";
    GetMenuStringA(file, fw::ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text).substr(0, 3), "&2 ");
    EXPECT_EQ(std::string(text).substr(3), fw::AbbreviatePath(theApp.RecentFiles()[1].str()));
    // A failed open drops its entry.
    int reports = TestDoc::loadReports;
    // The files were only added by name and do not exist, so the open fails and is reported. The
    // entry then leaves the list, which shrinks from 4 to 3.
    s_main->SendMessage(WM_COMMAND, fw::ID_FILE_MRU_FILE1);
    EXPECT_EQ(TestDoc::loadReports, reports + 1);
    EXPECT_EQ(theApp.RecentFiles().size(), 3u);
}

TEST_F(AppTest, TheEmptyRecentFileItemIsGreyed)
{
    // Each failed open drops its entry, until none is left.
    for (int i = 0; i < 8 && !theApp.RecentFiles().empty(); ++i) {
        DeleteFileA(theApp.RecentFiles().front().str().c_str());
        s_main->SendMessage(WM_COMMAND, fw::ID_FILE_MRU_FILE1);
        Pump();
    }
    ASSERT_TRUE(theApp.RecentFiles().empty());
    HMENU file = GetSubMenu(GetMenu(s_main->m_hWnd), 0);
    // The popup is opened twice because the first opening may rebuild the list. The item must
    // still be there under its id, and still grey, the second time.
    for (int pass = 0; pass < 2; ++pass) {
        s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        UINT state = GetMenuState(file, fw::ID_FILE_MRU_FILE1, MF_BYCOMMAND);
        ASSERT_NE(state, UINT(-1)) << pass;
        EXPECT_TRUE(state & MF_GRAYED) << pass;
    }
}

TEST_F(AppTest, LongRecentPathsShowAbbreviatedAndOpenInFull)
{
    // Double-byte folder names, two with a 0x5C trail byte (表, ソ).
    std::string path = TempDir();
    for (const char* folder : {"長いフォルダの名前です\\", "表ソ\\"}) {
        path += folder;
        CreateDirectoryA(path.c_str(), nullptr);
    }
    path += "絵表.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    // With the document closed, the menu command at the end has to load the file by its path and
    // cannot simply activate an open document.
    theApp.CloseAllDocuments(false);
    Pump();
    ASSERT_FALSE(theApp.RecentFiles().empty());
    ASSERT_EQ(fw::CompareNoCase(theApp.RecentFiles()[0].str(), path), 0);
    HMENU file = GetSubMenu(GetMenu(s_main->m_hWnd), 0);
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[MAX_PATH + 8] = "";
    GetMenuStringA(file, fw::ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
    std::string shown(text);
    ASSERT_GT(path.size(), 40u);
    EXPECT_EQ(shown.substr(0, 3), "&1 ");
    EXPECT_NE(shown.find("\\...\\"), std::string::npos) << shown;
    // The last folder and the file name must survive whole. A search for backslashes byte by byte
    // would take the second byte of 表 or ソ for a separator and cut the name in the middle of a
    // character.
    EXPECT_EQ(shown.substr(shown.size() - std::strlen("\\表ソ\\絵表.qvf")), "\\表ソ\\絵表.qvf");
    // The 3 allows for the "&1 " in front, so the check says that the path itself became shorter.
    // The command below must still open the full path and not the text shown.
    EXPECT_LT(shown.size(), path.size() + 3);
    s_main->SendMessage(WM_COMMAND, fw::ID_FILE_MRU_FILE1);
    Pump();
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_EQ(fw::CompareNoCase(Docs()[0]->GetPathName().str(), path), 0);
    DeleteFileA(path.c_str());
}

// Keeps the title handed to the painting code before drawing it as usual, so a test can compare
// the exact bytes as well as look for pixels on screen.
class TitledBar : public CSizingControlBar {
protected:
    void DrawGripperTitle(CDC* dc, const CRect& strip, const CString& title) override
    {
        drawn.push_back(title.str());
        CSizingControlBar::DrawGripperTitle(dc, strip, title);
    }

public:
    std::vector<std::string> drawn;
};

TEST_F(AppTest, GripperClickKeepsTheBarDockedADragFloatsIt)
{
    CSizingControlBar book;
    ASSERT_TRUE(book.Create("ﾌﾞｯｸﾂｰﾙ", s_main, CSize(289, 200), true, 505, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    s_main->RecalcLayout();
    CRect bar;
    book.GetWindowRect(&bar);
    CPoint grip(bar.left + 20, bar.top + 4);
    ASSERT_EQ(book.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCAPTION);
    // Non-client messages carry screen coordinates, but WM_MOUSEMOVE and WM_LBUTTONUP carry client
    // ones. The point is taken by value, so the conversion does not alter the caller's copy.
    auto clientOf = [&](CPoint screen) {
        book.ScreenToClient(&screen);
        return MAKELPARAM(screen.x, screen.y);
    };
    // Press and release, with a move inside the drag rectangle: still docked.
    const int inside = GetSystemMetrics(SM_CXDRAG) / 2;
    book.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
    book.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, clientOf(grip + CSize(inside, 0)));
    book.SendMessage(WM_LBUTTONUP, 0, clientOf(grip + CSize(inside, 0)));
    EXPECT_FALSE(book.IsFloating());
    // The press takes the mouse to follow a possible drag. If the release did not give it back,
    // all later mouse input would keep going to the bar.
    EXPECT_EQ(GetCapture(), nullptr);
    // A drag beyond it into the middle of the frame floats the bar.
    CRect frame;
    s_main->GetWindowRect(&frame);
    CPoint middle = frame.CenterPoint();
    book.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
    book.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, clientOf(middle));
    book.SendMessage(WM_LBUTTONUP, 0, clientOf(middle));
    EXPECT_TRUE(book.IsFloating());
    // The bar is a local object attached to the shared frame, so its window is destroyed and the
    // layout redone before it goes out of scope. Otherwise the frame would keep space for a bar
    // that is gone.
    book.DestroyWindow();
    s_main->RecalcLayout();
}

TEST_F(AppTest, DockedGripperShowsTheTitleAndAClosingButton)
{
    TitledBar book;
    ASSERT_TRUE(book.Create("ﾌﾞｯｸﾂｰﾙ", s_main, CSize(289, 200), true, 505, WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    s_main->RecalcLayout();
    book.drawn.clear();
    // A wParam of 1 asks for the whole non-client area to be painted. The list was cleared just
    // before, so its last entry comes from this painting and not from the creation.
    book.SendMessage(WM_NCPAINT, 1);
    ASSERT_FALSE(book.drawn.empty());
    EXPECT_EQ(book.drawn.back(), std::string("\xCC\xDE\xAF\xB8\xC2\xB0\xD9"));   // ﾌﾞｯｸﾂｰﾙ in CP932
    // The text is on the strip: some pixel left of the button has the text colour.
    CRect bar;
    book.GetWindowRect(&bar);
    {
        CWindowDC dc(&book);
        int textPixels = 0;
        // Covers the top 16 rows from x = 4 to 79, well left of the close button. Each comparison
        // adds 0 or 1, and asking for more than 10 matches keeps a stray pixel from passing as
        // text.
        for (int y = 0; y < 16; ++y)
            for (int x = 4; x < 80; ++x)
                textPixels += dc.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT);
        EXPECT_GT(textPixels, 10);
    }
    // The close button hides the bar; its menu item is no longer checked.
    HMENU test = TestPopup(s_main->m_hWnd);
    ASSERT_NE(test, nullptr);
    AppendMenuA(test, MF_STRING, 505, "book");
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_TRUE(GetMenuState(test, 505, MF_BYCOMMAND) & MF_CHECKED);
    // The point lies 8 pixels in from the right edge and 8 down from the top, inside the close
    // button. The hit test after it confirms that before the press is sent.
    CPoint close(bar.right - 2 - 6, bar.top + 8);
    ASSERT_EQ(book.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
    book.SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(close.x, close.y));
    EXPECT_FALSE(book.IsWindowVisible());
    s_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
    EXPECT_FALSE(GetMenuState(test, 505, MF_BYCOMMAND) & MF_CHECKED);
    DeleteMenu(test, 505, MF_BYCOMMAND);
    book.DestroyWindow();
    s_main->RecalcLayout();
}

TEST_F(AppTest, SizingBarDocksLeftOrRightAndFloats)
{
    CSizingControlBar book;
    ASSERT_TRUE(book.Create("ﾌﾞｯｸﾂｰﾙ", s_main, CSize(289, 200), true, 505, WS_CHILD | CBRS_RIGHT));
    // The three sizes are for docking along a horizontal side, along a vertical side, and
    // floating. A -1 marks the direction that is not fixed, as a docked bar's length follows the
    // frame. So the width is 289 at the side, the height 150 at top or bottom, and floating is 280
    // by 200.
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
    // The floating size is that of the client area, so the frame around it is larger by its
    // borders and caption.
    EXPECT_EQ(inner.Size(), CSize(280, 200));
    // While floating, the main window is the owner, which keeps the frame above it; after docking,
    // the main window is the parent of the bar itself.
    EXPECT_EQ(::GetWindow(book.GetFloatingFrame()->m_hWnd, GW_OWNER), s_main->m_hWnd);
    // A caption double-click on the floating frame docks it again.
    CRect cap;
    book.GetFloatingFrame()->GetWindowRect(&cap);
    book.GetFloatingFrame()->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(cap.left + 20, cap.top + 5));
    EXPECT_FALSE(book.IsFloating());
    EXPECT_EQ(::GetParent(book.m_hWnd), s_main->m_hWnd);
    // Docking by double-click has no side given, so it returns to the one used last. That is the
    // left, because the earlier attempt to dock at the top was refused and changed nothing.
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
    // This panel is disabled before the modal state begins. It is here to show that ending the
    // state does not enable everything, only what the state itself had disabled.
    hiddenDisabled.EnableWindow(false);
    s_main->BeginModalState();
    EXPECT_FALSE(s_main->IsWindowEnabled());
    EXPECT_FALSE(panel.IsWindowEnabled());
    // Nested states end with the outermost.
    s_main->BeginModalState();
    // Two begins and one end leave the frame disabled. Only the second end, which matches the
    // first begin, gives the windows back.
    s_main->EndModalState();
    EXPECT_FALSE(s_main->IsWindowEnabled());
    EXPECT_FALSE(panel.IsWindowEnabled());
    s_main->EndModalState();
    EXPECT_TRUE(s_main->IsWindowEnabled());
    EXPECT_TRUE(panel.IsWindowEnabled());
    EXPECT_FALSE(hiddenDisabled.IsWindowEnabled());   // only those it disabled come back
    // The move frame moves instead of sizing.
    CRect r;
    panel.GetWindowRect(&r);
    // The point is on the left border, halfway down, where an ordinary sizable frame would answer
    // with a sizing edge.
    EXPECT_EQ(panel.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + r.Height() / 2)), HTCAPTION);
    hiddenDisabled.ShowWindow(SW_HIDE);
    panel.ShowWindow(SW_HIDE);
}

TEST_F(AppTest, ShellRegistration)
{
    theApp.RegisterShellFileTypes(true);
    char value[512] = "";
    // The size is both input and output: each query overwrites it with the length of what it
    // found. It has to be set back before the next call, or a longer value would not fit the size
    // given.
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
    // Both the log and the round counter must be fresh before Run. The test gives the loop no
    // other way to end than the second round in OnIdle.
    theApp.rounds = 0;
    theApp.Run();
    theApp.idleLog = nullptr;
    EXPECT_EQ(log, (std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}));
}

// A mark posted to the main window is answered (its number in the window's
// property) by the outermost loop once its queue is empty and its idle
// passes are done; a nested loop that dispatches it (a dialog's, a menu's,
// a command's wait) leaves the answer to the outermost loop, after the
// nested loop has ended.
TEST_F(AppTest, AQueueMarkIsAnsweredByTheOutermostLoopOnceItsQueueIsEmpty)
{
    const HWND main = s_main->m_hWnd;
    for (const bool nested : {false, true}) {
        Pump();
        ::RemovePropA(main, fw::kQueueMarkProp);
        // The number is different for the two cases, so an answer left from the first cannot pass
        // for the answer to the second.
        const WPARAM number = nested ? 61 : 60;
        ASSERT_TRUE(::PostMessageA(main, fw::WM_QUEUEMARK, number, 0));
        if (nested) {
            // As a dialog's loop would: the mark is dispatched, not answered.
            MSG msg;
            // This loop stands in for a nested one and deliberately bypasses Pump and the
            // application's own loop. Dispatching the mark only records it, so it must still be
            // pending afterwards.
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            EXPECT_EQ(::GetPropA(main, fw::kQueueMarkProp), nullptr) << "answered inside a nested loop";
            EXPECT_TRUE(fw::QueueMarkPending());
        }
        // Idle passes stop at 3; the loop ends at the third tick of a timer.
        std::vector<LONG> log;
        theApp.idleLog = &log;
        // The timer is set on the main window with no callback, so its ticks restart idle. That
        // gives the run further rounds after the first, in which the answered mark can be seen.
        theApp.timerWnd = main;
        theApp.timers = 0;
        theApp.idleRoundEnded = false;
        theApp.markWatch = main;
        theApp.markSeen.clear();
        ::SetTimer(main, 78, 100, nullptr);
        theApp.Run();
        ::KillTimer(main, 78);
        theApp.idleLog = nullptr;
        theApp.timerWnd = nullptr;
        theApp.markWatch = nullptr;
        EXPECT_EQ(::GetPropA(main, fw::kQueueMarkProp), reinterpret_cast<HANDLE>(number)) << "nested " << nested;
        EXPECT_FALSE(fw::QueueMarkPending());
        // Not answered during the first round of idle passes; answered at the
        // end of a round (never within one), and so from then on.
        const auto& seen = theApp.markSeen;
        // Eight samples are two full rounds of four passes, the least that can show both the
        // unanswered first round and an answer after it.
        ASSERT_GE(seen.size(), 8u) << "nested " << nested;
        const auto first = std::find(seen.begin(), seen.end(), true);
        ASSERT_NE(first, seen.end()) << "nested " << nested;
        // The answer comes when a round ends and is seen at the next pass 0. That makes the first
        // true index 4 or a later multiple of 4; any other index would mean an answer given in the
        // middle of a round.
        EXPECT_GE(first - seen.begin(), 4) << "nested " << nested;
        EXPECT_EQ((first - seen.begin()) % 4, 0) << "nested " << nested;
        EXPECT_TRUE(std::all_of(first, seen.end(), [](bool b) { return b; })) << "nested " << nested;
    }
    ::RemovePropA(main, fw::kQueueMarkProp);
}

// A control's own timer (a tip's check of the pointer, ten a second) wakes
// the loop but starts no idle passes; a timer of a window of ours does.
TEST_F(AppTest, OnlyTheTimersOfOurWindowsRestartIdle)
{
    // A child of the main window made without a CWnd, as a library's control would be. Being
    // inside our window does not make it ours.
    HWND control = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, s_main->m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(control);
    for (HWND to : {control, s_main->m_hWnd}) {
        Pump();
        std::vector<LONG> log;
        theApp.idleLog = &log;
        theApp.timerWnd = to;
        theApp.timers = 0;
        theApp.idleRoundEnded = false;
        ::SetTimer(to, 77, 10, nullptr);
        theApp.Run();
        ::KillTimer(to, 77);
        theApp.idleLog = nullptr;
        theApp.timerWnd = nullptr;
        // Counts the rounds, as each one starts with pass 0. On our own window there is the first
        // round and then one for each of the first two ticks, while the third tick quits; hence at
        // least 3. On the control only the first round may appear.
        const auto passes = std::count(log.begin(), log.end(), 0);
        if (to == control)
            EXPECT_EQ(log, (std::vector<LONG>{0, 1, 2, 3}));
        else
            EXPECT_GE(passes, 3);
    }
    ::DestroyWindow(control);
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
    // The result is ignored on purpose: this call only makes the function remember the point (5,
    // 6). The same point again is then no movement, while (7, 6) is.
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
        // Closed again so that the dropped path has to be loaded, and the document found
        // afterwards is not this one.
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
    // By Windows convention the receiver of WM_DROPFILES releases the block with DragFinish, so it
    // is not freed here.
    s_main->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(mem));
    ASSERT_EQ(Docs().size(), 1u);
    EXPECT_EQ(static_cast<TestDoc*>(Docs().front())->content, CString("dropped"));
}

TEST(Profile, WrongTypeReadsAsDefault)
{
    // This test does not use the fixture, so it sets the key itself and does not rely on AppTest
    // having run first.
    theApp.SetRegistryKey("FwTest");
    ASSERT_TRUE(theApp.WriteProfileInt("Status", "unit", 3));
    EXPECT_EQ(theApp.GetProfileInt("Status", "unit", 9), 3u);
    ASSERT_TRUE(theApp.WriteProfileString("Status", "text", "フォルダ"));
    EXPECT_EQ(theApp.GetProfileString("Status", "text", "x"), CString("フォルダ"));
    // The value exists but is a string, so reading it as a number gives the caller's default of
    // 16. The reverse holds for "unit" read as a string, and a binary value read as a number does
    // the same.
    EXPECT_EQ(theApp.GetProfileInt("Status", "text", 16), 16u);
    EXPECT_EQ(theApp.GetProfileString("Status", "unit", "dflt"), CString("dflt"));
    // A default of -1 comes back as the largest unsigned value, since the function returns UINT.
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
        // Each parameter is its text and whether it was a flag, meaning it came with a switch
        // character that has already been removed.
        std::vector<std::pair<const char*, bool>> params;
        int command;
        const char* file;
        bool splash;
    };
    // The first file name wins and a second one is ignored. After "pt" the plain parameters are
    // taken in order as file, printer, driver and port. An unknown flag changes nothing, so the
    // file behind it still opens.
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
        // The third argument is true only for the last parameter, where the parser settles the
        // command. With no parameters it is never called, and the first case checks the values set
        // by the constructor.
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
    // Calls the two halves of the parsing itself and drops the third argument. The file name is
    // still stored, but turning "new" into "open" belongs to the last step, so the command stays
    // FileNew.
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

// The handler that answers ID_TEST_ALLLEVELS when the levels below `Removed`
// leave it out: a main frame, document, child frame and view of their own.
template <int Removed>
std::string HandlerWithLevelsRemoved()
{
    auto* main = new LevelMain<Removed>;
    if (!main->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW))
        return "no main frame";
    // The new frame takes the place of the application's main window while the test runs, so
    // documents and commands go to it. The old one is put back before this frame is destroyed, so
    // that its end is not taken for the end of the application.
    CWnd* previous = theApp.m_pMainWnd;
    theApp.m_pMainWnd = main;
    // The template is held here and not registered with the application, so Docs() does not list
    // its documents. It has to outlive the document, which is closed further down while the
    // template still exists.
    std::unique_ptr<CDocTemplate> tmpl(
        fw::MakeTemplate<LevelDoc<Removed>, LevelChild<Removed>, LevelView<Removed>>(IDR_DOCTYPE));
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    g_route.clear();
    bool enabled = false;
    if (doc) {
        main->SendMessage(WM_COMMAND, ID_TEST_ALLLEVELS);
        // The menu item stays enabled, whichever level answers.
        HMENU test = TestPopup(main->m_hWnd);
        if (test) {
            main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), 1);
            enabled = !(GetMenuState(test, ID_TEST_ALLLEVELS, MF_BYCOMMAND) & MF_GRAYED);
        }
    }
    // Every outcome becomes a string, so a failed comparison shows what happened: no document, the
    // number of calls if it was not one, or the name of the level that answered.
    std::string got = !doc ? "no document" : g_route.size() != 1 ? "calls: " + std::to_string(g_route.size()) : g_route[0];
    if (!enabled)
        got += " (greyed)";
    if (doc)
        doc->OnCloseDocument();
    theApp.m_pMainWnd = previous;
    main->DestroyWindow();
    Pump();
    g_route.clear();
    return got;
}

// Gives a window's rectangle in the client coordinates of another. Both corners are mapped in one
// call, which is what the count of 2 stands for, and the null source means screen coordinates.
CRect RectIn(HWND h, HWND parent)
{
    CRect r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(AppTest, EachRemovedLevelExposesTheNext)
{
    // From 0 to 4 one more level is emptied each time, so the answer moves along view, document,
    // child frame, main frame and application. An added " (greyed)" would mean that the menu
    // update disagrees with the routing.
    EXPECT_EQ(HandlerWithLevelsRemoved<0>(), "view");
    EXPECT_EQ(HandlerWithLevelsRemoved<1>(), "doc");
    EXPECT_EQ(HandlerWithLevelsRemoved<2>(), "child");
    EXPECT_EQ(HandlerWithLevelsRemoved<3>(), "main");
    EXPECT_EQ(HandlerWithLevelsRemoved<4>(), "app");
}

TEST_F(AppTest, AppSeesKeysBeforeTheAccelerators)
{
    BYTE saved[256], keys[256];
    ASSERT_TRUE(GetKeyboardState(saved));
    std::memcpy(keys, saved, sizeof keys);
    // The high bit marks Ctrl as held, because a posted N does not bring it along. The table stays
    // like this for both key presses and is restored before the results are checked.
    keys[VK_CONTROL] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    std::vector<int> log;
    theApp.keyLog = &log;
    auto ctrlN = [] {
        ::PostMessageA(s_main->m_hWnd, WM_KEYDOWN, 'N', 0x00310001);
        Pump();
    };
    theApp.swallowKeys = true;
    ctrlN();
    // The count is stored now because the second key press opens a document. The checks wait until
    // the log pointer and keyboard are back in order.
    size_t afterSwallowed = Docs().size();
    theApp.swallowKeys = false;
    ctrlN();
    theApp.keyLog = nullptr;
    SetKeyboardState(saved);
    EXPECT_EQ(afterSwallowed, 0u);   // taken by the app, the key never reached the accelerators
    EXPECT_EQ(Docs().size(), 1u);    // passed on, Ctrl+N ran File New
    // Two entries show that the application saw both presses, and both are 0 because even the
    // accepted Ctrl+N had not created its document yet at that moment.
    EXPECT_EQ(log, (std::vector<int>{0, 0}));   // each time the app came first
}

TEST_F(AppTest, FailedSavesLeaveTheOldFileIdentical)
{
    std::string dir = TempDir();
    std::string path = dir + "保存表.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->content = "old content";
    doc->number = 7;
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    // The whole content is kept, not just its length, so a change of a single byte in the old file
    // is noticed.
    const std::string old = ReadAll(path);
    ASSERT_GT(old.size(), 4u);
    const int files = CountFiles(dir);
    doc->content = "a new and much longer content than before";
    doc->number = 8;
    doc->SetModifiedFlag();
    struct Case {
        const char* what;
        std::function<bool()> save;
    };
    const Case cases[] = {
        {"target held open exclusively",
         [&] {
             // A share mode of 0 keeps everyone else, including the save, from opening or
             // replacing the file until the handle is closed.
             HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             if (held == INVALID_HANDLE_VALUE)
                 return true;   // fails the test below: the case did not hold
             bool saved = doc->DoSave(path.c_str());
             CloseHandle(held);
             return saved;
         }},
        {"error mid-write",
         [&] {
             TestDoc::failStore = true;
             bool saved = doc->DoSave(path.c_str());
             TestDoc::failStore = false;
             return saved;
         }},
        {"flush refused",
         [&] {
             // The steps named in the list are made to fail when the save reaches them. Reset
             // takes this away again, so the next case starts with working file calls.
             fw::test::RecordFileSteps({"flush"});
             bool saved = doc->DoSave(path.c_str());
             fw::test::Reset();
             return saved;
         }},
        {"rename refused",
         [&] {
             fw::test::RecordFileSteps({"rename"});
             bool saved = doc->DoSave(path.c_str());
             fw::test::Reset();
             return saved;
         }},
    };
    // The same promises are checked after every kind of failure: one report, the document still
    // modified, the old bytes unchanged, no extra file in the folder, and the document still tied
    // to its old path.
    for (const Case& c : cases) {
        int reports = TestDoc::saveReports;
        EXPECT_FALSE(c.save()) << c.what;
        EXPECT_EQ(TestDoc::saveReports, reports + 1) << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
        EXPECT_EQ(ReadAll(path), old) << c.what;
        EXPECT_EQ(CountFiles(dir), files) << c.what << ": a temporary was left behind";
        EXPECT_EQ(fw::CompareNoCase(doc->GetPathName().str(), path), 0) << c.what;
    }
    // A folder that does not exist: nothing appears and the document keeps its path.
    std::string missingDir = dir + "無い表\\";
    int reports = TestDoc::saveReports;
    EXPECT_FALSE(doc->DoSave((missingDir + "x.qvf").c_str()));
    EXPECT_EQ(TestDoc::saveReports, reports + 1);
    EXPECT_EQ(GetFileAttributesA(missingDir.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(fw::CompareNoCase(doc->GetPathName().str(), path), 0);
    // And a save that works still replaces it.
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_NE(ReadAll(path), old);
    EXPECT_FALSE(doc->IsModified());
    DeleteFileA(path.c_str());
}

TEST_F(AppTest, SaveFlushesBeforeTheRename)
{
    std::string path = TempDir() + "flush.qvf";
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    doc->content = "flushed";
    fw::test::RecordFileSteps();
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    // The order matters: the data has to be on the disk before the new file takes over the old
    // name. The other way round, a power cut could leave the name pointing at a file without its
    // content.
    EXPECT_EQ(fw::test::FileSteps(), (std::vector<std::string>{"flush", "rename"}));
    DeleteFileA(path.c_str());
}

TEST_F(AppTest, StretchPaneTakesTheRest)
{
    CStatusBar& status = s_main->status;
    // A size well inside the screen, so the window manager's absence or the
    // screen's edge cannot clip the resize below.
    CRect frame;
    s_main->GetWindowRect(&frame);
    s_main->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client, first, second;
    status.GetClientRect(&client);
    status.GetItemRect(0, &first);
    status.GetItemRect(1, &second);
    const int fixedWidth = second.Width();
    EXPECT_GT(first.Width(), fixedWidth);
    EXPECT_LE(second.right, client.right);
    // The menu prompt's pane: stretch and no borders at 16384 still leaves the others in view.
    UINT id = 0, style = 0;
    int width = 0;
    status.GetPaneInfo(0, id, style, width);
    // The 16384 is far wider than the frame. A stretch pane takes what the fixed panes leave and
    // not the width it is given, so neither pane may move.
    status.SetPaneInfo(0, id, SBPS_STRETCH | SBPS_NOBORDERS, 16384);
    CRect wide0, wide1;
    status.GetItemRect(0, &wide0);
    status.GetItemRect(1, &wide1);
    EXPECT_EQ(wide0, first);
    EXPECT_EQ(wide1, second);
    // Resized, the stretch pane alone follows.
    s_main->SetWindowPos(nullptr, 0, 0, 800, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect grownClient, grown0, grown1;
    status.GetClientRect(&grownClient);
    status.GetItemRect(0, &grown0);
    status.GetItemRect(1, &grown1);
    // The frame grows from 700 to 800 pixels, so the client gains 100. All of it must go to pane
    // 0, while pane 1 keeps its width.
    EXPECT_EQ(grownClient.Width(), client.Width() + 100);
    EXPECT_EQ(grown0.Width(), first.Width() + grownClient.Width() - client.Width());
    EXPECT_EQ(grown1.Width(), fixedWidth);
    // Size and pane settings are put back because other tests use the same frame and status bar.
    s_main->SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    status.SetPaneInfo(0, id, style, width);
}

TEST_F(AppTest, RulersTakeTwentyPixelsAndHiddenBarsNone)
{
    TestDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    auto* child = static_cast<TestChild*>(s_main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    HWND view = doc->GetViews().front()->m_hWnd;
    CRect client;
    child->GetClientRect(&client);
    EXPECT_EQ(RectIn(view, child->m_hWnd), client);   // hidden rulers take no space
    s_main->SendMessage(WM_COMMAND, 114);
    s_main->SendMessage(WM_COMMAND, 112);
    ASSERT_TRUE(child->rulerH.IsWindowVisible() && child->ruler.IsWindowVisible());
    EXPECT_EQ(RectIn(child->rulerH.m_hWnd, child->m_hWnd), CRect(0, 0, client.right, 20));
    // The top ruler is laid out first and takes the full width, so the left one starts at y = 20
    // and not at 0. The view gets the rest, from (20, 20) on.
    EXPECT_EQ(RectIn(child->ruler.m_hWnd, child->m_hWnd), CRect(0, 20, 20, client.bottom));
    EXPECT_EQ(RectIn(view, child->m_hWnd), CRect(20, 20, client.right, client.bottom));
    s_main->SendMessage(WM_COMMAND, 114);
    // With the top ruler hidden, its 20 rows go back to the view, while the left ruler still takes
    // its 20 columns.
    EXPECT_EQ(RectIn(view, child->m_hWnd), CRect(20, 0, client.right, client.bottom));
    s_main->SendMessage(WM_COMMAND, 112);
    EXPECT_EQ(RectIn(view, child->m_hWnd), client);
    // In the main frame too: with every bar hidden the MDI client fills it.
    s_main->ShowControlBar(&s_main->status, false, false);
    s_main->ShowControlBar(&s_main->bar, false, false);
    CRect mainClient;
    s_main->GetClientRect(&mainClient);
    EXPECT_EQ(RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd), mainClient);
    s_main->ShowControlBar(&s_main->status, true, false);
    s_main->ShowControlBar(&s_main->bar, true, false);
}

TEST_F(AppTest, BookBarDockedNarrowsTheClientFloatingDoesNot)
{
    CSizingControlBar book;
    ASSERT_TRUE(book.Create("ﾌﾞｯｸﾂｰﾙ", s_main, CSize(289, 200), true, 505, WS_CHILD | CBRS_RIGHT));
    book.SetSizes(CSize(-1, 150), CSize(289, -1), CSize(280, 200));
    book.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    // Taken while the bar is still hidden. Every later width is measured against it, and it must
    // be reached again once the bar floats or is gone.
    const CRect full = RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd);
    s_main->ShowControlBar(&book, true, false);
    CRect bar = RectIn(book.m_hWnd, s_main->m_hWnd);
    CRect mdi = RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd);
    EXPECT_EQ(bar.Width(), 289);
    EXPECT_EQ(mdi.right, bar.left);
    EXPECT_EQ(mdi.Width(), full.Width() - 289);
    EXPECT_EQ(mdi.Height(), full.Height());
    // The splitter is the 4 pixels of the inner edge.
    CRect screen;
    book.GetWindowRect(&screen);
    const int midY = screen.top + screen.Height() / 2;
    // On a bar docked at the right the inner edge is its left one. Offsets 0 to 3 belong to the
    // splitter, so 3 answers as a sizing edge and 4 is already client area.
    EXPECT_EQ(book.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.left + 3, midY)), HTLEFT);
    EXPECT_EQ(book.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.left + 4, midY)), HTCLIENT);
    // Dragging it 50 pixels outwards widens the bar and narrows the client by as much.
    book.SendMessage(WM_NCLBUTTONDOWN, HTLEFT, MAKELPARAM(screen.left + 1, midY));
    // The pointer goes from 1 pixel inside the edge to 50 pixels further left, so the bar grows
    // from 289 to 339. Converted to the bar's client area, x is negative, so the receiver has to
    // read the low word as a signed value.
    CPoint to(screen.left + 1 - 50, midY);
    book.ScreenToClient(&to);
    book.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    book.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    bar = RectIn(book.m_hWnd, s_main->m_hWnd);
    mdi = RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd);
    EXPECT_EQ(bar.Width(), 339);
    // The dragged width is stored as the bar's new size for side docking. That is why docking it
    // again after floating takes 339 pixels and not the 289 it was created with.
    EXPECT_EQ(book.GetVertSize().cx, 339);
    EXPECT_EQ(mdi.Width(), full.Width() - 339);
    EXPECT_EQ(mdi.right, bar.left);
    // Floating at a given point: the client gets its room back, the frame stands there at the floating size.
    s_main->FloatControlBar(&book, CPoint(140, 90));
    ASSERT_TRUE(book.IsFloating());
    EXPECT_EQ(RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd), full);
    CRect frameRect, inner;
    book.GetFloatingFrame()->GetWindowRect(&frameRect);
    book.GetFloatingFrame()->GetClientRect(&inner);
    EXPECT_EQ(frameRect.TopLeft(), CPoint(140, 90));
    // The drag changed only the docked size. The floating size is kept separately and is still the
    // 280 by 200 given to SetSizes.
    EXPECT_EQ(inner.Size(), book.GetFloatSize());
    EXPECT_EQ(inner.Size(), CSize(280, 200));
    EXPECT_TRUE(book.GetFloatingFrame()->IsWindowVisible());
    // Docked again it takes its width back.
    s_main->DockControlBar(&book, CBRS_ALIGN_RIGHT);
    EXPECT_EQ(RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd).Width(), full.Width() - 339);
    book.DestroyWindow();
    s_main->RecalcLayout();
    EXPECT_EQ(RectIn(s_main->m_hWndMDIClient, s_main->m_hWnd), full);
}

} // namespace app_test
