/*
 * Ties window handles to CWnd objects and carries each window's messages to them. CreateEx sets a
 * creation hook, so the handle is mapped and WndProc installed before the window gets its first
 * message. WndProc then finds the object in the thread's map, notes the message for Default() and
 * calls WindowProc, which tries OnWndMsg and falls back on the window's former procedure.
 * WM_NCDESTROY undoes the binding and ends in PostNcDestroy. Handles without an object get
 * temporary wrappers, valid until ClearTemporaryObjects. The maps are per thread, so an object is
 * found only on the thread that mapped it.
 */
#include "framework/Wnd.h"

#include "framework/App.h"
#include "framework/MessageText.h"
#include "framework/ModalState.h"
#include "framework/TestSeams.h"
#include "framework/Frame.h"
#include "framework/Globals.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw::detail {
// Reports an exception that reached the window procedure (App.cpp).
void ReportWndProcException(const MSG& msg);
} // namespace fw::detail

namespace {
// One object a handle. Attach and AttachAndSubclass add entries; Detach, WM_NCDESTROY and the
// destructor take them out. The objects are not owned here.
thread_local std::unordered_map<HWND, CWnd*> t_permanent;
// These wrappers are owned by the map and never appear in t_permanent, so deleting one leaves its
// window alive.
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_temporary;
thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> t_tempMenus;
// The message WndProc is handling now; Default() replays it.
thread_local MSG t_current{};
// The object waiting for its handle while CreateWindowExA runs; null at other times.
thread_local CWnd* t_pending = nullptr;

// The thread's focus watch: removed with the thread.
struct FocusWatch {
    HHOOK hook = nullptr;
    ~FocusWatch()
    {
        if (hook)
            UnhookWindowsHookEx(hook);
    }
};
thread_local FocusWatch t_focusWatch;

// The thread's temporary wrapper of a handle, made on first use.
template <class Wrapper, class Handle>
Wrapper* TemporaryWrapper(std::unordered_map<Handle, std::unique_ptr<Wrapper>>& temporaries, Handle h)
{
    // The reference stays good while the slot is filled, and a slot left null by a failed
    // allocation is filled on the next call.
    auto& slot = temporaries[h];
    if (!slot)
        slot = std::make_unique<Wrapper>(h);
    return slot.get();
}
} // namespace

// Counts the windows mapped on the calling thread, not those of the whole process.
size_t fw::detail::LiveWindows() { return t_permanent.size(); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    const UINT_PTR set = ::SetTimer(m_hWnd, id, elapse, proc);
    // A timer without a window gets an id of the system's choosing, not the one passed in, so it
    // is not reported.
    if (set && m_hWnd && fw::detail::g_timerHook)
        fw::detail::g_timerHook(m_hWnd, id, fw::detail::TimerChange::Set);
    return set;
}

bool CWnd::KillTimer(UINT_PTR id)
{
    // Reported before the call and whatever its result, so the hook may hear of an id that has no
    // timer.
    if (fw::detail::g_timerHook)
        fw::detail::g_timerHook(m_hWnd, id, fw::detail::TimerChange::Killed);
    return ::KillTimer(m_hWnd, id) != FALSE;
}

namespace {

LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp)
{
    // The system calls this inside CreateWindowExA, before WM_NCCREATE, so a window bound here
    // receives even its first messages through WndProc.
    if (code == HCBT_CREATEWND && t_pending) {
        CWnd* w = t_pending;
        // Cleared before binding: the hook stays set until the creation ends, and a child window
        // made meanwhile, say in WM_CREATE, must not be bound to the same object.
        t_pending = nullptr;
        try {
            fw::detail::CreateHook::Bind(w, reinterpret_cast<HWND>(wp));
        } catch (...) {
            // Out of memory: the window stays unbound and the creation reports failure.
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Focus changes and activations: the owned windows of the top-level window
// that takes the focus are put back above it once the change is done (the
// hook runs before it), through a message posted to that window. A window
// of the system's (a message box, a file dialog) passes it to the first
// framework window among its owners.
LRESULT CALLBACK FocusWatchProc(int code, WPARAM wp, LPARAM lp)
{
    if ((code == HCBT_SETFOCUS || code == HCBT_ACTIVATE) && wp) {
        HWND root = GetAncestor(reinterpret_cast<HWND>(wp), GA_ROOT);
        // Stops at the first window in the owner chain that has an object here, since WndProc acts
        // on the posted message only for mapped windows. With none in the chain root ends as null
        // and nothing is posted.
        while (root && !t_permanent.count(root))
            root = GetWindow(root, GW_OWNER);
        if (root)
            PostMessageA(root, fw::WM_KEEPOWNEDABOVE, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

void WatchFocus()
{
    // Set once a thread, with the first framework window made on it, and kept until FocusWatch
    // goes with the thread.
    if (!t_focusWatch.hook)
        t_focusWatch.hook = SetWindowsHookExA(WH_CBT, FocusWatchProc, nullptr, GetCurrentThreadId());
}

// Keeps the message being handled for Default(), restored when nested calls return.
class CurrentMessage {
public:
    // The saved copy makes nesting work: if a WM_SIZE arrives while WM_CREATE is being handled,
    // t_current is WM_SIZE for that time and WM_CREATE again afterwards, so a later Default()
    // still passes on the right message.
    CurrentMessage(HWND h, UINT m, WPARAM w, LPARAM l) : m_saved(t_current)
    {
        t_current.hwnd = h;
        t_current.message = m;
        t_current.wParam = w;
        t_current.lParam = l;
    }
    ~CurrentMessage() { t_current = m_saved; }

private:
    MSG m_saved;
};
} // namespace

namespace fw {

// The control id behind a tip request, or 0 when there is none to use. nm must be the narrow
// structure: the wide one has a longer szText, so its uFlags lies at another offset.
UINT ToolCtrlId(const NMHDR* nm)
{
    const auto* info = reinterpret_cast<const NMTTDISPINFOA*>(nm);
    // With this flag idFrom holds the control's window handle and the id has to be asked from the
    // window.
    if (info->uFlags & TTF_IDISHWND)
        return UINT(::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom)));
    return nm->idFrom <= UINT_PTR(UINT_MAX) ? UINT(nm->idFrom) : 0;
}

// Ends the life of the pointers FromHandle gave out on this thread, so no caller may keep one
// across this call.
void ClearTemporaryObjects()
{
    // The handles are dropped first, so a wrapper being deleted has no window or menu left to act
    // on.
    for (auto& [h, w] : t_temporary)
        w->m_hWnd = nullptr;
    t_temporary.clear();
    for (auto& [h, m] : t_tempMenus)
        m->Detach();
    t_tempMenus.clear();
    ClearTempDCs();
}

namespace {
// root or a window it owns (directly or through one another).
bool OwnedByOrIs(HWND w, HWND root)
{
    // A box owned by a dialog that root owns is found on the second step up, so depth does not
    // matter.
    for (; w; w = GetWindow(w, GW_OWNER))
        if (w == root)
            return true;
    return false;
}
} // namespace

// Puts the shown windows that root owns back above it without activating them or changing their
// order. Does nothing when root is hidden or when the foreground window is neither root nor owned
// by it.
void KeepOwnedAbove(HWND root)
{
    // A box or dialog that root owns in front counts as root: it is one of
    // the owned windows and keeps its place above the others.
    if (!root || !IsWindowVisible(root) || !OwnedByOrIs(GetForegroundWindow(), root))
        return;
    // Not while a menu is open: moving windows then can end the menu.
    GUITHREADINFO gui{};
    // GetGUIThreadInfo fails unless the size is filled in first.
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &gui) && (gui.flags & GUI_INMENUMODE))
        return;
    struct Walk {
        HWND root;
        std::vector<HWND> owned;   // top first
        std::vector<HWND> tips;    // shown tool tips
    } walk{root, {}, {}};
    EnumThreadWindows(
        GetWindowThreadProcessId(root, nullptr),
        [](HWND w, LPARAM lp) -> BOOL {
            auto* walk = reinterpret_cast<Walk*>(lp);
            if (w == walk->root || !IsWindowVisible(w))
                return TRUE;
            // Topmost windows stand above root already and need no restacking. The tips among them
            // are noted because they get in the way below.
            if (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) {
                char cls[32] = "";
                if (GetClassNameA(w, cls, sizeof cls) && lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
                    walk->tips.push_back(w);
                return TRUE;
            }
            // Follows the whole owner chain, so a window owned by another owned window is
            // collected too.
            for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER)) {
                if (o == walk->root) {
                    walk->owned.push_back(w);
                    break;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    if (walk.owned.empty())
        return;
    // Bottom first, each to the top: their order stays. Such a display
    // restacks a window only when it moves to the first place among the shown
    // ones, and not when it is already first of all: a hidden window above
    // makes that first move a real one. A tip still shown from before the
    // focus change stays above every other window and so would keep the
    // owned ones under the root: it goes first.
    for (HWND tip : walk.tips) {
        SendMessageA(tip, TTM_POP, 0, 0);
        // A tracking tip does not pop.
        if (IsWindowVisible(tip))
            SetWindowPos(tip, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HWND marker = nullptr;
    // The restack must not take the focus, which would set off the focus watch again.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
    // With A, B, C listed top first, C goes to the top, then B above it, then A, which ends as A,
    // B, C again.
    for (auto it = walk.owned.rbegin(); it != walk.owned.rend(); ++it) {
        // Made at most once and never shown. It takes the first place in the whole stack, so the
        // moves that follow are real ones.
        if (!marker && GetWindow(*it, GW_HWNDFIRST) == *it)
            marker = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", nullptr, WS_POPUP,
                                     0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, keep);
    }
    if (marker)
        DestroyWindow(marker);
}

// Tells whether a shown window that root owns, directly or through others, lies below it, the
// state KeepOwnedAbove puts right. Topmost windows do not count.
bool OwnedWindowUnder(HWND root)
{
    if (!root || !IsWindowVisible(root))
        return false;
    struct Walk {
        HWND root;
        bool rootSeen = false;
        bool found = false;
    } walk{root};
    // The thread's windows come top first.
    EnumThreadWindows(
        GetWindowThreadProcessId(root, nullptr),
        [](HWND w, LPARAM lp) -> BOOL {
            auto* walk = reinterpret_cast<Walk*>(lp);
            if (w == walk->root) {
                walk->rootSeen = true;
                return TRUE;
            }
            // Until root has come by, the windows seen are above it and in their proper place.
            if (!walk->rootSeen || !IsWindowVisible(w) || (GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST))
                return TRUE;
            for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER)) {
                if (o == walk->root) {
                    walk->found = true;
                    // One find settles the answer, and FALSE ends the enumeration.
                    return FALSE;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

HCURSOR ArrowCursor() { return LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); }

// Gives the name of a window class with these attributes, registering it when the system does not
// know it yet. The same four values always give the same name, and the pointer stays valid because
// the string is held by the static map. Throws when the registration fails.
const char* RegisterWndClass(UINT style, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // One generated name per attribute set; kept for the life of the process.
    static std::unordered_map<std::string, std::unique_ptr<std::string>> names;
    char buf[128];
    std::snprintf(buf, sizeof buf, "Fw:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), style,
                  static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    auto& slot = names[buf];
    if (!slot)
        slot = std::make_unique<std::string>(buf);
    WNDCLASSA wc{};
    if (!GetClassInfoA(AfxGetInstanceHandle(), slot->c_str(), &wc)) {
        wc.style = style;
        // The class itself does nothing special. AttachAndSubclass later puts WndProc in front and
        // keeps DefWindowProcA as the procedure to fall back on.
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = slot->c_str();
        if (!RegisterClassA(&wc))
            ThrowResourceError();
    }
    return slot->c_str();
}

namespace {
// The marks received and not yet answered, by window: one a window, the
// last number kept.
thread_local std::vector<std::pair<HWND, WPARAM>> t_queueMarks;
} // namespace

bool QueueMarkPending() { return !t_queueMarks.empty(); }

// Answers the noted marks by setting each one's number as a property on its window, then forgets
// them. A null window means all of them; otherwise the marks of other windows stay.
void AnswerQueueMark(HWND only)
{
    for (auto it = t_queueMarks.begin(); it != t_queueMarks.end();) {
        if (only && it->first != only) {
            ++it;
            continue;
        }
        // The window may have been destroyed since its mark was noted; the mark is then dropped
        // unanswered.
        if (::IsWindow(it->first))
            ::SetPropA(it->first, kQueueMarkProp, reinterpret_cast<HANDLE>(it->second));
        it = t_queueMarks.erase(it);
    }
}

namespace detail {

// The reference is to the thread's live copy, so what it shows changes when a nested message is
// handled.
const MSG& CurrentMessage() { return t_current; }

// Must stand right around one CreateWindowExA call on the same thread: the next window created
// takes the object. The former pending object is kept for the case that creations nest.
CreateHook::CreateHook(CWnd* wnd) : m_prev(t_pending)
{
    t_pending = wnd;
    m_hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    WatchFocus();
}

void CreateHook::Bind(CWnd* wnd, HWND h) { wnd->AttachAndSubclass(h); }

CreateHook::~CreateHook()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    // Also clears the object when the creation failed before the hook was reached, so a later
    // window cannot pick it up.
    t_pending = m_prev;
}

// The procedure of every subclassed window. An unmapped handle, such as one whose object has been
// detached, gets plain default handling.
LRESULT CALLBACK WndProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    auto it = t_permanent.find(h);
    if (it == t_permanent.end())
        return DefWindowProcA(h, m, w, l);
    if (m == WM_KEEPOWNEDABOVE) {
        KeepOwnedAbove(h);
        return 0;
    }
    // Noted whichever loop dispatched it; only the outermost one answers.
    if (m == WM_QUEUEMARK) {
        bool noted = false;
        // A second mark for the same window replaces the number: after 5 and then 6, only 6 is
        // answered.
        for (auto& mark : t_queueMarks)
            if (mark.first == h) {
                mark.second = w;
                noted = true;
            }
        if (!noted)
            t_queueMarks.emplace_back(h, w);
        return 0;
    }
    // The restack skipped while the menu was open.
    if (m == WM_EXITMENULOOP && !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        PostMessageA(h, WM_KEEPOWNEDABOVE, 0, 0);
    // Copied out now because the handler may create or destroy windows, which changes the map and
    // can make the iterator invalid.
    CWnd* wnd = it->second;
    LRESULT r = 0;
    {
        ::CurrentMessage scope(h, m, w, l);
        // An exception must not pass through the system code that called this procedure, so it is
        // stopped and reported here.
        try {
            r = wnd->WindowProc(m, w, l);
        } catch (...) {
            // -1 from WM_CREATE makes the system destroy the window and CreateWindowExA return
            // null, so CreateEx reports the failure. For other messages 0 is returned.
            r = m == WM_CREATE ? -1 : 0;
            try {
                ReportWndProcException(t_current);
            } catch (...) {
            }
        }
    }
    if (m == WM_NCDESTROY) {
        // A window's timers end with it.
        if (fw::detail::g_timerHook)
            fw::detail::g_timerHook(h, 0, fw::detail::TimerChange::WindowGone);
        // So does its tip, which the top-level window owns: a page or a
        // document window's bar would leave one behind each time.
        if (wnd->m_hWndToolTip) {
            if (::IsWindow(wnd->m_hWndToolTip))
                ::DestroyWindow(wnd->m_hWndToolTip);
            wnd->m_hWndToolTip = nullptr;
            wnd->m_lastTool = -1;
        }
        // Restore the original procedure, unmap, then let the object go.
        auto again = t_permanent.find(h);
        if (again != t_permanent.end() && again->second == wnd) {
            // Done only while WndProc is still the window's procedure; one that somebody else
            // installed later is left in place.
            if (wnd->m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)) == WndProc)
                SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
            t_permanent.erase(again);
            // Cleared before PostNcDestroy, so an object that deletes itself there finds no handle
            // in its destructor and does not destroy the window again.
            wnd->m_hWnd = nullptr;
            wnd->m_pfnSuper = nullptr;
            try {
                // The last use of the object here, because it may be gone when this returns.
                wnd->PostNcDestroy();
            } catch (...) {
            }
        }
    }
    return r;
}

} // namespace detail
} // namespace fw

// ---- handle map ----

CWnd::~CWnd()
{
    // Only a window mapped to this very object is destroyed with it. A wrapper that merely holds a
    // handle, temporary or on the stack, leaves the window alone.
    if (m_hWnd && t_permanent.count(m_hWnd) && t_permanent[m_hWnd] == this) {
        // The object goes first: the window must not call into freed memory.
        HWND h = m_hWnd;
        // Either way the map entry goes before DestroyWindow, so the messages of the destruction
        // no longer reach this object. UnsubclassWindow clears m_hWnd too, hence the copy in h.
        if (m_pfnSuper)
            UnsubclassWindow();
        else
            t_permanent.erase(h);
        ::DestroyWindow(h);
        m_hWnd = nullptr;
    }
}

CWnd* CWnd::FromHandlePermanent(HWND h)
{
    auto it = t_permanent.find(h);
    return it == t_permanent.end() ? nullptr : it->second;
}

// Never null for a handle other than null. The result may be a temporary wrapper, so use it at
// once and do not store it.
CWnd* CWnd::FromHandle(HWND h)
{
    if (!h)
        return nullptr;
    if (CWnd* w = FromHandlePermanent(h))
        return w;
    return TemporaryWrapper(t_temporary, h);
}

bool CWnd::Attach(HWND h)
{
    // Refuses a null handle and one that already has an object. Only the map changes: the window's
    // procedure stays as it is, unlike in SubclassWindow.
    if (!h || t_permanent.count(h))
        return false;
    m_hWnd = h;
    t_permanent[h] = this;
    return true;
}

// Parts the object from its window, which lives on. A wrapper that is not the mapped object just
// loses its handle, and the entry of the real one stays.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        auto it = t_permanent.find(h);
        if (it != t_permanent.end() && it->second == this)
            t_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

// Used for windows being created and for existing ones. It overwrites an entry for the handle, so
// SubclassWindow checks for one first.
void CWnd::AttachAndSubclass(HWND h)
{
    m_hWnd = h;
    t_permanent[h] = this;
    auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC));
    // When WndProc is installed already it must not be stored as m_pfnSuper, or DefWindowProc
    // would call straight back into it without end.
    if (old != fw::detail::WndProc) {
        m_pfnSuper = old;
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fw::detail::WndProc));
    }
}

bool CWnd::SubclassWindow(HWND h)
{
    if (!h)
        return false;
    if (m_hWnd == h && FromHandlePermanent(h) == this)
        return true;   // already bound
    if (FromHandlePermanent(h))
        return false;
    // A temporary wrapper gives way to the real object, so a pointer FromHandle returned for this
    // window earlier is no longer valid.
    t_temporary.erase(h);
    AttachAndSubclass(h);
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND h = ::GetDlgItem(parent->m_hWnd, int(id));
    return h && SubclassWindow(h);
}

// Puts the former procedure back if WndProc is still the current one, unmaps the object and
// returns the handle. The window itself is not destroyed.
HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (h && m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)) == fw::detail::WndProc)
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- creation ----

bool CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // An override can set its own class first and then call this. The system takes a colour as a
    // class background when its index is passed plus 1.
    if (!cs.lpszClass)
        cs.lpszClass = fw::RegisterWndClass(CS_DBLCLKS, LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return true;
}

bool CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context)
{
    // The rectangle is given by its edges: 10, 20, 110, 70 becomes position 10, 20 and size 100 by
    // 50. For a child window the menu argument carries the control id.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(UINT_PTR(id)), context);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(UINT_PTR(id)), param);
}

// The other creation calls end here. True means that the window exists and is still bound to this
// object.
bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU idOrMenu, LPVOID param)
{
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // The override may change any field of cs or refuse. No WM_NCDESTROY will come after a
    // refusal, so PostNcDestroy is called by hand and an object that deletes itself there still
    // goes; nothing touches it afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return false;
    }
    // The full style is remembered before FWS_ADDTOTITLE is masked out, as that bit is meant for
    // the framework and not for the system.
    m_dwCreateStyle = cs.style;
    cs.style &= ~fw::FWS_ADDTOTITLE;
    HWND h;
    {
        fw::detail::CreateHook hook(this);
        // If this fails late, WM_NCDESTROY has run and the object may have deleted itself. The
        // null result then ends the test below before m_hWnd is read.
        h = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                            cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    // A window whose creation failed was destroyed and unbound already.
    return h != nullptr && m_hWnd == h;
}

bool CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return false;
    HWND h = m_hWnd;
    // Asked beforehand: the destruction of a mapped window runs WM_NCDESTROY, which clears m_hWnd
    // and may delete the object, so afterwards only an unmapped one may be touched.
    bool permanent = FromHandlePermanent(h) == this;
    bool ok = ::DestroyWindow(h) != FALSE;
    if (!permanent)
        m_hWnd = nullptr;
    return ok;
}

// ---- dispatch ----

LRESULT CWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT r = 0;
    if (!OnWndMsg(msg, wp, lp, &r))
        r = DefWindowProc(msg, wp, lp);
    return r;
}

// Calls the procedure the window had before it was subclassed, so a system control keeps its own
// behaviour. Without one the system default is used.
LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (m_pfnSuper)
        return CallWindowProcA(m_pfnSuper, m_hWnd, msg, wp, lp);
    return ::DefWindowProcA(m_hWnd, msg, wp, lp);
}

// Passes on the message as it arrived, whatever the handler did with its own arguments. It is
// meant to be called while a message is being handled, since that is when t_current holds it.
LRESULT CWnd::Default()
{
    const MSG& m = t_current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Returns true with the result set when something here took the message; false sends it on to
// DefWindowProc. Messages from a control are offered to the control's own object first. WM_COMMAND
// and WM_NOTIFY are settled in their cases and never reach the map lookup at the end.
bool CWnd::OnWndMsg(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    switch (msg) {
    case WM_COMMAND:
        if (OnCommand(wp, lp)) {
            *result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (!nm)
            return false;
        if (CWnd* child = FromHandlePermanent(nm->hwndFrom); child && child != this &&
                                                              child->OnChildNotify(msg, wp, lp, result))
            return true;
        fw::Call c;
        c.msg = msg;
        c.wp = wp;
        c.lp = lp;
        // Turned into a narrow request that comes back through this method, so handlers need to
        // know only the narrow form.
        if (nm->code == UINT(TTN_NEEDTEXTW))
            return WideToolTipText(nm, result);
        const fw::MapEntry* e = nullptr;
        // A tool tip entry matches without regard to the control and goes before a notify entry
        // for one id.
        if (nm->code == UINT(TTN_NEEDTEXTA))
            e = fw::FindEntry(GetMessageMap(), fw::Kind::ToolTip, nm->code, 0);
        // An id above 4 GiB (a window handle) is no control id: its low half must not match one.
        if (!e && nm->idFrom <= UINT_PTR(UINT_MAX))
            e = fw::FindEntry(GetMessageMap(), fw::Kind::Notify, nm->code, UINT(nm->idFrom));
        if (e) {
            e->fn(this, c);
            // A handler may decline by leaving handled false; the search then goes on as if there
            // had been no entry.
            if (c.handled) {
                *result = c.result;
                return true;
            }
        }
        if (OnNotify(wp, lp, result))
            return true;
        // The string resource is the last resort, after the map and OnNotify.
        if (nm->code == UINT(TTN_NEEDTEXTA))
            return DefaultToolTipText(nm, result);
        return false;
    }
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_COMPAREITEM: case WM_DELETEITEM: {
        HWND ctl = nullptr;
        if (msg == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // For a menu item hwndItem holds a menu handle, not a window, so there is no control
            // to ask.
            if (dis->CtlType != ODT_MENU)
                ctl = dis->hwndItem;
        } else if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            if (mis->CtlType != ODT_MENU)
                ctl = ::GetDlgItem(m_hWnd, int(mis->CtlID));
        } else if (msg == WM_COMPAREITEM) {
            ctl = reinterpret_cast<COMPAREITEMSTRUCT*>(lp)->hwndItem;
        } else {
            ctl = reinterpret_cast<DELETEITEMSTRUCT*>(lp)->hwndItem;
        }
        if (CWnd* child = FromHandlePermanent(ctl); child && child != this &&
                                                    child->OnChildNotify(msg, wp, lp, result))
            return true;
        break;
    }
    case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Zero when the message comes from the window's own scroll bar, which has no control to
        // offer it to.
        if (lp) {
            if (CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lp)); child && child != this &&
                                                                                child->OnChildNotify(msg, wp, lp, result))
                return true;
        }
        break;
    case WM_SETCURSOR:
        // While a wait is on, the hourglass wins over the cursor of the window under the pointer.
        // TRUE stops further cursor handling.
        if (fw::WaitCursorActive()) {
            RestoreWaitCursor();
            *result = TRUE;
            return true;
        }
        break;
    default:
        break;
    }
    if (const fw::MapEntry* e = fw::FindEntry(GetMessageMap(), fw::Kind::Message, msg, 0)) {
        fw::Call c;
        c.msg = msg;
        c.wp = wp;
        c.lp = lp;
        e->fn(this, c);
        if (c.handled) {
            *result = c.result;
            return true;
        }
    }
    return false;
}

// Splits the command into id and code and routes it. With a control, wp 0x03000065 gives id 101
// and code 0x300, which is EN_CHANGE. The control's object is asked first, and OnCmdMsg only if it
// does not take it.
bool CWnd::OnCommand(WPARAM wp, LPARAM lp)
{
    UINT id = LOWORD(wp);
    int code = HIWORD(wp);
    HWND ctl = reinterpret_cast<HWND>(lp);
    if (ctl) {
        if (CWnd* child = FromHandlePermanent(ctl); child && child != this) {
            LRESULT r = 0;
            if (child->OnChildNotify(WM_COMMAND, wp, lp, &r))
                return true;
        }
    } else {
        // The high word is 0 for a menu and 1 for an accelerator; both become the same code, so
        // one handler serves them.
        code = fw::CN_COMMAND;   // menu or accelerator
    }
    return OnCmdMsg(id, code, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return false; }

// A control's chance to handle what it sent to its parent. Only WM_COMMAND and WM_NOTIFY are
// looked up, by notification code. Drawing, scrolling and colour messages give false here, so a
// control that wants them overrides this method.
bool CWnd::OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result)
{
    fw::Call c;
    c.msg = msg;
    c.wp = wp;
    c.lp = lp;
    const fw::MapEntry* e = nullptr;
    if (msg == WM_COMMAND)
        e = fw::FindEntry(GetMessageMap(), fw::Kind::Reflect, HIWORD(wp), 0);
    else if (msg == WM_NOTIFY)
        e = fw::FindEntry(GetMessageMap(), fw::Kind::ReflectNotify, reinterpret_cast<NMHDR*>(lp)->code, 0);
    if (!e)
        return false;
    e->fn(this, c);
    if (c.handled && result)
        *result = c.result;
    return c.handled;
}

bool CWnd::PreTranslateMessage(MSG* msg)
{
    if (m_bToolTips)
        FilterToolTipMessage(msg);
    // The tip merely watches the message; false lets it go on to be dispatched.
    return false;
}

// ---- tool tips ----

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    // The point is in client coordinates. A point over no child gives the window itself, which
    // counts as no tool.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd)
        return -1;
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = reinterpret_cast<UINT_PTR>(child);
        info->uFlags |= TTF_IDISHWND;
        // The text is not stored but asked for when the tip is about to show, through a
        // notification to info->hwnd that ends up in OnWndMsg.
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return ::GetDlgCtrlID(child);
}

// The tip window is made on the first enabling and afterwards only switched on and off. Its width
// limit lets long texts break into lines. WndProc destroys it along with this window.
bool CWnd::EnableToolTips(bool enable)
{
    m_bToolTips = enable;
    if (enable && !m_hWndToolTip) {
        m_hWndToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd,
                                        nullptr, AfxGetInstanceHandle(), nullptr);
        if (!m_hWndToolTip)
            return false;
        ::SendMessageA(m_hWndToolTip, TTM_SETMAXTIPWIDTH, 0, 300);
    }
    if (m_hWndToolTip)
        ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, enable, 0);
    return true;
}

// Called for each message before dispatch while tips are on. Keeps one tool registered, the one
// under the pointer, and hands the mouse messages on to the tip window.
void CWnd::FilterToolTipMessage(MSG* msg)
{
    if (!m_hWndToolTip || !::IsWindow(m_hWndToolTip))
        return;
    UINT m = msg->message;
    if (m != WM_MOUSEMOVE && m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_RBUTTONDOWN &&
        m != WM_RBUTTONUP && m != WM_MBUTTONDOWN && m != WM_MBUTTONUP)
        return;
    // The message may be for a child, so the position is taken from the screen point and not from
    // lParam, which is relative to the window that receives it.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return;
    POINT p = msg->pt;
    ::ScreenToClient(m_hWnd, &p);
    // The version-5 size, which every common-controls version accepts.
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    INT_PTR hit = OnToolHitTest(CPoint(p), &ti);
    if (hit != m_lastTool) {
        // Replace the one tool with the one under the pointer. The tip first
        // sees the pointer leave it: a tool deleted while it is the current
        // one leaves the tip's leave-check timer running for good.
        TOOLINFOA old{};
        old.cbSize = TTTOOLINFOA_V2_SIZE;
        // Index 0 is enough, as there is never more than one tool. The call fails when there is
        // none, and then nothing is removed.
        if (::SendMessageA(m_hWndToolTip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&old))) {
            MSG away = *msg;
            away.hwnd = m_hWnd;
            away.message = WM_MOUSEMOVE;
            // A point left of and above the client area, so it lies outside the tool whatever its
            // rectangle.
            away.lParam = MAKELPARAM(-1, -1);
            ::SendMessageA(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
            ::SendMessageA(m_hWndToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        }
        if (hit != -1) {
            // A tool that is not a window needs an area. The whole client area serves, because the
            // hit test already decides which tool counts.
            if (!(ti.uFlags & TTF_IDISHWND))
                ::GetClientRect(m_hWnd, &ti.rect);
            ::SendMessageA(m_hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
        m_lastTool = hit;
    }
    MSG relay = *msg;
    ::SendMessageA(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

void CWnd::WinHelp(DWORD_PTR data, UINT command)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(data, command);
}

bool CWnd::WideToolTipText(NMHDR* nm, LRESULT* result)
{
    // Asked as the narrow request, the answer converted from CP932.
    auto* wide = reinterpret_cast<NMTTDISPINFOW*>(nm);
    NMTTDISPINFOA narrow{};
    narrow.hdr = wide->hdr;
    narrow.hdr.code = UINT(TTN_NEEDTEXTA);
    narrow.uFlags = wide->uFlags;
    narrow.lParam = wide->lParam;
    LRESULT r = 0;
    // Back through the normal route. The code is now the narrow one, so this does not lead here
    // again.
    if (!OnWndMsg(WM_NOTIFY, narrow.hdr.idFrom, reinterpret_cast<LPARAM>(&narrow), &r))
        return false;
    // The tip reads the text after this method has returned, so it cannot be on the stack. Each
    // answer overwrites the one before.
    static thread_local wchar_t text[512];
    // The structure started empty, so a null pointer means the handler wrote its text into szText
    // or gave none.
    const char* source = narrow.lpszText ? narrow.lpszText : narrow.szText;
    char loaded[512];
    // The handler may also answer with a string resource, which has to be loaded before it can be
    // converted.
    if (narrow.hinst && IS_INTRESOURCE(narrow.lpszText)) {
        ::LoadStringA(narrow.hinst, UINT(UINT_PTR(narrow.lpszText)), loaded, sizeof loaded);
        source = loaded;
    }
    int n = ::MultiByteToWideChar(932, 0, source, -1, text, int(std::size(text)));
    // The conversion returns 0 when the text does not fit, and the buffer is then not terminated.
    if (n == 0)
        text[std::size(text) - 1] = L'\0';
    wide->lpszText = text;
    wide->hinst = nullptr;
    // Handed back because the handler may have set flags for the tip in the narrow copy.
    wide->uFlags = narrow.uFlags;
    *result = r;
    return true;
}

bool CWnd::DefaultToolTipText(NMHDR* nm, LRESULT* result)
{
    // The tip is the part after "\n" of the control id's string, or all of it.
    static thread_local char text[512];
    UINT id = fw::ToolCtrlId(nm);
    CString s;
    if (id == 0 || !s.LoadString(id))
        return false;
    // For "Open a file\nOpen" the tip is "Open"; without a line break the whole string is used.
    int nl = s.Find('\n');
    if (nl >= 0)
        s = s.Mid(nl + 1);
    // At most 511 bytes are asked for, which leaves room for the terminator.
    size_t n = fw::DbcsSafeCut(s, std::min<size_t>(s.str().size(), sizeof text - 1));
    memcpy(text, s.c_str(), n);
    text[n] = '\0';
    reinterpret_cast<NMTTDISPINFOA*>(nm)->lpszText = text;
    *result = 0;
    return true;
}

// ---- wrappers ----

bool CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    // No window given means a null handle, which the system reads as the top of the stack, unless
    // flags keep the order.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags) != FALSE;
}

// A RECT is laid out as two points in a row, left and top, then right and bottom, and each is
// converted by itself.
void CWnd::ClientToScreen(RECT* r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(r));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(r) + 1);
}

void CWnd::ScreenToClient(RECT* r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(r));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(r) + 1);
}

void CWnd::GetWindowText(CString& out) const
{
    // The length asked for beforehand can be larger than the text really is, so the string is cut
    // to the count that was copied. A failure gives an empty string.
    int n = ::GetWindowTextLengthA(m_hWnd);
    std::string s(size_t(n) + 1, '\0');
    n = ::GetWindowTextA(m_hWnd, s.data(), n + 1);
    s.resize(size_t(n > 0 ? n : 0));
    out = CString(std::move(s));
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

int CWnd::GetDlgItemText(int id, CString& out) const
{
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (!h) {
        out.Empty();
        return 0;
    }
    // The wrapper on the stack is not in the map, so its destructor leaves the control alone.
    CWnd(h).GetWindowText(out);
    return out.GetLength();
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Climbs while the window is a child. An owned popup counts as top level, so the climb does
    // not go on to its owner.
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame never finds itself. For a popup GetParent gives the owner,
    // so the search passes from a dialog to the frame that owns it.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h)))
            return f;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(m_hWnd));
    if (!f)
        f = GetParentFrame();
    // Climbs from frame to frame until one has no frame above it. Null when there was none to
    // begin with.
    while (f) {
        CFrameWnd* up = f->GetParentFrame();
        if (!up)
            break;
        f = up;
    }
    return f;
}

// Changes a style word; false when nothing changes. With swpFlags the
// frame is told through a position change that moves nothing.
static bool modifyStyleWord(HWND wnd, int index, DWORD style, DWORD remove, DWORD add, UINT swpFlags)
{
    // Removal comes first, so a bit named in both ends up set: 0x3 without 0x1 and with 0x4 gives
    // 0x6.
    DWORD next = (style & ~remove) | add;
    if (style == next)
        return false;
    ::SetWindowLongPtrA(wnd, index, LONG_PTR(next));
    if (swpFlags)
        ::SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return true;
}

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    return modifyStyleWord(m_hWnd, GWL_STYLE, GetStyle(), remove, add, swpFlags);
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    return modifyStyleWord(m_hWnd, GWL_EXSTYLE, GetExStyle(), remove, add, swpFlags);
}

// The wrapper is temporary; null when the window has no menu.
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
bool CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr) != FALSE; }
CMenu* CWnd::GetSystemMenu(bool revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    // Boxes share one seam, so tests can answer them.
    if (fw::detail::g_messageBoxHook)
        return fw::detail::g_messageBoxHook(text, type);
    // Without a caption the box takes the title of the top-level window, cut to 255 characters.
    if (!caption) {
        static char title[256];
        ::GetWindowTextA(GetTopLevelParent()->m_hWnd, title, sizeof title);
        caption = title;
    }
    // A panel's box stands over the main window, as AfxMessageBox's does.
    const HWND owner = fw::ModalState::OwnerFor(this);
    fw::ModalState modal(owner);
    return ::MessageBoxA(owner, fw::MessageText::ForBox(text).c_str(), caption, type);
}

// Centres on the alternate window or else the owner; a child is centred on its parent whatever is
// passed. If that window is missing, hidden or minimized, the work area takes its place.
void CWnd::CenterWindow(CWnd* alternate)
{
    RECT r, area;
    ::GetWindowRect(m_hWnd, &r);
    HWND center = alternate ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        center = ::GetParent(m_hWnd);
    if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    // An area from 100 to 500 and a width of 200 give x = (600 - 200) / 2 = 200.
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // A window centred on an owner near a screen edge stays on the work area.
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        RECT work;
        HMONITOR monitor = ::MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST);
        if (monitor && ::GetMonitorInfoA(monitor, &mi))
            work = mi.rcWork;
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // On a work area from 0 to 1000, a window 300 wide at x 900 moves to 700. One 1200 wide
        // would come to -200; the outer max sets it to 0, so the left edge with the title stays in
        // view.
        x = std::max<int>(work.left, std::min<int>(x, work.right - w));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    }
    if (GetStyle() & WS_CHILD) {
        // The sums were done in screen coordinates, but a child is placed relative to its parent's
        // client area.
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM wp, LPARAM lp, bool deep)
{
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessageA(c, msg, wp, lp);
        // Each child gets the message before its own children do. The wrapper made here is
        // unmapped and so does not destroy the window.
        if (deep && ::GetTopWindow(c))
            CWnd(c).SendMessageToDescendants(msg, wp, lp, true);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, bool disableIfNoHandler)
{
    // Goes through the direct children and lets target update each one's state by its control id.
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        CCmdUI ui;
        ui.m_nID = UINT(::GetDlgCtrlID(c));
        ui.m_hOther = c;
        // Such ids are shared by controls like plain labels, so they name no command.
        if (ui.m_nID == 0 || ui.m_nID == 0xFFFF)
            continue;
        // Only push buttons are greyed when nothing handles them.
        bool push = false;
        char cls[16];
        if (GetClassNameA(c, cls, sizeof cls) && lstrcmpiA(cls, "Button") == 0) {
            // Check boxes, radio buttons and group boxes are of the Button class too; the type
            // bits tell them from push buttons.
            DWORD type = DWORD(::GetWindowLongPtrA(c, GWL_STYLE)) & BS_TYPEMASK;
            push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
        }
        ui.DoUpdate(target, disableIfNoHandler && push);
    }
}

// The window a new box should belong to: the popup last active over the top-level window, so the
// box comes up in front of a dialog that is already open. Without such a popup the system returns
// the top-level window itself.
CWnd* CWnd::GetSafeOwner() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    HWND last = h ? ::GetLastActivePopup(h) : nullptr;
    return FromHandle(last ? last : h);
}

// ---- plain handlers ----

int CWnd::OnCreate(LPCREATESTRUCTA) { return int(Default()); }
// These base handlers hand the message on as it arrived, so the arguments an override passes to
// them have no effect. An override that does not call its base leaves out the system's own
// handling.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnRenderFormat(UINT) { Default(); }
void CWnd::OnRenderAllFormats() { Default(); }
void CWnd::OnDestroyClipboard() { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return BOOL(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return BOOL(Default()); }
// Not passed on: 0 is the answer when no override supplies one.
LRESULT CWnd::OnHelpHitTest(WPARAM, LPARAM) { return 0; }

const fw::MessageMap* CWnd::StaticMessageMap()
{
    // No entries of its own, only the link to the base class's map.
    static const fw::MessageMap map{&CCmdTarget::StaticMessageMap, {}};
    return &map;
}

// ---- menus ----

CMenu* CMenu::FromHandle(HMENU h)
{
    // A null handle gives null, so GetMenu and GetSystemMenu can pass on what the system returned
    // without a check.
    if (!h)
        return nullptr;
    return TemporaryWrapper(t_tempMenus, h);
}

bool CMenu::LoadMenu(UINT id)
{
    // The menu held so far goes first, even if loading the new one then fails; the object is empty
    // in that case.
    DestroyMenu();
    m_hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    m_owned = true;
    return m_hMenu != nullptr;
}

bool CMenu::CreateMenu()
{
    DestroyMenu();
    m_hMenu = ::CreateMenu();
    m_owned = true;
    return m_hMenu != nullptr;
}

bool CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_hMenu = ::CreatePopupMenu();
    m_owned = true;
    return m_hMenu != nullptr;
}

// False when there is no menu. One that is not owned is only let go, and that counts as success.
bool CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return false;
    bool ok = m_owned ? ::DestroyMenu(m_hMenu) != FALSE : true;
    m_hMenu = nullptr;
    return ok;
}

int CMenu::GetMenuString(UINT id, CString& out, UINT flags) const
{
    // Text longer than 511 bytes is cut, and a failed call gives an empty string and 0.
    char buf[512];
    int n = ::GetMenuStringA(m_hMenu, id, buf, sizeof buf, flags);
    out = CString(buf, n > 0 ? n : 0);
    return out.GetLength();
}
