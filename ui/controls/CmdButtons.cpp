/*
 * Gives the icon buttons their pictures and handles the mouse release. CCmdButton lets the click
 * run, then passes the focus on; CToolButton3 first checks whether the release fell on a slot
 * button and reports the pair through assignSlot.
 */
#include "ui/controls/CmdButtons.h"

#include "framework/App.h"
#include "framework/Globals.h"

HICON loadProgramIcon(int iconId, int cx, int cy)
{
    return HICON(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, cx, cy, 0));
}

FW_MESSAGES(CCmdButton)
{
    return {fw::on<WM_LBUTTONUP>(&CCmdButton::OnLButtonUp)};
}

void CCmdButton::OnLButtonUp(UINT, CPoint)
{
    Default();
    // A click handler may have moved the focus elsewhere; then it is left alone.
    if (::GetFocus() == m_hWnd)
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            ::SetFocus(main->m_hWnd);
}

// Without a window only the id is kept; picture and position are not applied later.
void CToolButton::SetIcon(int id, int x, int y)
{
    SetIconId(id);
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, x, y, 22, 22, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CToolButton::SetIconId(int id)
{
    iconId = id;
    if (m_hWnd)
        CButton::SetIcon(loadProgramIcon(id, 18, 18));
}

void CToolButton2::SetIcon(int id, int x, int y)
{
    // Nothing is stored, so a call before the window exists has no effect.
    if (!m_hWnd)
        return;
    CButton::SetIcon(loadProgramIcon(id, 36, 16));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 39, 20, SWP_NOACTIVATE | SWP_NOZORDER);
}

FW_MESSAGES(CToolButton3)
{
    return {fw::on<WM_LBUTTONUP>(&CToolButton3::OnLButtonUp)};
}

void CToolButton3::SetIconId(int id)
{
    iconId = id;
    if (m_hWnd)
        CButton::SetIcon(loadProgramIcon(id, 18, 18));
}

void CToolButton3::OnLButtonUp(UINT flags, CPoint pt)
{
    // Slot rectangles come in screen coordinates, so the release point is converted to match.
    POINT screen = pt;
    ::ClientToScreen(m_hWnd, &screen);
    HWND parent = slotParent && slotParent->m_hWnd ? slotParent->m_hWnd : ::GetParent(m_hWnd);
    for (int slot : kSlots) {
        HWND button = ::GetDlgItem(parent, slot);
        RECT r;
        if (button && ::GetWindowRect(button, &r) && ::PtInRect(&r, screen)) {
            if (assignSlot)
                assignSlot(iconId, slot);
            // Only the first slot hit in kSlots order is assigned.
            break;
        }
    }
    CCmdButton::OnLButtonUp(flags, pt);
}
