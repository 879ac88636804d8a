/*
 * Draws a flat text button and runs its hover frame. The first mouse move paints the frame
 * straight onto the window and starts a timer; the timer polls the pointer and, once it is
 * outside, repaints and stops. A press ends the hover state, and pressed keeps it from starting
 * again until release.
 */
#include "ui/controls/CMenuButton.h"

#include "framework/App.h"
#include "framework/Frame.h"

#include <cstring>

FW_MESSAGES(CMenuButton)
{
    return {
        fw::on<WM_MOUSEMOVE>(&CMenuButton::OnMouseMove),
        fw::on<WM_TIMER>(&CMenuButton::OnTimer),
        fw::on<WM_LBUTTONDOWN>(&CMenuButton::OnLButtonDown),
        fw::on<WM_LBUTTONUP>(&CMenuButton::OnLButtonUp),
    };
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    ::FillRect(dc, &r, face);
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF oldBk = ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    char text[256] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    // The text moves one pixel right and down while the button is held.
    const int at = selected ? 4 : 3;
    ::TextOutA(dc, at, at, text, int(strlen(text)));
    if (selected) {
        CDC::FromHandle(dc)->Draw3dRect(r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBk);
}

void CMenuButton::OnMouseMove(UINT, CPoint)
{
    if (pressed) {
        Default();
        return;
    }
    // The frame is already there and the timer already running.
    if (hover == 1)
        return;
    hover = 1;
    CClientDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.Draw3dRect(r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    SetTimer(kHoverTimer, kHoverPeriod);
}

void CMenuButton::OnTimer(UINT_PTR)
{
    // The cursor is asked for directly, since moves outside the window send it no message.
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    CRect r;
    GetClientRect(&r);
    if (!r.PtInRect(p)) {
        hover = 0;
        // DrawItem paints no raised frame, so a repaint removes it.
        Invalidate(true);
        KillTimer(kHoverTimer);
    }
    Default();
}

void CMenuButton::OnLButtonDown(UINT, CPoint)
{
    if (hover == 1) {
        hover = 0;
        KillTimer(kHoverTimer);
    }
    pressed = 1;
    Default();
}

void CMenuButton::OnLButtonUp(UINT, CPoint)
{
    pressed = 0;
    // The button's own handling sends the click, so the focus is looked at only afterwards.
    Default();
    CFrameWnd* frame = GetParentFrame();
    if (frame && ::GetFocus() == frame->m_hWnd)
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            ::SetFocus(main->m_hWnd);
}
