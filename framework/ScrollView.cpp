/*
 * Scrolls a view by keeping an offset, m_pos, and shifting the drawing origin by it.
 * SetScrollSizes and size changes lead to UpdateBars, which decides which bars are needed and
 * keeps the offset in range. Bar messages go through ScrollAxis to OnScrollBy, which changes m_pos
 * and asks for a repaint; OnPrepareDC then applies the offset.
 */
#include "framework/ScrollView.h"

#include <algorithm>

FW_MESSAGES(CScrollView)
{
    return {
        fw::on<WM_SIZE>(&CScrollView::OnSize),
        fw::on<WM_HSCROLL>(&CScrollView::OnHScroll),
        fw::on<WM_VSCROLL>(&CScrollView::OnVScroll),
    };
}

void CScrollView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line)
{
    m_nMapMode = mapMode;
    m_total = CSize(std::max(0, int(total.cx)), std::max(0, int(total.cy)));
    // Steps not given are derived from the total: 1000 by 50 yields a page of 100 by 5 and a line
    // of 10 by 1, the last raised from 0 so that the arrows still move.
    m_page = CSize(page.cx > 0 ? page.cx : m_total.cx / 10, page.cy > 0 ? page.cy : m_total.cy / 10);
    m_line = CSize(line.cx > 0 ? line.cx : std::max(1, int(m_total.cx / 100)),
                   line.cy > 0 ? line.cy : std::max(1, int(m_total.cy / 100)));
    UpdateBars();
}

void CScrollView::UpdateBars()
{
    // ShowScrollBar can change the client size and send WM_SIZE at once, which returns here
    // through OnSize; the flag stops that recursion.
    if (!m_hWnd || m_bInUpdate)
        return;
    m_bInUpdate = true;
    CRect client;
    GetClientRect(&client);
    // The bars' own width counts when deciding: the client with no bar shown.
    int cx = client.Width(), cy = client.Height();
    if (GetStyle() & WS_VSCROLL)
        cx += GetSystemMetrics(SM_CXVSCROLL);
    if (GetStyle() & WS_HSCROLL)
        cy += GetSystemMetrics(SM_CYHSCROLL);
    // One bar can make the other necessary. With 17-pixel bars, a 300 by 200 client and 310 by 190
    // content, the horizontal bar leaves 183 rows, so the vertical one is needed too.
    bool needH = m_total.cx > cx, needV = m_total.cy > cy;
    if (needH && !needV)
        needV = m_total.cy > cy - GetSystemMetrics(SM_CYHSCROLL);
    if (needV && !needH)
        needH = m_total.cx > cx - GetSystemMetrics(SM_CXVSCROLL);
    if (needV)
        cx -= GetSystemMetrics(SM_CXVSCROLL);
    if (needH)
        cy -= GetSystemMetrics(SM_CYHSCROLL);
    CPoint pos(std::clamp(int(m_pos.x), 0, std::max(0, int(m_total.cx) - cx)),
               std::clamp(int(m_pos.y), 0, std::max(0, int(m_total.cy) - cy)));
    // A bar not needed is hidden with its range emptied.
    auto setBar = [&](int bar, bool need, int total, int page, int position) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        si.nMax = need ? total - 1 : 0;
        si.nPage = need ? UINT(page) : 0;
        si.nPos = need ? position : 0;
        ::ShowScrollBar(m_hWnd, bar, need);
        if (need)
            ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    };
    setBar(SB_HORZ, needH, m_total.cx, cx, pos.x);
    setBar(SB_VERT, needV, m_total.cy, cy, pos.y);
    if (!needH)
        pos.x = 0;
    if (!needV)
        pos.y = 0;
    m_bInUpdate = false;
    // A larger window can pull the offset back: with a total of 1000 and an offset of 700, a
    // client 400 wide allows 600, so the view scrolls by -100.
    if (pos != m_pos)
        OnScrollBy(CSize(pos.x - m_pos.x, pos.y - m_pos.y));
}

void CScrollView::ScrollToPosition(CPoint pt)
{
    // OnScrollBy does not check the range; UpdateBars corrects a point past the end once there is
    // a window.
    OnScrollBy(CSize(pt.x - m_pos.x, pt.y - m_pos.y));
    UpdateBars();
}

bool CScrollView::OnScrollBy(CSize by)
{
    if (by.cx == 0 && by.cy == 0)
        return false;
    m_pos.x += by.cx;
    m_pos.y += by.cy;
    if (m_hWnd) {
        if (GetStyle() & WS_HSCROLL)
            ::SetScrollPos(m_hWnd, SB_HORZ, m_pos.x, TRUE);
        if (GetStyle() & WS_VSCROLL)
            ::SetScrollPos(m_hWnd, SB_VERT, m_pos.y, TRUE);
        Invalidate(true);
    }
    return true;
}

void CScrollView::ScrollAxis(int bar, UINT code)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, bar, &si))
        return;
    bool horz = bar == SB_HORZ;
    int line = horz ? m_line.cx : m_line.cy;
    int page = horz ? m_page.cx : m_page.cy;
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    // nTrackPos has 32 bits, while the position in the scroll message has only 16.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    default: return;
    }
    // The last position still fills the window: nMax 999 and nPage 300 give 700, which is also
    // where SB_BOTTOM ends.
    int maxPos = std::max(0, si.nMax - std::max(0, int(si.nPage) - 1));
    pos = std::clamp(pos, 0, maxPos);
    int now = horz ? m_pos.x : m_pos.y;
    OnScrollBy(horz ? CSize(pos - now, 0) : CSize(0, pos - now));
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    CView::OnPrepareDC(dc, info);
    // A printed page must not depend on how far the window is scrolled.
    if (dc && !dc->IsPrinting())
        dc->SetViewportOrg(-m_pos.x, -m_pos.y);
}

void CScrollView::OnSize(UINT, int, int)
{
    Default();
    UpdateBars();
}

void CScrollView::OnHScroll(UINT code, UINT, CScrollBar*) { ScrollAxis(SB_HORZ, code); }

void CScrollView::OnVScroll(UINT code, UINT, CScrollBar*) { ScrollAxis(SB_VERT, code); }
