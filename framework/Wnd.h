#pragma once
// CWnd: a window object bound to an HWND through a per-thread handle map.
// Framework creations attach the object through a CBT hook at the first
// window, so it sees every message from WM_NCCREATE on.
#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "framework/Types.h"

#include <windows.h>
#include <commctrl.h>

// A winuser.h macro that would rename the member function.
#undef GetNextWindow
#ifndef WM_HELPINFO
#define WM_HELPINFO 0x0053
#endif

class CWnd;
class CDataExchange;
class CMenu;
class CScrollBar;
class CFrameWnd;
struct CCreateContext;

namespace fw {
// Private messages of the framework.
constexpr UINT WM_HELPHITTEST = WM_APP + 0x3F00;      // answers 0x10000 + id or 0x20000 + template id
constexpr UINT WM_IDLEUPDATECMDUI = WM_APP + 0x3F01;  // wParam: disable items without handlers
constexpr UINT WM_KEEPOWNEDABOVE = WM_APP + 0x3F02;   // posted to a top-level window after a focus change
// Posted to a top-level window by another program (a test's helper) with a
// number in wParam: once every message that came before it has been
// handled and the loop that answers for the window has found its queue
// empty, the window's property kQueueMarkProp holds that number. For the
// main window that is the thread's outermost loop (CWinApp::Run), after
// its idle passes (or 64 of them that keep asking for more): a
// command's handler, a dialog or box it opened, a menu or a wait of its own
// (nested loops all) delay the answer until they have ended. For a modal
// dialog of the framework it is the dialog's own loop; such a dialog holds
// the property (as 1, no mark's number) from its start.
constexpr UINT WM_QUEUEMARK = WM_APP + 0x3F03;
inline constexpr char kQueueMarkProp[] = "FwQueueMark";
// Whether a mark was received on this thread and not yet answered;
// AnswerQueueMark answers those of the window `only` (all when null).
bool QueueMarkPending();
void AnswerQueueMark(HWND only = nullptr);

// Puts the shown windows that root owns (directly or through one another)
// back on top of it, keeping their order, when root or a window it owns (a
// box or dialog over it) is the foreground window. A display that stacks its windows by itself can raise a window
// over its owned ones when the focus moves into it; the framework calls this
// after every focus change and activation of its threads' windows.
void KeepOwnedAbove(HWND root);
// True when root stands above a shown window it owns (not a top-most one)
// in its thread's order of windows: such a display also moves a window that
// it exposed above the windows that covered it.
bool OwnedWindowUnder(HWND root);

// F1 asks wnd for help (WM_HELP), Shift+F1 starts context help; true when
// the key was taken.
bool PreTranslateHelpKey(CWnd* wnd, MSG* msg);
// Context-help mode: the next click asks the window under it, then its
// parents, for a help id (WM_HELPHITTEST) and calls WinHelp with the first
// non-zero answer; Esc leaves. True when help was called.
bool RunContextHelp(CWnd* owner);

// Frame-only style: add the document title to the caption. Stripped before
// the window is created.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// The system's arrow cursor, for window classes.
HCURSOR ArrowCursor();

// A window class named from its attributes; works before any window exists.
const char* RegisterWndClass(UINT style, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);

// The control id of a tool tip's tool (an HWND tool id is turned into its control id).
UINT ToolCtrlId(const NMHDR* nm);

// Clears the per-thread temporary wrappers (at idle).
void ClearTemporaryObjects();

namespace detail {
LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
// Sets the object that the next framework-created window attaches to.
class CreateHook {
public:
    explicit CreateHook(CWnd* wnd);
    ~CreateHook();
    CreateHook(const CreateHook&) = delete;
    CreateHook& operator=(const CreateHook&) = delete;
    static void Bind(CWnd* wnd, HWND h);

private:
    CWnd* m_prev;
    HHOOK m_hook;
};
const MSG& CurrentMessage();
} // namespace detail

// Message traits: one specialisation per typed message.
template <UINT M>
struct Msg;

template <UINT M, class F>
MapEntry on(F pmf)
{
    using T = typename MemberOf<F>::type;
    static_assert(std::is_same_v<F, typename Msg<M>::template Pmf<T>>, "handler signature does not match the message");
    return {Kind::Message, M, 0, 0, [pmf](CCmdTarget* t, Call& c) { Msg<M>::call(As<T>(t), pmf, c); }};
}
} // namespace fw

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    // A wrapper around an existing window; it does not own or subclass it.
    explicit CWnd(HWND h) : m_hWnd(h) {}
    ~CWnd() override;

    static const fw::MessageMap* StaticMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return StaticMessageMap(); }

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent object, or a temporary wrapper cleared at idle.
    static CWnd* FromHandle(HWND h);
    static CWnd* FromHandlePermanent(HWND h);
    bool Attach(HWND h);
    HWND Detach();
    // Routes the window's messages through this object; a second bind is a no-op.
    bool SubclassWindow(HWND h);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual bool PreCreateWindow(CREATESTRUCTA& cs);
    virtual bool Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, CCreateContext* context = nullptr);
    bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                  int cx, int cy, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual bool DestroyWindow();

    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual bool OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // Forwards the current message to the original procedure.
    LRESULT Default();
    virtual bool PreTranslateMessage(MSG* msg);
    virtual void PostNcDestroy() {}
    // Runs DoDataExchange; false when a field failed its check.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
    virtual bool OnCommand(WPARAM wp, LPARAM lp);
    virtual bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);
    // A control's chance to take its own notification (reflection, owner draw).
    virtual bool OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    // The tool under the point (client coordinates): the child's id, -1 for none.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const;
    bool EnableToolTips(bool enable = true);
    // Relays a mouse message to this window's tip control.
    void FilterToolTipMessage(MSG* msg);
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    // A tip without a handler: the text of the control id's string.
    // TTN_NEEDTEXTW: the narrow answer as UTF-16.
    bool WideToolTipText(NMHDR* nm, LRESULT* result);
    bool DefaultToolTipText(NMHDR* nm, LRESULT* result);

    // Wrappers.
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageA(m_hWnd, msg, wp, lp); }
    bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageA(m_hWnd, msg, wp, lp) != FALSE; }
    bool ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd) != FALSE; }
    void MoveWindow(int x, int y, int w, int h, bool repaint = true) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
    void MoveWindow(const RECT& r, bool repaint = true) { MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint); }
    bool SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(RECT* r) const;
    void ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(RECT* r) const;
    void MapWindowPoints(CWnd* to, POINT* pts, UINT count) const { ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, pts, count); }
    void Invalidate(bool erase = true) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* r, bool erase = true) { ::InvalidateRect(m_hWnd, r, erase); }
    void ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    bool RedrawWindow(const RECT* r = nullptr, HRGN rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, r, rgn, flags) != FALSE;
    }
    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& out) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id) { return int(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id)); }
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, bool isSigned = true) const { return ::GetDlgItemInt(m_hWnd, id, ok, isSigned); }
    void SetDlgItemInt(int id, UINT value, bool isSigned = true) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    int GetDlgItemText(int id, CString& out) const;
    void SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendDlgItemMessageA(m_hWnd, id, msg, wp, lp); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    bool KillTimer(UINT_PTR id);
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    bool EnableWindow(bool enable = true) { return ::EnableWindow(m_hWnd, enable) != FALSE; }
    bool IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd) != FALSE; }
    bool IsWindowVisible() const { return ::IsWindowVisible(m_hWnd) != FALSE; }
    bool IsIconic() const { return ::IsIconic(m_hWnd) != FALSE; }
    bool IsZoomed() const { return ::IsZoomed(m_hWnd) != FALSE; }
    bool IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd) != FALSE; }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
    CWnd* ChildWindowFromPoint(POINT p, UINT flags = CWP_SKIPINVISIBLE) const
    {
        return FromHandle(::ChildWindowFromPointEx(m_hWnd, p, flags));
    }
    DWORD GetStyle() const { return DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
    CMenu* GetMenu() const;
    bool SetMenu(CMenu* menu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    CMenu* GetSystemMenu(bool revert) const;
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    bool SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd) != FALSE; }
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
    void SetFont(HFONT font, bool redraw = true) { SendMessage(WM_SETFONT, WPARAM(font), redraw); }
    HFONT GetFont() const { return HFONT(SendMessage(WM_GETFONT)); }
    void DragAcceptFiles(bool accept = true) { ::DragAcceptFiles(m_hWnd, accept); }
    void CenterWindow(CWnd* alternate = nullptr);
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    int SetScrollPos(int bar, int pos, bool redraw = true) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    void SetScrollRange(int bar, int lo, int hi, bool redraw = true) { ::SetScrollRange(m_hWnd, bar, lo, hi, redraw); }
    bool SetScrollInfo(int bar, SCROLLINFO* info, bool redraw = true) { ::SetScrollInfo(m_hWnd, bar, info, redraw); return true; }
    bool GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const
    {
        info->cbSize = sizeof *info;
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, bar, info) != FALSE;
    }
    void ShowScrollBar(UINT bar, bool show = true) { ::ShowScrollBar(m_hWnd, int(bar), show); }
    void ScrollWindow(int dx, int dy, const RECT* r = nullptr, const RECT* clip = nullptr) { ::ScrollWindow(m_hWnd, dx, dy, r, clip); }
    bool GetWindowPlacement(WINDOWPLACEMENT* wp) const { wp->length = sizeof *wp; return ::GetWindowPlacement(m_hWnd, wp) != FALSE; }
    bool SetWindowPlacement(const WINDOWPLACEMENT* wp) { return ::SetWindowPlacement(m_hWnd, wp) != FALSE; }
    void SendMessageToDescendants(UINT msg, WPARAM wp = 0, LPARAM lp = 0, bool deep = true);
    // Runs the update-UI pass on this window's controls against target.
    void UpdateDialogControls(CCmdTarget* target, bool disableIfNoHandler);
    HICON SetIcon(HICON icon, bool big) { return HICON(SendMessage(WM_SETICON, big, LPARAM(icon))); }
    CWnd* GetSafeOwner() const;

    // Plain handlers: the framework's handling of their messages.
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnLButtonDblClk(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    void OnRButtonDblClk(UINT flags, CPoint pt);
    void OnMButtonDown(UINT flags, CPoint pt);
    void OnMButtonUp(UINT flags, CPoint pt);
    void OnMouseMove(UINT flags, CPoint pt);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    LRESULT OnNcHitTest(CPoint pt);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnCaptureChanged(CWnd* wnd);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD threadId);
    int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);
    void OnRenderFormat(UINT format);
    void OnRenderAllFormats();
    void OnDestroyClipboard();
    void OnDropFiles(HDROP drop);
    void OnShowWindow(BOOL show, UINT status);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnNcLButtonDown(UINT hitTest, CPoint pt);
    void OnNcLButtonDblClk(UINT hitTest, CPoint pt);
    void OnNcMouseMove(UINT hitTest, CPoint pt);
    void OnNcPaint();
    void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    BOOL OnNcActivate(BOOL active);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    void OnSysCommand(UINT id, LPARAM lp);
    UINT OnGetDlgCode();
    void OnEnable(BOOL enable);
    void OnCancelMode();
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focus);
    void OnSysColorChange();
    void OnContextMenu(CWnd* wnd, CPoint pt);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    HWND m_hWnd = nullptr;

protected:
    friend LRESULT CALLBACK fw::detail::WndProc(HWND, UINT, WPARAM, LPARAM);
    friend class fw::detail::CreateHook;
    // Binds this object permanently and routes the window through it.
    void AttachAndSubclass(HWND h);
    WNDPROC m_pfnSuper = nullptr;   // the original procedure
    DWORD m_dwCreateStyle = 0;      // the style after PreCreateWindow, framework bits included
public:
    HWND GetToolTipWindow() const { return m_hWndToolTip; }

protected:
    HWND m_hWndToolTip = nullptr;
    INT_PTR m_lastTool = -1;
    bool m_bToolTips = false;
};

class CMenu {
public:
    CMenu() = default;
    explicit CMenu(HMENU h) : m_hMenu(h), m_owned(false) {}
    ~CMenu() { if (m_owned && m_hMenu) ::DestroyMenu(m_hMenu); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    static CMenu* FromHandle(HMENU h);
    bool LoadMenu(UINT id);
    bool CreateMenu();
    bool CreatePopupMenu();
    bool Attach(HMENU h) { m_hMenu = h; m_owned = true; return h != nullptr; }
    HMENU Detach() { HMENU h = m_hMenu; m_hMenu = nullptr; m_owned = false; return h; }
    bool DestroyMenu();
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
    UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
    int GetMenuString(UINT id, CString& out, UINT flags) const;
    bool AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return ::AppendMenuA(m_hMenu, flags, id, text) != FALSE; }
    bool InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return ::InsertMenuA(m_hMenu, pos, flags, id, text) != FALSE; }
    bool ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return ::ModifyMenuA(m_hMenu, pos, flags, id, text) != FALSE; }
    bool RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags) != FALSE; }
    bool DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags) != FALSE; }
    UINT EnableMenuItem(UINT id, UINT flags) { return ::EnableMenuItem(m_hMenu, id, flags); }
    UINT CheckMenuItem(UINT id, UINT flags) { return ::CheckMenuItem(m_hMenu, id, flags); }
    bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) { return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags) != FALSE; }
    bool TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, const RECT* r = nullptr)
    {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd->m_hWnd, r) != FALSE;
    }

    HMENU m_hMenu = nullptr;

private:
    bool m_owned = true;
};

class CScrollBar : public CWnd {
public:
    using CWnd::CWnd;
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, bool redraw = true) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void SetScrollRange(int lo, int hi, bool redraw = true) { ::SetScrollRange(m_hWnd, SB_CTL, lo, hi, redraw); }
    void GetScrollRange(int* lo, int* hi) const { ::GetScrollRange(m_hWnd, SB_CTL, lo, hi); }
    bool SetScrollInfo(SCROLLINFO* info, bool redraw = true) { ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw); return true; }
    bool GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const
    {
        info->cbSize = sizeof *info;
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info) != FALSE;
    }
};

struct CCreateContext;

#include "framework/MsgTraits.h"
