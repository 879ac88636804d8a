/*
 * Hands focus and activation back to the main frame after a palette was used, relays control
 * notifications, and answers help and tool tip requests from control ids. The focus and activation
 * helpers do nothing while there is no main window. PaletteMenuNotice builds on PaletteNotify and
 * PaletteOnRButtonUp, PaletteHelpAt on PaletteControlAt, and the shorter showStringTableTip passes
 * an identity mapping to the longer one.
 */
#include "ui/controls/PaletteHandlers.h"

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Globals.h"

#include <cstring>

void PaletteOnLButtonUp(CWnd* wnd)
{
    if (!wnd || !wnd->m_hWnd)
        return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return;
    HWND focus = ::GetFocus();
    CFrameWnd* frame = wnd->GetParentFrame();
    const bool onFrame = frame ? focus == frame->m_hWnd : focus == nullptr;
    if (onFrame)
        ::SetFocus(main->m_hWnd);
}

void PaletteOnRButtonUp(CWnd*)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SetActiveWindow(main->m_hWnd);
}

void PaletteNotify(CWnd* from, CWnd* to, UINT code)
{
    if (!to)
        return;
    // The header lives on this stack frame, which is enough for a synchronous SendMessage; a
    // receiver must not keep the pointer.
    NMHDR nm{from->m_hWnd, UINT_PTR(from->GetDlgCtrlID()), code};
    to->SendMessage(WM_NOTIFY, WPARAM(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
}

void PaletteMenuNotice(CWnd* list, UINT command, std::span<const MenuNotice> table)
{
    for (const MenuNotice& n : table)
        if (n.command == command) {
            // The parent hears the code before the activation moves, and the first matching row
            // ends the search.
            PaletteNotify(list, list->GetParent(), n.code);
            PaletteOnRButtonUp(list);
            return;
        }
}

void PlaceControls(CWnd* page, std::span<const ControlPlace> places)
{
    for (const ControlPlace& p : places)
        if (HWND h = ::GetDlgItem(page->m_hWnd, int(p.id)))
            ::SetWindowPos(h, nullptr, p.x, p.y, p.w, p.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaletteOnComboCloseUp(CWnd*)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SetActiveWindow(main->m_hWnd);
}

int PaletteControlAt(CWnd* wnd, LPARAM point)
{
    // The casts to short keep coordinates signed: 0xFFFF becomes -1, not 65535.
    POINT p{short(LOWORD(point)), short(HIWORD(point))};
    HWND child = ::ChildWindowFromPointEx(wnd->m_hWnd, p, CWP_SKIPINVISIBLE);
    if (!child || child == wnd->m_hWnd)
        return 0;
    const int id = ::GetDlgCtrlID(child);
    return id > 0 ? id : 0;
}

LRESULT PaletteHelpAt(CWnd* wnd, LPARAM point, UINT templateId, std::span<const HelpAlias> aliases)
{
    const int id = PaletteControlAt(wnd, point);
    // For example, template 130 gives 0x20082, while a hit on control 1001 gives 0x103E9.
    if (id == 0)
        return 0x20000 + templateId;
    for (const HelpAlias& a : aliases)
        if (UINT(id) == a.label)
            return 0x10000 + a.control;
    return 0x10000 + id;
}

bool showStringTableTip(NMHDR* nm, LRESULT* result)
{
    return showStringTableTip(nm, result, [](int controlId) { return controlId; });
}

bool showStringTableTip(NMHDR* nm, LRESULT* result, const std::function<int(int controlId)>& stringOf)
{
    if (!nm || nm->code != TTN_NEEDTEXTA)
        return false;
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    if (!(tt->uFlags & TTF_IDISHWND))
        return false;
    const int control = ::GetDlgCtrlID(reinterpret_cast<HWND>(nm->idFrom));
    // The text starts empty and points at the structure's own buffer, so a control without a
    // string still gets a valid, blank answer.
    tt->szText[0] = '\0';
    tt->lpszText = tt->szText;
    if (control != 0)
        if (const int id = stringOf(control); id > 0)
            ::LoadStringA(AfxGetResourceHandle(), UINT(id), tt->szText, int(sizeof tt->szText));
    if (result)
        *result = 0;
    return true;
}
