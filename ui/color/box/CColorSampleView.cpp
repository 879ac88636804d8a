/*
 * Paints one colour cell from a borrowed source and turns mouse input into notices for the parent.
 * A new source is painted into the cell directly, while a change of selection goes through an
 * invalidation and OnPaint, which draws the picture first and the frames over it. Menu choices
 * come back to the cell itself as commands, and these are mapped to notice codes before they go on
 * to the parent.
 */
#include "ui/color/box/CColorSampleView.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/controls/PaletteHandlers.h"

FW_MESSAGES(CColorSampleView)
{
    return {
        fw::on<WM_PAINT>(&CColorSampleView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CColorSampleView::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&CColorSampleView::OnRButtonDown),
        fw::command_range(CColorSampleView::CmdDelete, CColorSampleView::CmdReset, &CColorSampleView::OnMenuCommand),
        fw::command_range(CColorSampleView::CmdReplace, CColorSampleView::CmdLoad, &CColorSampleView::OnMenuCommand),
    };
}

void CColorSampleView::PaintSource(CDC* dc, const RECT& r)
{
    if (source)
        source->Draw(dc, &r);
    else
        dc->FillSolidRect(r, RGB(128, 128, 128));
}

void CColorSampleView::SetColorSource(const tvcolor::CColorBase* s)
{
    source = s;
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CRect r;
    GetClientRect(&r);
    // Keeps the black outer frame standing; the selection frames further in are painted over until
    // the next WM_PAINT.
    r.DeflateRect(1, 1);
    PaintSource(&dc, r);
}

void CColorSampleView::SetSelected(bool on)
{
    if ((selected != 0) == on)
        return;
    selected = on ? 1 : 0;
    if (m_hWnd)
        Invalidate(true);
}

void CColorSampleView::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    PaintSource(&dc, r);
    // Rectangle fills with the current brush, so without the null brush each frame would cover the
    // picture.
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc.m_hDC, ::GetStockObject(BLACK_PEN));
    ::Rectangle(dc.m_hDC, r.left, r.top, r.right, r.bottom);
    if (selected) {
        ::Rectangle(dc.m_hDC, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        ::SelectObject(dc.m_hDC, ::GetStockObject(WHITE_PEN));
        ::Rectangle(dc.m_hDC, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    }
    ::SelectObject(dc.m_hDC, oldPen);
    ::SelectObject(dc.m_hDC, oldBrush);
}

void CColorSampleView::NotifyParent(UINT code)
{
    PaletteNotify(this, GetParent(), code);
}

void CColorSampleView::OnLButtonDown(UINT, CPoint)
{
    NotifyParent(CodeClick);
}

void CColorSampleView::OnRButtonDown(UINT, CPoint pt)
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenu));
    if (menu) {
        // The menu needs screen coordinates, while the mouse message brings client ones. Since
        // TPM_RETURNCMD is not set, the choice arrives at this window as WM_COMMAND.
        POINT screen = pt;
        ::ClientToScreen(m_hWnd, &screen);
        ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd,
                         nullptr);
    }
    Default();
    if (menu)
        ::DestroyMenu(menu);
}

void CColorSampleView::OnMenuCommand(UINT id)
{
    // The second command range, 34925 to 34930, also admits 34927 to 34929, which have no entry
    // here.
    static constexpr MenuNotice kNotices[] = {
        {CmdDelete, CodeDelete}, {CmdReset, CodeReset}, {CmdLoad, CodeLoad},
        {CmdSave, CodeSave},     {CmdReplace, CodeReplace},
    };
    PaletteMenuNotice(this, id, kNotices);
}
