/*
 * Runs the frame windows: a plain frame, an MDI main frame with its children, and small tool
 * windows. Creation passes through OnCreate, which makes the client content and then lays out the
 * bars around it with RecalcLayout. Commands and their update requests go through OnCmdMsg, which
 * offers them to the active view, its document, the frames and the application in turn. The check
 * for greyed commands uses the same route. Keys pressed in owned tool frames can be handed to the
 * main window's accelerators and menu.
 */
#include "framework/Frame.h"

#include "framework/App.h"
#include "framework/Bars.h"
#include "framework/MenuKeys.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace {

// The text before the first "\n" of a string resource.
CString FirstPart(UINT id)
{
    CString s;
    if (!s.LoadString(id))
        return s;
    // A resource holding "Editor\nDrawing" gives "Editor"; text without a newline comes back
    // whole.
    int nl = s.Find('\n');
    return nl >= 0 ? s.Left(nl) : s;
}

CCreateContext* ContextFrom(HWND h, LPCREATESTRUCTA cs)
{
    if (!cs || !cs->lpCreateParams)
        return nullptr;
    // Windows hands an MDI child an MDICREATESTRUCT with the caller's pointer in its lParam, while
    // other windows get that pointer directly. Mixing the two up would read the wrong structure as
    // a context.
    if (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD)
        return reinterpret_cast<CCreateContext*>(static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam);
    return static_cast<CCreateContext*>(cs->lpCreateParams);
}

// The frame whose own step the route is taking: its OnCmdMsg, reached
// through an override that calls the base, handles only its own map.
thread_local CFrameWnd* t_frameStep = nullptr;

// Routes commands once through each target.
class Route {
public:
    // origin: the frame whose OnCmdMsg runs the route; its override is on the stack already.
    explicit Route(CFrameWnd* origin) : m_origin(origin) {}
    bool Visit(CCmdTarget* t, UINT id, int code, void* extra)
    {
        // A target already in m_seen is skipped and counts as not handling the command, as does a
        // null one. Only calls made through this Route are recorded.
        if (!t || std::find(m_seen.begin(), m_seen.end(), t) != m_seen.end())
            return false;
        m_seen.push_back(t);
        return t->OnCmdMsg(id, code, extra);
    }
    // A frame's step goes through its virtual OnCmdMsg, so that a frame
    // class's own override sees commands routed from elsewhere.
    bool VisitFrame(CFrameWnd* f, UINT id, int code, void* extra)
    {
        if (!f || std::find(m_seen.begin(), m_seen.end(), f) != m_seen.end())
            return false;
        m_seen.push_back(f);
        // The qualified call goes straight to the origin's message map. A virtual call would enter
        // its override, already running, a second time.
        if (f == m_origin)
            return f->CCmdTarget::OnCmdMsg(id, code, extra);
        CFrameWnd* outer = t_frameStep;
        // The mark tells CFrameWnd::OnCmdMsg that f is one step of a running route. The earlier
        // value comes back on both the normal and the throwing path, so an outer route does not
        // lose its own mark.
        t_frameStep = f;
        bool done = false;
        try {
            done = f->OnCmdMsg(id, code, extra);
        } catch (...) {
            t_frameStep = outer;
            throw;
        }
        t_frameStep = outer;
        return done;
    }

private:
    CFrameWnd* m_origin;
    std::vector<CCmdTarget*> m_seen;
};
} // namespace

// ---- CFrameWnd ----

CFrameWnd::~CFrameWnd()
{
    // The object can go while the application still points to it; clearing the pointer keeps later
    // code from following it to a dead frame.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->m_pMainWnd = nullptr;
}

FW_MESSAGES(CFrameWnd)
{
    return {
        fw::on<WM_CREATE>(&CFrameWnd::OnCreate),
        fw::on<WM_DESTROY>(&CFrameWnd::OnDestroy),
        fw::on<WM_NCDESTROY>(&CFrameWnd::OnNcDestroy),
        fw::on<WM_CLOSE>(&CFrameWnd::OnClose),
        fw::on<WM_SIZE>(&CFrameWnd::OnSize),
        fw::on<WM_SETFOCUS>(&CFrameWnd::OnSetFocus),
        fw::on<WM_INITMENUPOPUP>(&CFrameWnd::OnInitMenuPopup),
        fw::on<WM_MENUSELECT>(&CFrameWnd::OnMenuSelect),
        fw::on<WM_DROPFILES>(&CFrameWnd::OnDropFiles),
        fw::on<WM_ERASEBKGND>(&CFrameWnd::OnEraseBkgnd),
        fw::on<WM_NCACTIVATE>(&CFrameWnd::OnNcActivate),
        fw::raw(fw::WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdate),
        fw::raw(WM_HELP, &CFrameWnd::OnHelp),
        fw::command(fw::ID_CONTEXT_HELP, &CFrameWnd::OnContextHelp),
    };
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A class name that is already set stays. Windows wants a system colour used as a class brush
    // passed as its number plus one, since 0 would mean no brush.
    if (!cs.lpszClass)
        cs.lpszClass = fw::RegisterWndClass(CS_DBLCLKS, fw::ArrowCursor(), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return true;
}

bool CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       const char* menuName, DWORD exStyle, CCreateContext* context)
{
    m_strTitle = title ? title : "";
    HMENU menu = nullptr;
    if (menuName) {
        menu = ::LoadMenuA(AfxGetResourceHandle(), menuName);
        if (!menu)
            return false;
    }
    m_hMenuDefault = menu;
    int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // A default position brings a default size with it, since right and bottom then give no usable
    // size: LoadFrame passes 0 for both.
    if (rect.left == CW_USEDEFAULT) {
        cx = CW_USEDEFAULT;
        cy = CW_USEDEFAULT;
    }
    if (!CreateEx(exStyle, className, title, style, rect.left, rect.top, cx, cy,
                  parent ? parent->m_hWnd : nullptr, menu, context)) {
        return false;
    }
    return true;
}

bool CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = id;
    CString title = FirstPart(id);
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    const char* cls = fw::RegisterWndClass(CS_DBLCLKS, fw::ArrowCursor(), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    // Create fails when a named menu cannot be loaded, so the id is passed as a menu name only
    // after FindResourceA has found one.
    if (!Create(cls, title, style, CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0), parent,
                ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(4)) ? MAKEINTRESOURCEA(id) : nullptr,
                0, context)) {
        return false;
    }
    m_strTitle = title;
    // The program may strip the add-to-title bit in PreCreateWindow.
    m_dwIdleStyle = m_dwCreateStyle;
    OnUpdateFrameTitle((m_dwIdleStyle & fw::FWS_ADDTOTITLE) != 0);
    return true;
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs)
{
    // Windows abandons the creation when WM_CREATE answers -1. The client content must exist
    // before RecalcLayout, which would otherwise find only bars to place.
    if (Default() == -1)
        return -1;
    CCreateContext* ctx = ContextFrom(m_hWnd, cs);
    if (!OnCreateClient(cs, ctx))
        return -1;
    RecalcLayout();
    return 0;
}

bool CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    // A context is optional: a frame with no m_newView is created empty, and only a view that
    // fails stops the creation.
    if (context && context->m_newView)
        return CreateView(context) != nullptr;
    return true;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CView* view = context->m_newView();
    if (!view)
        return nullptr;
    CRect r;
    GetClientRect(&r);
    // A view that fails after getting a window deletes itself at WM_NCDESTROY.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, this, id, context))
        return nullptr;
    context->m_pLastView = view;
    return view;
}

void CFrameWnd::SetActiveView(CView* view, bool notify)
{
    CView* old = m_pViewActive;
    if (view == old)
        return;
    // The field changes before the calls, so a handler that asks this frame for m_pViewActive
    // finds the new view. The old view is told only while its window still maps back to the same
    // object.
    m_pViewActive = view;
    if (notify && old && CWnd::FromHandlePermanent(old->m_hWnd) == old)
        old->OnActivateView(false, view, old);
    if (notify && view) {
        view->OnActivateView(true, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

HWND CFrameWnd::GetClientWindow() const
{
    // The active view counts only as a direct child of this frame. Otherwise the lookup goes by
    // 0xE900, the id that CMDIFrameWnd::OnCreateClient gives the MDI client.
    if (m_pViewActive && m_pViewActive->m_hWnd && ::GetParent(m_pViewActive->m_hWnd) == m_hWnd)
        return m_pViewActive->m_hWnd;
    HWND pane = ::GetDlgItem(m_hWnd, 0xE900);
    return pane;
}

void CFrameWnd::RecalcLayout(bool)
{
    // Moving windows sends them messages at once, and a handler may ask for a layout again; the
    // flag makes such a nested call do nothing.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = true;
    CRect rest;
    GetClientRect(&rest);
    // Each docked bar takes a strip off rest, so list order decides who gets the corners. In a
    // client area of 800 by 600, a top bar 28 high and a bottom bar 20 high leave 28 to 580, a
    // height of 552, for the client window.
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd || !bar->IsWindowVisible() || bar->IsFloating() || ::GetParent(bar->m_hWnd) != m_hWnd)
            continue;
        DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        if (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
            CSize s = bar->CalcFixedLayout(true, true);
            // A bar taller than the space left is cut to it, so the bars cannot push rest below
            // zero height.
            int h = std::min<int>(s.cy, rest.Height());
            if (align & CBRS_ALIGN_TOP) {
                ::MoveWindow(bar->m_hWnd, rest.left, rest.top, rest.Width(), h, TRUE);
                rest.top += h;
            } else {
                ::MoveWindow(bar->m_hWnd, rest.left, rest.bottom - h, rest.Width(), h, TRUE);
                rest.bottom -= h;
            }
        } else if (align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
            CSize s = bar->CalcFixedLayout(true, false);
            int w = std::min<int>(s.cx, rest.Width());
            if (align & CBRS_ALIGN_LEFT) {
                ::MoveWindow(bar->m_hWnd, rest.left, rest.top, w, rest.Height(), TRUE);
                rest.left += w;
            } else {
                ::MoveWindow(bar->m_hWnd, rest.right - w, rest.top, w, rest.Height(), TRUE);
                rest.right -= w;
            }
        }
    }
    HWND client = GetClientWindow();
    if (client)
        ::MoveWindow(client, rest.left, rest.top, std::max<int>(rest.Width(), 0), std::max<int>(rest.Height(), 0), TRUE);
    // A full-frame view in the client's place (the preview) takes the rest too.
    if (HWND pane = ::GetDlgItem(m_hWnd, fw::AFX_IDW_PANE_FIRST); pane && pane != client && ::IsWindowVisible(pane))
        ::MoveWindow(pane, rest.left, rest.top, std::max<int>(rest.Width(), 0), std::max<int>(rest.Height(), 0), TRUE);
    m_bInRecalcLayout = false;
}

void CFrameWnd::OnSize(UINT type, int, int)
{
    Default();
    // A minimised frame has no useful client area to share out, so the windows keep their
    // positions until it is restored.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle)
{
    if (!addToTitle) {
        SetWindowText(m_strTitle);
        return;
    }
    CDocument* doc = GetActiveDocument();
    // A document titled Drawing1 in a frame titled Editor gives "Editor - Drawing1".
    if (doc)
        SetWindowText(CString(m_strTitle) + " - " + doc->GetTitle());
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    // SW_SHOW would leave a minimised frame minimised, so that state needs SW_RESTORE.
    if (cmdShow == -1)
        cmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(cmdShow);
    BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible)
{
    CView* view = GetActiveView();
    if (!view) {
        HWND pane = ::GetDlgItem(m_hWnd, 0xE900);
        view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane));
        // No notification yet: with makeVisible set, the view hears of its activation at the end,
        // after OnInitialUpdate has run and the frame is shown.
        if (view)
            SetActiveView(view, false);
    }
    // Every view of this frame gets its initial update.
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (auto* v = dynamic_cast<CView*>(CWnd::FromHandlePermanent(c)))
            v->OnInitialUpdate();
    }
    OnUpdateFrameTitle(true);
    (void)doc;
    if (makeVisible) {
        ActivateFrame();
        if (view)
            view->OnActivateView(true, view, view);
    }
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, void* extra)
{
    if (t_frameStep == this) {
        // The route's step for this frame: its own map only. A handler that
        // starts a new route from here gets the whole route again.
        t_frameStep = nullptr;
        return CCmdTarget::OnCmdMsg(id, code, extra);
    }
    // With main frame M, active child C and a tool frame P where the command starts, the order is
    // view, document, C, P, M, application. The first target that answers true ends the route.
    Route route(this);
    CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* top = main ? main : this;
    // The main frame's active view comes first even when the command starts in another frame; this
    // frame's own view is used only when the main frame has none.
    CView* view = top->GetActiveView();
    if (!view && this != top)
        view = GetActiveView();
    if (view && route.Visit(view, id, code, extra))
        return true;
    if (view && route.Visit(view->GetDocument(), id, code, extra))
        return true;
    CFrameWnd* child = top->GetActiveFrame();
    if (child != top && route.VisitFrame(child, id, code, extra))
        return true;
    if (this != top && this != child && route.VisitFrame(this, id, code, extra))
        return true;
    if (route.VisitFrame(top, id, code, extra))
        return true;
    if (route.Visit(AfxGetApp(), id, code, extra))
        return true;
    // A bar's id toggles the bar; its default update checks the item.
    if (code == fw::CN_COMMAND || code == fw::CN_PROBE || code == fw::CN_UPDATE_COMMAND_UI) {
        // Reached only when no target took the command. The main frame's bars are searched before
        // the active child's. CN_PROBE answers true without changing anything, so a probe learns
        // that the id would be handled.
        CFrameWnd* owner = top;
        CControlBar* bar = owner->GetControlBar(id);
        if (!bar && child != top)
            bar = child->GetControlBar(id), owner = child;
        if (bar) {
            if (code == fw::CN_COMMAND)
                owner->ShowControlBar(bar, !bar->IsWindowVisible(), false);
            else if (code == fw::CN_UPDATE_COMMAND_UI)
                static_cast<CCmdUI*>(extra)->SetCheck(bar->IsWindowVisible() ? 1 : 0);
            return true;
        }
    }
    return false;
}

// Windows sends lp 0 for menus and accelerators, with 0 or 1 in HIWORD(wp); control notifications
// carry a window in lp and skip the check. Answering true swallows the command.
bool CFrameWnd::OnCommand(WPARAM wp, LPARAM lp)
{
    // A menu command or accelerator whose item is disabled does nothing.
    if (lp == 0 && HIWORD(wp) <= 1 && IsCommandDisabled(LOWORD(wp)))
        return true;
    return CWnd::OnCommand(wp, lp);
}

bool CFrameWnd::IsCommandDisabled(UINT id)
{
    CCmdUI probe;
    probe.m_nID = id;
    // The command's real update handler runs on a probe that has no menu. A command counts as
    // disabled only when the route answered and a handler explicitly turned it off; one without a
    // handler stays enabled. Update handlers must therefore cope with being called while no menu
    // is open.
    return OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &probe) && probe.m_bEnableChanged && !probe.m_bEnabled;
}

bool CFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return true;
    if (!(GetStyle() & WS_CHILD) && fw::PreTranslateHelpKey(this, msg))
        return true;
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return TranslateFrameKeys(msg);
    return false;
}

bool CFrameWnd::TranslateFrameKeys(MSG* msg)
{
    // TranslateAcceleratorA sends the command to the frame's window procedure and waits for it, so
    // by the time this answers true any handler has already run.
    return m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg) != 0;
}

namespace fw {
bool IsProgramFrame(HWND top)
{
    CWnd* main = AfxGetMainWnd();
    if (!top || !main || !main->m_hWnd)
        return false;
    if (top == main->m_hWnd)
        return true;
    // An owned window that is not a CFrameWnd, such as a plain dialog, stops here and keeps its
    // keys to itself.
    if (!dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(top)))
        return false;
    // The whole owner chain counts: a tool frame owned by another tool frame of the main window
    // still belongs to the program.
    for (HWND o = ::GetWindow(top, GW_OWNER); o; o = ::GetWindow(o, GW_OWNER))
        if (o == main->m_hWnd)
            return true;
    return false;
}

bool IsPanelFrame(HWND top)
{
    CWnd* main = AfxGetMainWnd();
    return IsProgramFrame(top) && main && top != main->m_hWnd;
}

namespace {
bool isFunctionKey(WPARAM key) { return key >= VK_F1 && key <= VK_F24; }
bool isArrow(WPARAM key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }
// GetKeyState sets the top bit of a short while the key is down, which makes the value negative.
bool isDown(int key) { return ::GetKeyState(key) < 0; }

bool classIs(HWND h, const char* name)
{
    // Names longer than 31 characters are cut. The match ignores case but wants the whole name, so
    // a control registered under a name of its own is not recognised.
    char cls[32] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    return ::lstrcmpiA(cls, name) == 0;
}

// The keys a control of a standard class answers to, whatever its dialog
// code says.
bool classKeepsKey(HWND h, WPARAM key, bool ctrl, bool alt)
{
    if (ctrl)
        return false;
    // With Alt a combo box keeps Up and Down, which open and close its list; without Alt it keeps
    // F4, but not Shift+F4.
    if (classIs(h, "ComboBox"))
        return alt ? key == VK_DOWN || key == VK_UP : key == VK_F4 && !isDown(VK_SHIFT);
    if (alt)
        return false;
    if (classIs(h, "ListBox") || classIs(h, WC_LISTVIEWA) || classIs(h, WC_TREEVIEWA))
        return isArrow(key) || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT ||
               key == VK_DELETE || key == VK_ESCAPE;
    if (classIs(h, TRACKBAR_CLASSA))
        return isArrow(key) || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
    if (classIs(h, WC_TABCONTROLA))
        return isArrow(key) || key == VK_HOME || key == VK_END;
    return false;
}

// Keys that type a character: letters, digits, space and punctuation.
bool isCharacterKey(WPARAM key)
{
    // The test works on virtual key codes, since a key-down message carries no character yet. The
    // range from VK_NUMPAD0 to VK_DIVIDE takes in the keypad's operators as well as its digits.
    return key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
           (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || (key >= VK_OEM_1 && key <= VK_OEM_3) ||
           (key >= VK_OEM_4 && key <= VK_OEM_8) || key == VK_OEM_102;
}

// The keys a control keeps for itself ahead of the accelerators: what it
// asks for through its dialog code, and the standard keys of its class.
bool controlKeepsKey(const MSG& msg)
{
    // An open drop-down list or a drag in progress.
    if (::GetCapture())
        return true;
    const WPARAM key = msg.wParam;
    const bool ctrl = isDown(VK_CONTROL), alt = isDown(VK_MENU) || (HIWORD(msg.lParam) & KF_ALTDOWN);
    // The control gets the key and the message, so it can answer for this very key press rather
    // than in general.
    const LRESULT code = ::SendMessageA(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
    // A control that claims the message keeps the key whatever it is, shortcuts with Ctrl or Alt
    // included, so this test stands before the narrower ones.
    if (code & DLGC_WANTMESSAGE)
        return true;
    if (classKeepsKey(msg.hwnd, key, ctrl, alt))
        return true;
    if (alt)
        return false;
    // A text box: its typing, clipboard and undo keys.
    if (code & DLGC_HASSETSEL) {
        // In a text box that made no such claim, Delete stays with the box and F5 goes on to the
        // frame. With Ctrl held, Ctrl+C stays while Ctrl+S goes on.
        if (!ctrl)
            return !isFunctionKey(key);
        return key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Z' || key == 'Y' ||
               key == VK_INSERT || key == VK_DELETE || key == VK_BACK;
    }
    if (ctrl)
        return false;
    if ((code & DLGC_WANTALLKEYS) && !isFunctionKey(key))
        return true;
    if ((code & DLGC_WANTARROWS) && isArrow(key))
        return true;
    return (code & DLGC_WANTCHARS) && isCharacterKey(key);
}

// The command of the accelerator that the key pressed now matches, or 0.
UINT acceleratorCommand(HACCEL table, const MSG& msg)
{
    if (!table)
        return 0;
    // Without a destination CopyAcceleratorTableA answers the number of entries, which sizes the
    // buffer for the second call.
    const int count = ::CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0)
        return 0;
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    const int copied = ::CopyAcceleratorTableA(table, entries.data(), count);
    BYTE state = 0;
    if (isDown(VK_SHIFT))
        state |= FSHIFT;
    if (isDown(VK_CONTROL))
        state |= FCONTROL;
    if (isDown(VK_MENU))
        state |= FALT;
    // Modifiers must match exactly: Ctrl+Shift+S does not find an entry for Ctrl+S. Entries
    // without FVIRTKEY hold characters rather than key codes and are passed over.
    for (int i = 0; i < copied && i < count; ++i) {
        const ACCEL& a = entries[size_t(i)];
        if ((a.fVirt & FVIRTKEY) && a.key == msg.wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == state)
            return a.cmd;
    }
    return 0;
}

// The window of the program's frames that takes panel keys: the main
// window, when it takes input and the key comes from a frame it owns.
CFrameWnd* panelKeyTarget(const MSG& msg)
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // A modal dialog disables the windows behind it, and a disabled main window or panel must not
    // run commands from the keyboard.
    if (!main || !main->m_hWnd || !::IsWindowEnabled(main->m_hWnd) || !msg.hwnd)
        return nullptr;
    const HWND top = ::GetAncestor(msg.hwnd, GA_ROOT);
    if (!IsProgramFrame(top) || !::IsWindowEnabled(top))
        return nullptr;
    return main;
}
} // namespace

bool TranslatePanelKey(MSG* msg)
{
    if (!msg)
        return false;
    // WM_SYSCHAR carries the character typed with Alt and concerns the menu; accelerators are
    // matched on the key-down messages below.
    if (msg->message == WM_SYSCHAR)
        return OpenMainMenuFromPanel(msg);
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return false;
    CFrameWnd* main = panelKeyTarget(*msg);
    if (!main || controlKeepsKey(*msg))
        return false;
    // A greyed command's key stays with the control.
    if (const UINT command = acceleratorCommand(main->m_hAccelTable, *msg); command && main->IsCommandDisabled(command))
        return false;
    // An MDI main frame tries its window keys, such as Ctrl+F4, in its own version of this call
    // before the accelerator table.
    return main->TranslateFrameKeys(msg);
}

// Answers the question without running a command. Unlike TranslatePanelKey it does not ask whether
// the command is greyed, so a greyed shortcut still counts as one.
bool IsMenuOrShortcutKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_SYSCHAR)
        return false;
    CFrameWnd* main = panelKeyTarget(msg);
    if (!main)
        return false;
    // For key-down messages in a panel the focused control has the first say; keys from the main
    // window itself are judged without asking it.
    const bool panel = ::GetAncestor(msg.hwnd, GA_ROOT) != main->m_hWnd;
    if (msg.message == WM_SYSCHAR)
        return msg.wParam != ' ' && msg.wParam != VK_TAB && msg.wParam != VK_ESCAPE &&
               !(panel && (::SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) &
                           DLGC_WANTMESSAGE));
    if (panel && controlKeepsKey(msg))
        return false;
    if (acceleratorCommand(main->m_hAccelTable, msg))
        return true;
    // A plain key that matched no accelerator is ordinary input. With Alt, the cases below are
    // modifiers on their own or window keys such as Alt+F4; other keys may choose a menu, so Alt+F
    // gives true.
    if (msg.message == WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL:
    case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN:
    case VK_F4: case VK_SPACE: case VK_TAB: case VK_ESCAPE:
        return false;
    default:
        return true;
    }
}

bool OpenMainMenuFromPanel(MSG* msg)
{
    // Alt and a letter; Alt+Space is the system menu of the window.
    if (!msg || msg->message != WM_SYSCHAR || !(HIWORD(msg->lParam) & KF_ALTDOWN) || msg->wParam == ' ' ||
        msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE)
        return false;
    CFrameWnd* main = panelKeyTarget(*msg);
    // The main window opens its own menu in the normal way and needs no help here. A mouse capture
    // means that a list or a drag is still in progress.
    if (!main || main->m_hWnd == ::GetAncestor(msg->hwnd, GA_ROOT) || ::GetCapture())
        return false;
    if (::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTMESSAGE)
        return false;
    // As after a click on a document: the main window has the keyboard.
    ::SetActiveWindow(main->m_hWnd);
    // SC_KEYMENU with a character opens the menu bar entry with that mnemonic, as Alt and the
    // letter do in the main window itself.
    main->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, msg->wParam);
    return true;
}
} // namespace fw

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    Default();
    if (sysMenu || !popup || !m_bAutoMenuEnable)
        return;
    HMENU menu = popup->m_hMenu;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1) || id >= fw::FIRST_MDICHILD)
            continue;   // separators, popups and the window list
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = UINT(i);
        ui.m_hMenu = menu;
        ui.m_nIndexMax = UINT(count);
        ui.DoUpdate(this, true);
        // An update may add or remove items (the recent files).
        int now = GetMenuItemCount(menu);
        if (now != count) {
            // Keeps the loop on the item after those just handled. When the update at i = 4 turns
            // 10 items into 13, i becomes 7 and the next pass looks at 8; when it removes one
            // item, i becomes 3 and the next pass looks at 4.
            i += now - count;
            count = now;
        }
    }
}

void CFrameWnd::OnMenuSelect(UINT id, UINT flags, HMENU menu)
{
    Default();
    m_nIDTracking = (flags == 0xFFFF && !menu) || (flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : id;
    // Windows sends flags 0xFFFF with a null menu when the menu closes, and then the idle text
    // returns.
    if (flags == 0xFFFF && !menu) {
        SetMessageText(fw::IDS_IDLEMESSAGE);
        return;
    }
    if ((flags & (MF_POPUP | MF_SEPARATOR)) || id == 0) {
        SetMessageText("");
        return;
    }
    CString s;
    // Ids from FIRST_MDICHILD up are window list entries numbered at run time, so a string with
    // the same number would describe something else.
    if (id >= fw::FIRST_MDICHILD || !s.LoadString(id)) {
        SetMessageText("");
        return;
    }
    int nl = s.Find('\n');
    SetMessageText(nl >= 0 ? s.Left(nl) : s);
}

CWnd* CFrameWnd::GetMessageBar() const
{
    // Messages from child and tool frames go to the main frame's status bar; a frame's own bar
    // serves only when the main window is not a CFrameWnd.
    CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    const CFrameWnd* f = main ? main : this;
    return f->GetControlBar(fw::ID_VIEW_STATUS_BAR);
}

void CFrameWnd::SetMessageText(const char* text)
{
    if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar()))
        bar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id)
{
    CString s;
    fw::LoadFrameworkString(id, s);
    SetMessageText(s);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wp, LPARAM lp)
{
    // Text in lp wins; wp is read as a string id only when lp is 0.
    if (lp)
        SetMessageText(reinterpret_cast<const char*>(lp));
    else
        SetMessageText(UINT(wp));
    return 0;
}

void CFrameWnd::OnDropFiles(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of files. DragFinish frees the drop's memory, so it
    // has to come after the last query.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[MAX_PATH];
        if (DragQueryFileA(drop, i, path, MAX_PATH))
            if (AfxGetApp())
                AfxGetApp()->OpenDocumentFile(path);
    }
    DragFinish(drop);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The client window covers the rest; erasing under it only flickers.
    if (GetClientWindow())
        return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

namespace {
// A synchronised tool window of owner is (becoming) the active window.
bool SyncedPopupActive(HWND owner)
{
    HWND active = ::GetActiveWindow();
    if (!active || active == owner || ::GetWindow(active, GW_OWNER) != owner)
        return false;
    auto* mini = dynamic_cast<CMiniFrameWnd*>(CWnd::FromHandlePermanent(active));
    return mini && (mini->GetMiniStyle() & MFS_SYNCACTIVE);
}
} // namespace

BOOL CFrameWnd::OnNcActivate(BOOL active)
{
    // The caption stays drawn as active while one of the frame's own MFS_SYNCACTIVE tool windows
    // is active, so both look active together. CMiniFrameWnd::OnNcActivate does its half from the
    // other side.
    if (!active && SyncedPopupActive(m_hWnd))
        active = TRUE;
    return BOOL(DefWindowProc(WM_NCACTIVATE, active, fw::detail::CurrentMessage().lParam));
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    Default();
    (void)old;
    // Focus moves on only to a view that is a direct child; one inside an MDI child is left to
    // that child's own handler.
    if (CView* v = GetActiveView(); v && v->m_hWnd && ::GetParent(v->m_hWnd) == m_hWnd)
        v->SetFocus();
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // A false answer stops the close before any document has been closed. The documents go
        // before the window, since DestroyWindow takes the child windows with it.
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(false);
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    if (doc && doc->GetViews().size() > 0) {
        // Only frames of this document: closing the last one closes the document.
        size_t frames = 0;
        // With windows Drawing1:1 and Drawing1:2 open, closing one counts 1 view elsewhere and
        // destroys just that window; closing the last counts 0 and closes the document instead.
        // Further views inside this same frame do not count.
        for (CView* v : doc->GetViews())
            if (v->GetParentFrame() != this)
                ++frames;
        if (frames == 0) {
            doc->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Bars live on as objects; their windows go with ours.
    Default();
}

void CFrameWnd::OnNcDestroy()
{
    Default();
    CWinApp* app = AfxGetApp();
    // The end of the main window is what ends the message loop. Its child windows are already gone
    // by WM_NCDESTROY, so they got their last messages before the quit is posted.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar is listed once, however often it is added; listed twice, it would take its strip twice
    // in RecalcLayout.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_listControlBars, bar); }

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && UINT(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool delay)
{
    if (!bar || !bar->m_hWnd)
        return;
    // A floating bar takes no room in the frame, so the layout stays as it is, but its floating
    // frame must be shown or hidden with it. SW_SHOWNA leaves the activation where it was.
    if (bar->IsFloating()) {
        if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar); sizing && sizing->GetFloatingFrame())
            sizing->GetFloatingFrame()->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        return;
    }
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // With delay set the caller must call RecalcLayout itself, which lets it change several bars
    // and lay them out once.
    if (!delay)
        RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* bar, DWORD align)
{
    if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar)) {
        // A dock style of 0 sets no limit; otherwise the side asked for must be among the allowed
        // ones.
        if (!m_dwDockStyle || (m_dwDockStyle & align))
            sizing->Dock(align);
    }
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint screenPoint)
{
    if (auto* sizing = dynamic_cast<CSizingControlBar*>(bar))
        sizing->Float(screenPoint);
}

LRESULT CFrameWnd::OnIdleUpdate(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (!m_hWnd || !IsWindowVisible() || IsIconic())
        return;
    // The copy keeps the loop's iterators valid when an update handler adds or removes a bar.
    for (CControlBar* bar : std::vector<CControlBar*>(m_listControlBars)) {
        if (bar->m_hWnd && bar->IsWindowVisible())
            bar->OnUpdateCmdUI(this, false);
    }
    // The title follows the active document.
    if (m_dwIdleStyle & fw::FWS_ADDTOTITLE)
        OnUpdateFrameTitle(true);
}

void CFrameWnd::BeginModalState()
{
    // Calls nest: a second begin raises the count to 2 and changes nothing else. The first
    // EndModalState then lowers it to 1 and leaves the windows disabled, and the next one reaches
    // 0 and enables them.
    if (m_nModalState++ > 0)
        return;
    m_modalDisabled.clear();
    // The frame and every enabled popup it owns.
    if (IsWindowEnabled()) {
        m_modalDisabled.push_back(m_hWnd);
    }
    struct Ctx {
        HWND owner;
        std::vector<HWND>* list;
    } ctx{m_hWnd, &m_modalDisabled};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        // Only windows that are enabled now are recorded, so EndModalState does not enable one
        // that was already disabled for another reason.
        if (h != c->owner && ::GetWindow(h, GW_OWNER) == c->owner && ::IsWindowEnabled(h) && ::IsWindowVisible(h))
            c->list->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&ctx));
    for (HWND h : m_modalDisabled)
        ::EnableWindow(h, FALSE);
}

void CFrameWnd::EndModalState()
{
    if (m_nModalState == 0 || --m_nModalState > 0)
        return;
    // A window destroyed during the modal state is passed over by the IsWindow test.
    for (HWND h : m_modalDisabled)
        if (::IsWindow(h))
            ::EnableWindow(h, TRUE);
    m_modalDisabled.clear();
}

void CFrameWnd::HideBarsAndClient()
{
    // Only windows visible now are remembered, so a bar the user had already hidden stays hidden
    // afterwards. The list starts empty on each call, so calls must alternate with
    // RestoreBarsAndClient.
    m_hiddenForPreview.clear();
    for (CControlBar* bar : m_listControlBars) {
        if (bar->m_hWnd && bar->IsWindowVisible()) {
            m_hiddenForPreview.push_back(bar->m_hWnd);
            bar->ShowWindow(SW_HIDE);
        }
    }
    if (HWND client = GetClientWindow(); client && ::IsWindowVisible(client)) {
        m_hiddenForPreview.push_back(client);
        ::ShowWindow(client, SW_HIDE);
    }
}

void CFrameWnd::RestoreBarsAndClient()
{
    for (HWND h : m_hiddenForPreview)
        if (::IsWindow(h))
            ::ShowWindow(h, SW_SHOWNA);
    m_hiddenForPreview.clear();
    // RecalcLayout passes over hidden bars, and the frame may have changed size meanwhile, so the
    // positions are worked out again.
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (bar)
        ui->SetCheck(bar->IsWindowVisible() ? 1 : 0);
    else
        ui->ContinueRouting();
}

// ---- CMDIFrameWnd ----

FW_MESSAGES(CMDIFrameWnd)
{
    return {
        fw::command(fw::ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew),
        fw::command_range(fw::ID_WINDOW_ARRANGE, fw::ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd),
        fw::update(fw::ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateMDIWindowCmd),
        fw::update_range(fw::ID_WINDOW_ARRANGE, fw::ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd),
    };
}

namespace {
// The popup that holds the cascade command is the window menu.
HMENU FindWindowMenu(HMENU bar)
{
    int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(bar, i);
        if (sub && GetMenuState(sub, fw::ID_WINDOW_CASCADE, MF_BYCOMMAND) != UINT(-1))
            return sub;
    }
    return nullptr;
}
} // namespace

bool CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext*)
{
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = FindWindowMenu(::GetMenu(m_hWnd));
    // Windows numbers the child windows from this id up, and the menu code in CFrameWnd treats
    // such ids as the window list, so ordinary command ids must stay below it.
    ccs.idFirstChild = fw::FIRST_MDICHILD;
    // The client starts with no size. RecalcLayout, next in OnCreate, finds it by its id 0xE900
    // and gives it the space the bars leave.
    m_hWndMDIClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | MDIS_ALLCHILDSTYLES | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL,
                                      0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(0xE900)),
                                      AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // An MDI frame has to end in DefFrameProcA with the client's handle; plain DefWindowProcA
    // would break child activation and the window list.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, msg, wp, lp);
}

bool CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return true;
    if (fw::PreTranslateHelpKey(this, msg))
        return true;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return false;
    return TranslateFrameKeys(msg);
}

bool CMDIFrameWnd::TranslateFrameKeys(MSG* msg)
{
    // Window keys such as Ctrl+F4 and Ctrl+F6 are tried first, so they win over a table entry for
    // the same key.
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, msg))
        return true;
    return CFrameWnd::TranslateFrameKeys(msg);
}

bool CMDIFrameWnd::OnCommand(WPARAM wp, LPARAM lp)
{
    if (CFrameWnd::OnCommand(wp, lp))
        return true;
    // The window list and anything else unhandled go to the system.
    ::DefFrameProcA(m_hWnd, m_hWndMDIClient, WM_COMMAND, wp, lp);
    // True even for an unknown id: DefFrameProcA has had its turn, which is where choosing an
    // entry in the window list activates that child.
    return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    if (!m_hWndMDIClient)
        return nullptr;
    HWND h = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (child && m_hWndMDIClient)
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* c = MDIGetActive();
    // The frame itself is the answer when no child is active. OnCmdMsg relies on this: child equal
    // to top means there is no child to visit.
    return c ? static_cast<CFrameWnd*>(c) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    // While m_pViewSlot is set, its view goes before that of the active child.
    if (m_pViewSlot)
        return m_pViewSlot;
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveView() : nullptr;
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    CFrameWnd::OnIdleUpdateCmdUI();
    if (CMDIChildWnd* c = MDIGetActive())
        c->OnIdleUpdateCmdUI();
}

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    // The document's template makes the new frame, so a document without one cannot get a second
    // window this way.
    if (!doc || !doc->GetDocTemplate())
        return;
    CFrameWnd* frame = doc->GetDocTemplate()->CreateNewFrame(doc, active);
    if (frame)
        doc->GetDocTemplate()->InitialUpdateFrame(frame, doc, true);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnMDIWindowCmd(UINT id)
{
    switch (id) {
    case fw::ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case fw::ID_WINDOW_CASCADE: MDICascade(); break;
    case fw::ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case fw::ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: break;
    }
}

// ---- CMDIChildWnd ----

FW_MESSAGES(CMDIChildWnd)
{
    return {
        fw::raw(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivateRaw),
        fw::on<WM_CLOSE>(&CMDIChildWnd::OnClose),
    };
}

bool CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context)
{
    // A child needs an MDI main frame whose client window already exists. A null parent stands for
    // the program's main window.
    auto* main = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (!main || !main->m_hWndMDIClient)
        return false;
    m_nIDHelp = id;
    m_strTitle = FirstPart(id);
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    const char* cls = fw::RegisterWndClass(CS_DBLCLKS, fw::ArrowCursor(), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    CREATESTRUCTA cs{};
    cs.style = (style & ~(fw::FWS_ADDTOTITLE | WS_VISIBLE)) | WS_CHILD;
    cs.lpszClass = cls;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    // The add-to-title bit stays in cs.style so that PreCreateWindow can strip it, and
    // m_dwIdleStyle keeps the outcome. It is left out of mcs.style, as Windows would read the bit
    // as a style of its own.
    cs.style |= style & fw::FWS_ADDTOTITLE;
    if (!PreCreateWindow(cs))
        return false;
    m_dwIdleStyle = cs.style;
    MDICREATESTRUCTA mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = m_strTitle;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Hidden until the initial update.
    mcs.style = cs.style & ~(WS_VISIBLE | WS_CHILD | fw::FWS_ADDTOTITLE);
    // ContextFrom reads this pointer back during WM_CREATE, which arrives inside the SendMessageA
    // call below, so context must stay valid until that returns.
    mcs.lParam = reinterpret_cast<LPARAM>(context);
    HWND h;
    {
        fw::detail::CreateHook hook(this);
        h = reinterpret_cast<HWND>(::SendMessageA(main->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // A handle alone is not enough: m_hWnd must equal it, which shows that the new window was
    // attached to this object.
    return h != nullptr && m_hWnd == h;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    return ::DefMDIChildProcA(m_hWnd, msg, wp, lp);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The direct parent is the MDI client, so the frame is one level further up.
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client)));
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* f = GetMDIFrame())
        f->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int cmdShow)
{
    if (cmdShow == -1)
        cmdShow = SW_SHOW;
    // The state of the active child carries over: when that one is maximised, this one is shown
    // maximised too, whatever cmdShow says.
    BOOL maximized = FALSE;
    CMDIFrameWnd* f = GetMDIFrame();
    if (f)
        f->MDIGetActive(&maximized);
    ShowWindow(maximized ? SW_SHOWMAXIMIZED : cmdShow);
    MDIActivate();
    if (f)
        f->RecalcLayout();
}

bool CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return false;
    // WM_MDIDESTROY lets the client take the child off its window list and activate another one,
    // which destroying the window directly would bypass.
    HWND client = ::GetParent(m_hWnd);
    ::SendMessageA(client, WM_MDIDESTROY, WPARAM(m_hWnd), 0);
    return true;
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (!addToTitle || !doc) {
        SetWindowText(m_strTitle);
        return;
    }
    CString text = doc->GetTitle();
    // Window 2 of Drawing1 shows "Drawing1:2", and 0 gives no number. A positive int has at most
    // 10 digits, so with colon and terminator it fits in 12 of the 16 bytes.
    if (m_nWindow > 0) {
        char suffix[16];
        wsprintfA(suffix, ":%d", m_nWindow);
        text += suffix;
    }
    char old[512];
    ::GetWindowTextA(m_hWnd, old, sizeof old);
    // Idle updates come here over and over; setting only a changed text spares the caption
    // needless repainting.
    if (text != CString(old))
        SetWindowText(text);
}

LRESULT CMDIChildWnd::OnMDIActivateRaw(WPARAM wp, LPARAM lp)
{
    LRESULT r = Default();
    // In a child's WM_MDIACTIVATE, wp is the window losing activation and lp the one gaining it.
    // Both windows get the message, so comparing lp with m_hWnd tells which side this is.
    HWND deact = reinterpret_cast<HWND>(wp), act = reinterpret_cast<HWND>(lp);
    OnMDIActivate(act == m_hWnd, CWnd::FromHandle(act), CWnd::FromHandle(deact));
    return r;
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*)
{
    CView* v = GetActiveView();
    if (v)
        v->OnActivateView(activate != FALSE, v, v);
}

void CMDIChildWnd::OnClose() { CFrameWnd::OnClose(); }

// ---- CMiniFrameWnd ----

FW_MESSAGES(CMiniFrameWnd)
{
    return {
        fw::on<WM_NCHITTEST>(&CMiniFrameWnd::OnNcHitTest),
        fw::on<WM_NCACTIVATE>(&CMiniFrameWnd::OnNcActivate),
        fw::on<WM_CLOSE>(&CMiniFrameWnd::OnClose),
    };
}

bool CMiniFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                           UINT id)
{
    return CreateEx(0, className, title, style, rect, parent, id);
}

bool CMiniFrameWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect,
                             CWnd* parent, UINT)
{
    // The MFS_ bits share the style word with Windows styles. They are kept in m_miniStyle and
    // cleared from ws, or Windows would read them as styles of its own.
    m_miniStyle = style & (MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU);
    DWORD ws = (style & ~m_miniStyle) | WS_POPUP;
    // A move frame needs the sizing border as well: it is the area that OnNcHitTest turns into a
    // handle for moving.
    if (m_miniStyle & (MFS_THICKFRAME | MFS_MOVEFRAME))
        ws |= WS_THICKFRAME;
    m_strTitle = title ? title : "";
    if (!className)
        className = fw::RegisterWndClass(CS_DBLCLKS, fw::ArrowCursor(), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // For a popup the parent handle sets the owner, which the activation checks and the panel key
    // code look up later.
    return CWnd::CreateEx(exStyle | WS_EX_TOOLWINDOW, className, title, ws, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, nullptr,
                          nullptr);
}

LRESULT CMiniFrameWnd::OnNcHitTest(CPoint)
{
    // The default answer is needed first. Codes HTLEFT (10) to HTBOTTOMRIGHT (17) run without a
    // gap, so one range test finds the borders and corners: HTRIGHT, 11, becomes HTCAPTION.
    LRESULT r = Default();
    // With a move frame, the border moves the window instead of sizing it.
    if ((m_miniStyle & MFS_MOVEFRAME) && r >= HTLEFT && r <= HTBOTTOMRIGHT)
        return HTCAPTION;
    return r;
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL active)
{
    if (m_miniStyle & MFS_SYNCACTIVE) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        HWND now = ::GetActiveWindow();
        // The tool stays drawn as active while its owner or another popup of that owner is the
        // active window; otherwise the flag from Windows stands.
        if (owner && (now == owner || (now && ::GetWindow(now, GW_OWNER) == owner)))
            active = TRUE;
    }
    return BOOL(DefWindowProc(WM_NCACTIVATE, active, fw::detail::CurrentMessage().lParam));
}

void CMiniFrameWnd::OnClose()
{
    // Closing only hides the window; the handle and the object stay, so it can be shown again with
    // its contents.
    ShowWindow(SW_HIDE);
}
