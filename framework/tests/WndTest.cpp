// Windows: attach at creation, typed message maps, Default(), reflection,
// the exception barrier and the end of a window's life.
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/TestSeams.h"
#include "framework/Wnd.h"

#include "framework/tests/TestIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TestApp : public CWinApp {
public:
    void OnWndProcException(const MSG& msg) override
    {
        ++exceptions;
        lastMessage = msg.message;
    }
    int exceptions = 0;
    UINT lastMessage = 0;
};
TestApp theApp;

constexpr UINT WM_PRIVATE = 1124;
constexpr UINT WM_THROW = WM_USER + 77;

class TestWnd : public CWnd {
    FW_MESSAGE_MAP(TestWnd, CWnd);

public:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        seen.push_back(m);
        return CWnd::WindowProc(m, w, l);
    }
    void PostNcDestroy() override { ++postNcDestroy; }
    int OnCreate(LPCREATESTRUCTA cs)
    {
        ++created;
        if (failCreate)
            throw std::runtime_error("create");
        return CWnd::OnCreate(cs);
    }
    void OnLButtonDown(UINT, CPoint pt) { lastPoint = pt; ++baseClicks; }
    void OnRButtonDown(UINT, CPoint pt) { lastPoint = pt; ++rightClicks; }
    void OnTimer(UINT_PTR id) { lastTimer = id; }
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return LRESULT(w * 1000 + l); }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler"); }
    LRESULT OnSetText(WPARAM, LPARAM)
    {
        // A nested message must not disturb what Default() forwards.
        SendMessage(WM_GETTEXTLENGTH);
        ++setTexts;
        return Default();
    }
    void OnSelChange(NMHDR* nm, LRESULT* result)
    {
        notifyFrom = UINT(nm->idFrom);
        *result = 7;
    }
    void OnButton() { ++parentButtonClicks; }
    void OnButtonCommand() { ++parentCommands; }

    std::vector<UINT> seen;
    int created = 0;
    int postNcDestroy = 0;
    bool failCreate = false;
    CPoint lastPoint;
    int baseClicks = 0;
    int rightClicks = 0;
    UINT_PTR lastTimer = 0;
    int setTexts = 0;
    UINT notifyFrom = 0;
    int parentButtonClicks = 0;
    int parentCommands = 0;
};

FW_MESSAGES(TestWnd)
{
    return {
        fw::on<WM_CREATE>(&TestWnd::OnCreate),
        fw::on<WM_LBUTTONDOWN>(&TestWnd::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&TestWnd::OnRButtonDown),
        fw::on<WM_TIMER>(&TestWnd::OnTimer),
        fw::raw(WM_PRIVATE, &TestWnd::OnPrivate),
        fw::raw(WM_THROW, &TestWnd::OnThrow),
        fw::raw(WM_SETTEXT, &TestWnd::OnSetText),
        fw::notify(TCN_SELCHANGE, 1088, &TestWnd::OnSelChange),
        fw::control(BN_CLICKED, 21, &TestWnd::OnButton),
        fw::command(22, &TestWnd::OnButtonCommand),
        fw::control(BN_CLICKED, 23, &TestWnd::OnButton),
    };
}

class DerivedWnd : public TestWnd {
    FW_MESSAGE_MAP(DerivedWnd, TestWnd);

public:
    void OnLButtonDown(UINT, CPoint) { ++derivedClicks; }
    int derivedClicks = 0;
};

FW_MESSAGES(DerivedWnd)
{
    return {
        fw::on<WM_LBUTTONDOWN>(&DerivedWnd::OnLButtonDown),
    };
}

// A button that takes its own click.
class OwnClickButton : public CButton {
    FW_MESSAGE_MAP(OwnClickButton, CButton);

public:
    void OnClicked() { ++clicks; }
    int clicks = 0;
};

FW_MESSAGES(OwnClickButton)
{
    return {fw::reflect(BN_CLICKED, &OwnClickButton::OnClicked)};
}

// A button that looks at its click and lets the parent see it too.
class PeekClickButton : public CButton {
    FW_MESSAGE_MAP(PeekClickButton, CButton);

public:
    bool OnClicked()
    {
        ++clicks;
        return false;
    }
    int clicks = 0;
};

FW_MESSAGES(PeekClickButton)
{
    return {fw::reflect(BN_CLICKED, &PeekClickButton::OnClicked)};
}

bool CreateTop(CWnd& w)
{
    return w.CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr);
}

HWND AddButton(CWnd& parent, int id)
{
    return CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 20, parent.m_hWnd,
                           reinterpret_cast<HMENU>(INT_PTR(id)), AfxGetInstanceHandle(), nullptr);
}

} // namespace

TEST(CWnd, AttachesBeforeCreationMessages)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
    EXPECT_EQ(w.created, 1);
    auto nc = std::find(w.seen.begin(), w.seen.end(), UINT(WM_NCCREATE));
    auto cr = std::find(w.seen.begin(), w.seen.end(), UINT(WM_CREATE));
    ASSERT_NE(nc, w.seen.end());
    ASSERT_NE(cr, w.seen.end());
    EXPECT_LT(nc - w.seen.begin(), cr - w.seen.begin());
    w.DestroyWindow();
}

TEST(CWnd, EndOfLifeUnmapsThenPostNcDestroy)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND h = w.m_hWnd;
    EXPECT_TRUE(w.DestroyWindow());
    EXPECT_EQ(w.postNcDestroy, 1);
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(w.seen.back(), UINT(WM_NCDESTROY));
}

TEST(CWnd, TypedEntriesCrackParameters)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -7));
    EXPECT_EQ(w.lastPoint, CPoint(-5, -7));
    const UINT_PTR bigId = UINT_PTR(0x123456789ull);
    w.SendMessage(WM_TIMER, bigId);
    EXPECT_EQ(w.lastTimer, bigId);
    EXPECT_EQ(w.SendMessage(WM_PRIVATE, 3, 4), 3004);
    w.DestroyWindow();
}

TEST(CWnd, MostDerivedEntryWins)
{
    DerivedWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(w.derivedClicks, 1);
    EXPECT_EQ(w.baseClicks, 0);
    w.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(2, 3));
    EXPECT_EQ(w.rightClicks, 1);
    w.DestroyWindow();
}

TEST(CWnd, DefaultForwardsTheCurrentMessage)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.SetWindowText("名称未設定");
    EXPECT_GE(w.setTexts, 1);
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, CString("名称未設定"));
    w.DestroyWindow();
}

TEST(CWnd, ExceptionsStopAtTheWindowProcedure)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    int before = theApp.exceptions;
    EXPECT_EQ(w.SendMessage(WM_THROW), 0);
    EXPECT_EQ(theApp.exceptions, before + 1);
    EXPECT_EQ(theApp.lastMessage, WM_THROW);
    w.DestroyWindow();
}

TEST(CWnd, ThrowingCreateFailsTheCreation)
{
    TestWnd w;
    w.failCreate = true;
    int before = theApp.exceptions;
    EXPECT_FALSE(CreateTop(w));
    EXPECT_EQ(w.m_hWnd, nullptr);
    EXPECT_EQ(w.postNcDestroy, 1);
    EXPECT_EQ(theApp.exceptions, before + 1);
}

TEST(CWnd, NotifyEntryAnswers)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    NMHDR nm{};
    nm.hwndFrom = AddButton(w, 1088);
    nm.idFrom = 1088;
    nm.code = UINT(TCN_SELCHANGE);
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 1088, reinterpret_cast<LPARAM>(&nm)), 7);
    EXPECT_EQ(w.notifyFrom, 1088u);
    w.DestroyWindow();
}

TEST(CWnd, ReflectionComesBeforeTheParent)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    OwnClickButton own;
    PeekClickButton peek;
    AddButton(w, 21);
    AddButton(w, 23);
    HWND plain = AddButton(w, 22);
    ASSERT_TRUE(own.SubclassDlgItem(21, &w));
    ASSERT_TRUE(own.SubclassDlgItem(21, &w));   // a second bind is a no-op
    ASSERT_TRUE(peek.SubclassDlgItem(23, &w));
    own.SendMessage(BM_CLICK);
    EXPECT_EQ(own.clicks, 1);
    EXPECT_EQ(w.parentButtonClicks, 0);
    peek.SendMessage(BM_CLICK);
    EXPECT_EQ(peek.clicks, 1);
    EXPECT_EQ(w.parentButtonClicks, 1);
    // A plain button's click is a command of its id.
    ::SendMessageA(plain, BM_CLICK, 0, 0);
    EXPECT_EQ(w.parentCommands, 1);
    w.DestroyWindow();
}

TEST(CWnd, UnboundControlsAreTemporaries)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND b = AddButton(w, 30);
    CWnd* t1 = w.GetDlgItem(30);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->m_hWnd, b);
    EXPECT_EQ(w.GetDlgItem(30), t1);
    EXPECT_EQ(CWnd::FromHandlePermanent(b), nullptr);
    EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
    fw::ClearTemporaryObjects();
    EXPECT_EQ(w.GetDlgItem(30)->m_hWnd, b);
    w.DestroyWindow();
}

TEST(CWnd, ToolIdFromWindowHandle)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND b = AddButton(w, 1234);
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(b);
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(fw::ToolCtrlId(&info.hdr), 1234u);
    info.uFlags = 0;
    info.hdr.idFrom = 55;
    EXPECT_EQ(fw::ToolCtrlId(&info.hdr), 55u);
    // The tool under a point is the child there.
    ::MoveWindow(b, 10, 10, 40, 20, FALSE);
    TOOLINFOA ti{};
    EXPECT_EQ(w.OnToolHitTest(CPoint(15, 15), &ti), 1234);
    EXPECT_EQ(w.OnToolHitTest(CPoint(200, 150), nullptr), -1);
    w.DestroyWindow();
}

TEST(CWnd, RegisteredClassWorksBeforeAnyWindow)
{
    const char* a = fw::RegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
    const char* b = fw::RegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
    EXPECT_STREQ(a, b);
    WNDCLASSA wc{};
    EXPECT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), a, &wc));
    EXPECT_NE(std::string(a), std::string(fw::RegisterWndClass(0, nullptr, nullptr, nullptr)));
}

TEST(CWnd, AddToTitleStyleNeverReachesTheSystem)
{
    TestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE, 0, 0, 100, 100, nullptr, nullptr));
    EXPECT_EQ(w.GetStyle() & fw::FWS_ADDTOTITLE, 0u);
    w.DestroyWindow();
}

// The tip `info` got for button b, and the same tip asked in UTF-16
// (tab controls do), converted from CP932; then, without the flag, an id
// above 4 GiB names no control.
void ExpectTheViewTip(TestWnd& w, HWND b, NMTTDISPINFOA& info)
{
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "ビュー");
    // Tab controls may ask in UTF-16: the same tip, converted from CP932.
    NMTTDISPINFOW wide{};
    wide.hdr.idFrom = reinterpret_cast<UINT_PTR>(b);
    wide.hdr.code = UINT(TTN_NEEDTEXTW);
    wide.uFlags = TTF_IDISHWND;
    w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
    ASSERT_NE(wide.lpszText, nullptr);
    EXPECT_EQ(std::wstring(wide.lpszText), std::wstring(L"ビュー"));
    // Without the flag an id above 4 GiB names no control.
    info.uFlags = 0;
    info.hdr.idFrom = UINT_PTR(0x100000000ull) + ID_TEST_VIEWCMD;
    EXPECT_EQ(fw::ToolCtrlId(&info.hdr), 0u);
}

TEST(CWnd, ToolTipTextFromTheControlString)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND b = AddButton(w, 33001);   // its string is "prompt\ntip"
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(b);
    info.hdr.code = UINT(TTN_NEEDTEXTA);
    info.uFlags = TTF_IDISHWND;
    w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ExpectTheViewTip(w, b, info);
    w.DestroyWindow();
}

TEST(CWaitCursor, NestsAndKeepsTheCursor)
{
    EXPECT_FALSE(fw::WaitCursorActive());
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_TRUE(fw::WaitCursorActive());
        }
        EXPECT_TRUE(fw::WaitCursorActive());
        TestWnd w;
        ASSERT_TRUE(CreateTop(w));
        // WM_SETCURSOR keeps the wait cursor up instead of the class cursor.
        EXPECT_EQ(w.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(w.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
        w.DestroyWindow();
    }
    EXPECT_FALSE(fw::WaitCursorActive());
}

TEST(CWnd, ToolTipFollowsTheChildUnderThePointer)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND a = AddButton(w, 41);
    HWND b = AddButton(w, 42);
    ::MoveWindow(a, 0, 0, 40, 20, FALSE);
    ::MoveWindow(b, 50, 0, 40, 20, FALSE);
    ASSERT_TRUE(w.EnableToolTips(true));
    HWND tip = w.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    auto moveTo = [&](HWND target, int x, int y) {
        MSG m{};
        m.hwnd = target;
        m.message = WM_MOUSEMOVE;
        POINT p{x, y};
        ::ClientToScreen(w.m_hWnd, &p);
        m.pt = p;
        w.PreTranslateMessage(&m);
    };
    auto currentTool = [&]() -> HWND {
        TOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        if (!::SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)))
            return nullptr;
        return reinterpret_cast<HWND>(ti.uId);
    };
    moveTo(a, 10, 10);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(currentTool(), a);
    moveTo(b, 60, 10);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(currentTool(), b);
    moveTo(w.m_hWnd, 200, 150);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    w.DestroyWindow();
}

namespace {

// A window whose children each have the tip "tip".
class TipWnd : public TestWnd {
    FW_MESSAGE_MAP(TipWnd, TestWnd);

public:
    bool OnTip(NMHDR* nm, LRESULT* result)
    {
        reinterpret_cast<NMTTDISPINFOA*>(nm)->lpszText = const_cast<char*>("tip");
        *result = 0;
        return true;
    }
};

FW_MESSAGES(TipWnd)
{
    return {fw::tooltip(&TipWnd::OnTip)};
}

// The timer messages a tip window receives, counted by a subclass.
struct TimerCount {
    static inline WNDPROC s_old = nullptr;
    static inline int s_timers = 0;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_TIMER)
            ++s_timers;
        return ::CallWindowProcA(s_old, h, m, w, l);
    }
};

// The messages of up to ms milliseconds (or until done holds), each
// through the application's filters as its loop passes them.
bool PumpAsTheApp(DWORD ms, const std::function<bool()>& done = nullptr)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        if (done && done())
            return true;
        if (::GetTickCount() - start >= ms)
            return done ? done() : true;
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!theApp.PreTranslateMessage(&m)) {
                ::TranslateMessage(&m);
                ::DispatchMessageA(&m);
            }
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace

// A tip shown on a child and then left, through a spot without a tool or
// straight out of the window: a second later the tip gets no timer message
// (its check of the pointer had kept running ten times a second).
TEST(CWnd, ALeftTipKeepsNoTimerRunning)
{
    struct Path {
        const char* name;
        std::vector<POINT> points;   // client points after the first child
    };
    const POINT blank{200, 150}, other{100, 10}, out{500, 400};
    const Path paths[] = {
        {"to no tool, then out", {blank, out}},
        {"straight out", {out}},
        {"to another tool, to no tool, then out", {other, blank, out}},
        {"to no tool and staying", {blank}},
    };
    for (const Path& path : paths) {
        TipWnd w;
        ASSERT_TRUE(CreateTop(w));
        ::MoveWindow(AddButton(w, 41), 0, 0, 60, 30, FALSE);
        ::MoveWindow(AddButton(w, 42), 80, 0, 60, 30, FALSE);
        w.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(w.m_hWnd);
        ASSERT_TRUE(w.EnableToolTips(true));
        HWND tip = w.GetToolTipWindow();
        ASSERT_NE(tip, nullptr);
        ::SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
        TimerCount::s_old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimerCount::Proc)));
        auto pointTo = [&](POINT p) {
            ::ClientToScreen(w.m_hWnd, &p);
            ::SetCursorPos(p.x, p.y);
        };
        pointTo(POINT{20, 10});
        ASSERT_TRUE(PumpAsTheApp(3000, [&] { return ::IsWindowVisible(tip) != FALSE; }))
            << path.name << ": the tip did not show";
        for (POINT p : path.points) {
            pointTo(p);
            PumpAsTheApp(300);
        }
        TimerCount::s_timers = 0;
        PumpAsTheApp(1000);
        EXPECT_EQ(TimerCount::s_timers, 0) << path.name;
        EXPECT_FALSE(::IsWindowVisible(tip)) << path.name;
        w.DestroyWindow();
    }
}

// A window's tip goes with the window, a top-level one or a page inside
// one that stays (a tip is owned by the top-level window); made again, the
// window has a working tip of its own.
TEST(CWnd, AWindowsTipGoesWithIt)
{
    const int before = fw::test::LiveTipWindows();
    for (bool page : {false, true}) {
        TestWnd top;
        ASSERT_TRUE(CreateTop(top));
        TestWnd inner;
        TestWnd& w = page ? inner : top;
        for (int round = 0; round < 3; ++round) {
            if (page) {
                ASSERT_TRUE(inner.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top.m_hWnd, nullptr));
            } else if (round > 0) {
                ASSERT_TRUE(CreateTop(top));
            }
            ASSERT_TRUE(w.EnableToolTips(true));
            HWND tip = w.GetToolTipWindow();
            ASSERT_TRUE(::IsWindow(tip)) << page << " " << round;
            w.DestroyWindow();
            EXPECT_FALSE(::IsWindow(tip)) << page << " " << round;
            EXPECT_EQ(w.GetToolTipWindow(), nullptr) << page << " " << round;
        }
        EXPECT_EQ(fw::test::LiveTipWindows(), before) << page;
        if (page)
            top.DestroyWindow();
    }
}

TEST(CDC, SelectionHandsBackTheOldObjectWithoutOwningIt)
{
    HDC screen = ::GetDC(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(CDC::FromHandle(screen));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = mem.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    HGDIOBJ oldHandle = old->m_hObject;
    CPen* back = mem.SelectObject(old);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_hObject, red.m_hObject);
    fw::ClearTemporaryObjects();
    // The stock pen survived the wrapper's end.
    EXPECT_NE(::GetObjectType(oldHandle), 0u);
    EXPECT_EQ(::SelectObject(mem.m_hDC, oldHandle), oldHandle);
    ::ReleaseDC(nullptr, screen);
    CBitmap missing;
    EXPECT_THROW(missing.LoadBitmap(9999), fw::ResourceError);
    // The red pen is still ours and alive.
    EXPECT_NE(::GetObjectType(red.m_hObject), 0u);
}

namespace {
// A recorder-style id range.
class RangeWnd : public CWnd {
    FW_MESSAGE_MAP(RangeWnd, CWnd);

public:
    void OnRange(UINT id) { hits.push_back(id); }
    void OnMouseMove(UINT, CPoint pt) { moves.push_back(pt); }
    std::vector<UINT> hits;
    std::vector<CPoint> moves;
};

FW_MESSAGES(RangeWnd)
{
    return {
        fw::command_range(34955, 34974, &RangeWnd::OnRange),
        fw::on<WM_MOUSEMOVE>(&RangeWnd::OnMouseMove),
    };
}

// An edit that counts characters and leaves the editing to the system.
class CountingEdit : public CEdit {
    FW_MESSAGE_MAP(CountingEdit, CEdit);

public:
    void OnChar(UINT, UINT, UINT)
    {
        ++chars;
        Default();
    }
    int chars = 0;
};

FW_MESSAGES(CountingEdit)
{
    return {fw::on<WM_CHAR>(&CountingEdit::OnChar)};
}
} // namespace

TEST(CWnd, CommandRangeEdges)
{
    RangeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "range", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    for (UINT id : {34954u, 34955u, 34960u, 34974u, 34975u})
        w.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(w.hits, (std::vector<UINT>{34955, 34960, 34974}));
    w.DestroyWindow();
}

TEST(CWnd, NegativeCoordinatesUnderCapture)
{
    RangeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "capture", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    w.SetCapture();
    w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-30, -40));
    w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-32768, 32767));
    ::ReleaseCapture();
    EXPECT_EQ(w.moves, (std::vector<CPoint>{CPoint(-30, -40), CPoint(-32768, 32767)}));
    w.DestroyWindow();
}

TEST(CWnd, SubclassedEditStillEdits)
{
    TestWnd parent;
    ASSERT_TRUE(CreateTop(parent));
    HWND h = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100, 20, parent.m_hWnd,
                             reinterpret_cast<HMENU>(INT_PTR(31)), AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(h, nullptr);
    CountingEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(31, &parent));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &edit);
    for (char c : std::string("ab"))
        ::SendMessageA(h, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    ::SendMessageA(h, EM_SETSEL, 0, -1);
    ::SendMessageA(h, WM_CHAR, 'z', 1);   // replaces the selection
    char text[16] = "";
    ::GetWindowTextA(h, text, sizeof text);
    EXPECT_STREQ(text, "z");
    EXPECT_EQ(edit.chars, 3);
    // Unhandled messages reach the system's edit too.
    ::SendMessageA(h, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(::SendMessageA(h, EM_GETLIMITTEXT, 0, 0), 5);
    parent.DestroyWindow();
    EXPECT_EQ(edit.m_hWnd, nullptr);
}

TEST(CWnd, ToolAndNotifyIdsAboveFourGiB)
{
    TestWnd w;
    ASSERT_TRUE(CreateTop(w));
    HWND b = AddButton(w, ID_TEST_VIEWCMD);
    // 64-bit handles are sign-extended: the tool id keeps every bit of it.
    const UINT_PTR high = UINT_PTR(0xFFFFFFFF00000000ull);
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(b) | high;
    info.hdr.code = UINT(TTN_NEEDTEXTA);
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(fw::ToolCtrlId(&info.hdr), UINT(ID_TEST_VIEWCMD));
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 0);
    ExpectTheViewTip(w, b, info);
    // An id above 4 GiB is no control id: its low half must not reach the handler of 1088.
    NMHDR nm{};
    nm.code = UINT(TCN_SELCHANGE);
    nm.idFrom = UINT_PTR(0x100000000ull) + 1088;
    w.notifyFrom = 0;
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), 0);
    EXPECT_EQ(w.notifyFrom, 0u);
    nm.idFrom = 1088;
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), 7);
    EXPECT_EQ(w.notifyFrom, 1088u);
    w.DestroyWindow();
}

TEST(CGdiObject, FailedCreationThrows)
{
    // Pens fail only when the process runs out of GDI handles: use them up.
    CPen kept(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ keptHandle = kept.m_hObject;
    std::vector<HPEN> hog;
    for (int i = 0; i < 100000; ++i) {
        HPEN h = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        if (!h)
            break;
        hog.push_back(h);
    }
    bool exhausted = hog.size() < 100000;
    if (exhausted) {
        EXPECT_THROW(CPen(PS_SOLID, 1, RGB(0, 0, 0)), fw::ResourceError);
        // A failure keeps the pen it had.
        EXPECT_THROW(kept.CreatePen(PS_DASH, 1, RGB(0, 0, 0)), fw::ResourceError);
        EXPECT_EQ(kept.m_hObject, keptHandle);
        CBrush brush;
        EXPECT_THROW(brush.CreateSolidBrush(RGB(0, 0, 0)), fw::ResourceError);
        EXPECT_EQ(brush.m_hObject, nullptr);
    }
    for (HPEN h : hog)
        ::DeleteObject(h);
    if (!exhausted)
        GTEST_SKIP() << "the GDI handle table did not run out";
    EXPECT_NE(::GetObjectType(keptHandle), 0u);
    CPen again(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_NE(again.m_hObject, nullptr);
}

// Wine draws the caption buttons with Marlett: without the font they show
// letters ("r" for close). The close glyph is a cross, the same mirrored.
namespace {
// Pixels in the button text colour, and the least number that differ from
// the mirror image (a one-pixel shift allowed).
std::pair<int, int> InkAndAsymmetry(const std::function<void(HDC, RECT&)>& draw)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    const int size = 24;
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, size, size);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT r{0, 0, size, size};
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    draw(dc, r);
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
    std::vector<std::vector<bool>> dark(size, std::vector<bool>(size));
    int count = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            count += (dark[y][x] = ::GetPixel(dc, x, y) == ink);
    int least = count;
    for (int shift : {-1, 0, 1}) {
        int differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int m = size - 1 - x + shift;
                differ += dark[y][x] != (m >= 0 && m < size && dark[y][m]);
            }
        least = std::min(least, differ);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return {count, least};
}
} // namespace

TEST(Fonts, CaptionButtonsShowGlyphsNotLetters)
{
    auto [ink, asymmetry] = InkAndAsymmetry([](HDC dc, RECT& r) {
        ::DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    });
    ASSERT_GT(ink, 6) << "no glyph drawn";
    EXPECT_LE(asymmetry * 10, ink) << "the close button is no cross: " << asymmetry << " of " << ink;
    // The measure tells the letter the button shows without the font.
    auto [letterInk, letterAsymmetry] = InkAndAsymmetry([](HDC dc, RECT& r) {
        HFONT font = ::CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                                   "Tahoma");
        HGDIOBJ old = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextA(dc, "r", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    });
    ASSERT_GT(letterInk, 6);
    EXPECT_GT(letterAsymmetry * 10, letterInk);
}

namespace {
// Top-level windows that record each real change of their place in the order.
struct StackLog {
    std::vector<HWND> moved;
    bool Moved(HWND h) const { return std::find(moved.begin(), moved.end(), h) != moved.end(); }
};

class StackWnd : public CWnd {
public:
    explicit StackWnd(StackLog& log) : log(log) {}
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        if (m == WM_WINDOWPOSCHANGED && !(reinterpret_cast<const WINDOWPOS*>(l)->flags & SWP_NOZORDER))
            log.moved.push_back(m_hWnd);
        return CWnd::WindowProc(m, w, l);
    }
    bool Create(CWnd* owner, DWORD exStyle = 0)
    {
        return CreateEx(exStyle, nullptr, "owned", WS_POPUP | WS_CAPTION, 40, 40, 120, 80,
                        owner ? owner->m_hWnd : nullptr, nullptr);
    }
    void Show()
    {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    bool Topmost() const { return ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST; }
    StackLog& log;
};

bool Above(HWND a, HWND b)
{
    for (HWND w = ::GetWindow(b, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
        if (w == a)
            return true;
    return false;
}

void Pump()
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

// The owner made and shown, with a button that can take the focus; null
// when the owner could not be made.
HWND ShowOwnerWithButton(CWnd& owner, int buttonId)
{
    if (!CreateTop(owner))
        return nullptr;
    HWND button = AddButton(owner, buttonId);
    owner.ShowWindow(SW_SHOW);
    return button;
}

void Activate(CWnd& w)
{
    ::SetForegroundWindow(w.m_hWnd);
    w.SetFocus();
    Pump();
}

// The panel made over the owner and shown, and the owner activated.
void ShowPanelOver(CWnd& owner, StackWnd& panel)
{
    ASSERT_TRUE(panel.Create(&owner));
    panel.Show();
    Activate(owner);
    ASSERT_EQ(::GetForegroundWindow(), owner.m_hWnd);
}
} // namespace

// A display that stacks windows by itself (Wine's X driver without a window
// manager) raises the window taking the focus over its owned ones; only a
// real move in the order restacks a window there.
TEST(CWnd, AFocusChangeMovesTheOwnedWindowBackAboveItsOwner)
{
    TestWnd owner;
    HWND button = ShowOwnerWithButton(owner, 43);
    ASSERT_TRUE(button);
    StackLog log;
    StackWnd panel(log);
    ASSERT_NO_FATAL_FAILURE(ShowPanelOver(owner, panel));
    // Also when nothing is above it at all.
    ::SetWindowPos(panel.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    log.moved.clear();
    ::SetFocus(button);
    EXPECT_TRUE(log.moved.empty()) << "restacked before the focus moved";
    Pump();
    EXPECT_EQ(log.moved, std::vector<HWND>{panel.m_hWnd});
    EXPECT_TRUE(Above(panel.m_hWnd, owner.m_hWnd));
    EXPECT_FALSE(panel.Topmost());
    panel.DestroyWindow();
    owner.DestroyWindow();
}

// A tip shown from before the focus change stands above every window, and
// such a display restacks only a window that becomes the first shown one:
// the tip goes, whether it pops or tracks.
TEST(CWnd, AShownTipGoesWhenTheOwnedWindowsAreRestacked)
{
    TestWnd owner;
    ASSERT_TRUE(CreateTop(owner));
    owner.ShowWindow(SW_SHOW);
    StackLog log;
    StackWnd panel(log);
    ASSERT_NO_FATAL_FAILURE(ShowPanelOver(owner, panel));
    for (bool tracking : {false, true}) {
        HWND tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                     panel.m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tip);
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | (tracking ? TTF_TRACK | TTF_ABSOLUTE : 0);
        ti.hwnd = panel.m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(panel.m_hWnd);
        ti.lpszText = const_cast<char*>("tip");
        ::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        if (tracking)
            ::SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
        else
            ::SetWindowPos(tip, HWND_TOPMOST, 50, 50, 40, 20, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ASSERT_TRUE(::IsWindowVisible(tip)) << tracking;
        log.moved.clear();
        fw::KeepOwnedAbove(owner.m_hWnd);
        EXPECT_FALSE(::IsWindowVisible(tip)) << tracking;
        EXPECT_EQ(log.moved, std::vector<HWND>{panel.m_hWnd}) << tracking;
        EXPECT_TRUE(Above(panel.m_hWnd, owner.m_hWnd)) << tracking;
        ::DestroyWindow(tip);
    }
    panel.DestroyWindow();
    owner.DestroyWindow();
}

// Only a shown, not top-most window the root owns below the root counts.
TEST(CWnd, AnOwnedWindowUnderItsOwnerIsFound)
{
    TestWnd owner;
    ASSERT_TRUE(CreateTop(owner));
    owner.ShowWindow(SW_SHOW);
    StackLog log;
    StackWnd panel(log), topmost(log), other(log);
    ASSERT_TRUE(panel.Create(&owner));
    ASSERT_TRUE(topmost.Create(&owner, WS_EX_TOPMOST));
    ASSERT_TRUE(other.Create(nullptr));
    for (StackWnd* w : {&panel, &topmost, &other})
        w->Show();
    Activate(owner);
    EXPECT_FALSE(fw::OwnedWindowUnder(owner.m_hWnd));
    // The order such a display leaves, the owner above its owned window, is
    // made here with the window owned by nobody for a moment.
    auto raiseOwner = [&] {
        ::SetWindowLongPtrA(panel.m_hWnd, GWLP_HWNDPARENT, 0);
        ::SetWindowPos(owner.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowLongPtrA(panel.m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.m_hWnd));
    };
    raiseOwner();
    ASSERT_EQ(::GetWindow(panel.m_hWnd, GW_OWNER), owner.m_hWnd);
    ASSERT_TRUE(Above(owner.m_hWnd, panel.m_hWnd));
    EXPECT_TRUE(fw::OwnedWindowUnder(owner.m_hWnd));
    EXPECT_FALSE(fw::OwnedWindowUnder(other.m_hWnd));
    fw::KeepOwnedAbove(owner.m_hWnd);
    EXPECT_FALSE(fw::OwnedWindowUnder(owner.m_hWnd));
    // Hidden, it is left where it is.
    raiseOwner();
    ASSERT_TRUE(Above(owner.m_hWnd, panel.m_hWnd));
    panel.ShowWindow(SW_HIDE);
    EXPECT_FALSE(fw::OwnedWindowUnder(owner.m_hWnd));
    for (StackWnd* w : {&panel, &topmost, &other})
        w->DestroyWindow();
    owner.DestroyWindow();
}

// A box of the system's over the owner (no framework window: its focus
// change reaches the framework through its owner) keeps the owner's panels
// above the owner while it is up, and stays in front of them. The raise is
// the one such a display makes when a window inside the owner takes the
// focus just before the box comes (a document activated for its question).
TEST(CWnd, ABoxOverTheOwnerKeepsItsPanelsAboveTheOwner)
{
    TestWnd owner;
    ASSERT_TRUE(CreateTop(owner));
    owner.ShowWindow(SW_SHOW);
    StackLog log;
    StackWnd panel(log);
    ASSERT_NO_FATAL_FAILURE(ShowPanelOver(owner, panel));
    HWND box = ::CreateWindowExA(0, "STATIC", "box", WS_POPUP | WS_CAPTION, 60, 60, 100, 60, owner.m_hWnd, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(box);
    ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    auto raiseOwner = [&] {
        ::SetWindowLongPtrA(panel.m_hWnd, GWLP_HWNDPARENT, 0);
        ::SetWindowPos(owner.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowLongPtrA(panel.m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner.m_hWnd));
        ASSERT_TRUE(Above(owner.m_hWnd, panel.m_hWnd));
    };
    // The box's activation.
    ASSERT_NO_FATAL_FAILURE(raiseOwner());
    log.moved.clear();
    ::SetForegroundWindow(box);
    Pump();
    ASSERT_EQ(::GetForegroundWindow(), box);
    EXPECT_TRUE(log.Moved(panel.m_hWnd)) << "activation";
    EXPECT_TRUE(Above(panel.m_hWnd, owner.m_hWnd)) << "activation";
    EXPECT_TRUE(Above(box, panel.m_hWnd)) << "activation";
    // A restack asked for while the box has the foreground.
    ASSERT_NO_FATAL_FAILURE(raiseOwner());
    log.moved.clear();
    fw::KeepOwnedAbove(owner.m_hWnd);
    EXPECT_TRUE(log.Moved(panel.m_hWnd)) << "while up";
    EXPECT_TRUE(Above(panel.m_hWnd, owner.m_hWnd)) << "while up";
    EXPECT_TRUE(Above(box, panel.m_hWnd)) << "while up";
    EXPECT_EQ(::GetForegroundWindow(), box);
    ::DestroyWindow(box);
    panel.DestroyWindow();
    owner.DestroyWindow();
}

TEST(CWnd, OwnedWindowsKeepTheirOrderAndOthersStay)
{
    TestWnd owner;
    HWND button = ShowOwnerWithButton(owner, 44);
    ASSERT_TRUE(button);
    StackLog log;
    // a and b owned by the owner, c by a; a top-most one, a hidden one and
    // one of nobody's are left where they are.
    StackWnd a(log), b(log), c(log), topmost(log), hidden(log), other(log);
    ASSERT_TRUE(a.Create(&owner));
    ASSERT_TRUE(c.Create(&a));
    ASSERT_TRUE(b.Create(&owner));
    ASSERT_TRUE(topmost.Create(&owner, WS_EX_TOPMOST));
    ASSERT_TRUE(hidden.Create(&owner));
    ASSERT_TRUE(other.Create(nullptr));
    for (StackWnd* w : {&a, &c, &b, &topmost, &other})
        w->Show();
    Activate(owner);
    ASSERT_EQ(::GetForegroundWindow(), owner.m_hWnd);
    std::vector<HWND> owned{a.m_hWnd, b.m_hWnd, c.m_hWnd};
    std::sort(owned.begin(), owned.end(), [](HWND x, HWND y) { return Above(y, x); });   // bottom first
    auto check = [&](const char* when) {
        for (size_t i = 0; i < owned.size(); ++i) {
            EXPECT_TRUE(log.Moved(owned[i])) << when << ": " << i << " not restacked";
            EXPECT_TRUE(Above(owned[i], owner.m_hWnd)) << when << ": " << i;
            EXPECT_FALSE(::GetWindowLongPtrA(owned[i], GWL_EXSTYLE) & WS_EX_TOPMOST) << when << ": " << i;
            if (i > 0) {
                EXPECT_TRUE(Above(owned[i], owned[i - 1])) << when << ": order lost at " << i;
            }
        }
        for (StackWnd* w : {&topmost, &hidden, &other})
            EXPECT_FALSE(log.Moved(w->m_hWnd)) << when;
        EXPECT_TRUE(topmost.Topmost());
    };
    log.moved.clear();
    ::SetFocus(button);
    Pump();
    check("focus");

    // In the background nothing moves; an activation restacks too.
    ::SetForegroundWindow(other.m_hWnd);
    Pump();
    ASSERT_EQ(::GetForegroundWindow(), other.m_hWnd);
    log.moved.clear();
    fw::KeepOwnedAbove(owner.m_hWnd);
    EXPECT_TRUE(log.moved.empty());
    ::SetForegroundWindow(owner.m_hWnd);
    Pump();
    check("activation");
    for (StackWnd* w : {&c, &a, &b, &topmost, &hidden, &other})
        w->DestroyWindow();
    owner.DestroyWindow();
}
