// F1 and context help: the keys, WM_HELP in frames and dialogs, and the
// context-help mode that asks the window under a click for its help id.
#include "framework/App.h"
#include "framework/Dialog.h"
#include "framework/Frame.h"

namespace {
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The deepest visible window of our own top-level window under a screen point.
HWND OwnWindowAt(HWND h, POINT p)
{
    HWND w = ::GetAncestor(h, GA_ROOT);
    RECT r;
    if (!w || !::GetWindowRect(w, &r) || !::PtInRect(&r, p))
        return nullptr;
    for (;;) {
        POINT c = p;
        ::ScreenToClient(w, &c);
        HWND child = ::ChildWindowFromPointEx(w, c, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == w)
            return w;
        w = child;
    }
}
} // namespace

namespace fw {
bool PreTranslateHelpKey(CWnd* wnd, MSG* msg)
{
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F1 || !wnd->m_hWnd)
        return false;
    if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU))
        return false;
    if (KeyDown(VK_SHIFT)) {
        RunContextHelp(wnd);
        return true;
    }
    HELPINFO hi{};
    hi.cbSize = sizeof hi;
    hi.iContextType = HELPINFO_WINDOW;
    hi.hItemHandle = msg->hwnd;
    hi.iCtrlId = ::GetDlgCtrlID(msg->hwnd);
    ::GetCursorPos(&hi.MousePos);
    ::SendMessageA(wnd->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    return true;
}

bool RunContextHelp(CWnd* owner)
{
    HWND h = owner->m_hWnd;
    if (!h)
        return false;
    ::SetCapture(h);
    HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32651)));   // the help arrow
    DWORD_PTR answer = 0;
    bool clicked = false;
    MSG msg;
    for (;;) {
        if (::GetCapture() != h)
            break;   // another window took the mouse: the mode ends
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) {
            POINT p{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
            if (msg.message == WM_LBUTTONDOWN)
                ::ClientToScreen(msg.hwnd, &p);
            // The window under the point, then its parents, until one answers.
            HWND hit = ::WindowFromPoint(p);
            if (hit && ::GetWindowThreadProcessId(hit, nullptr) != ::GetCurrentThreadId())
                hit = OwnWindowAt(h, p);   // another program's window lies over ours
            for (HWND w = hit; w && !answer; w = ::GetParent(w)) {
                if (::GetWindowThreadProcessId(w, nullptr) != ::GetCurrentThreadId())
                    break;
                POINT c = p;
                ::ScreenToClient(w, &c);
                answer = DWORD_PTR(::SendMessageA(w, WM_HELPHITTEST, 0, MAKELPARAM(c.x, c.y)));
            }
            clicked = true;
            break;
        }
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
            continue;   // other input is swallowed while the mode lasts
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (::GetCapture() == h)
        ::ReleaseCapture();
    ::SetCursor(old);
    if (clicked && answer)
        owner->WinHelp(answer, HELP_CONTEXT);
    return clicked && answer;
}
} // namespace fw

LRESULT CFrameWnd::OnHelp(WPARAM, LPARAM lp)
{
    // A menu item's help, else the command being tracked, else the frame's own.
    const auto* hi = reinterpret_cast<const HELPINFO*>(lp);
    UINT id = m_nIDTracking;
    if (hi && hi->iContextType == HELPINFO_MENUITEM && hi->iCtrlId > 0)
        id = UINT(hi->iCtrlId);
    if (!id)
        id = m_nIDHelp;
    WinHelp(0x10000 + id, HELP_CONTEXT);
    return TRUE;
}

void CFrameWnd::OnContextHelp() { fw::RunContextHelp(this); }

LRESULT CDialog::OnHelp(WPARAM, LPARAM)
{
    WinHelp(0x20000 + (m_nIDHelp ? m_nIDHelp : m_nIDTemplate), HELP_CONTEXT);
    return TRUE;
}
