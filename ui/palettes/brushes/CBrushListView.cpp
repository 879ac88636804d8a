/*
 * Draws the ten brush cells straight from borrowed entry pointers and turns mouse and menu input
 * into numeric codes for the parent. Cell numbers 0 to 9 stand for clicks, 100 to 107 for menu
 * commands and 150 to 159 for drops, so one notification code carries both the kind and the cell.
 * A drag begun in the preview reaches OnNotify, which moves a grey frame from cell to cell through
 * dropCell and reports the drop at the end. The page must refill the cells after its lists change,
 * because nothing here tracks the entries' lifetime.
 */
#include "ui/palettes/brushes/CBrushListView.h"

#include <cstdio>

#include "document/win/WinBitmaps.h"
#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/palettes/brushes/BrushGrid.h"

bool CBrushListView::menuOpen = false;

FW_MESSAGES(CBrushListView)
{
    // The command ids form two separate runs, 34858 to 34862 and 34927 to 34929, so two ranges
    // lead to the same handler.
    return {
        fw::on<WM_PAINT>(&CBrushListView::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&CBrushListView::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&CBrushListView::OnRButtonDown),
        fw::command_range(CBrushListView::CmdShowTransform, CBrushListView::CmdRegister,
                          &CBrushListView::OnMenuCommand),
        fw::command_range(CBrushListView::CmdReplace, CBrushListView::CmdLoad, &CBrushListView::OnMenuCommand),
    };
}

namespace {

// The grid is built afresh from the client size for each use, so drawing and hit testing agree
// after a resize without any stored layout.
brushes::BrushGrid gridOf(const CWnd& w)
{
    CRect r;
    w.GetClientRect(&r);
    return brushes::BrushGrid(r.Width(), r.Height());
}

// "ＭＳ Ｐゴシック" at 6912 / dpi tenths of a point.
HFONT numberFont(HDC dc)
{
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    // At 96 dpi this gives 72 tenths and a height of 9.6, rounded to 10 pixels; at 120 dpi it
    // gives 57 tenths and 9.5, again 10. The text thus keeps about the same pixel size to fit the
    // cells. A dpi of zero falls back to 72 tenths.
    const int tenths = dpi > 0 ? 6912 / dpi : 72;
    LOGFONTA lf{};
    lf.lfHeight = -::MulDiv(tenths, ::GetDeviceCaps(dc, LOGPIXELSY), 720);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "ＭＳ Ｐゴシック");
    return ::CreateFontIndirectA(&lf);
}

} // namespace

// Stores the pointer without taking ownership and draws nothing; the caller follows with
// RedrawCells. A null entry empties the cell, and a cell outside 0 to 9 is ignored.
void CBrushListView::SetCell(int cell, CBrushStat* entry)
{
    if (cell >= 0 && cell < 10)
        cells_[size_t(cell)] = entry;
}

// Paints the picture and then the number over it, without clearing the cell first. The cell index
// isn't checked here, so callers must pass 0 to 9.
void CBrushListView::DrawContent(HDC dc, int cell) const
{
    const CBrushStat* e = cells_[size_t(cell)];
    if (!e)
        return;
    const float d = brushes::BrushGrid::PreviewDiameter(e->diameter);
    HBITMAP bmp = nullptr;
    // The kind decides how the entry is read: the cast to CBrushStatBitmap is valid for KindBitmap
    // alone. An unknown kind leaves bmp null and still gets its number.
    switch (e->kind) {
    case CBrushStat::KindPen: bmp = createBrushPreviewDib(d, e->density, e->aspect, e->angle, 28); break;
    case CBrushStat::KindLine: bmp = createPenWidthPreviewBitmap(d, 32); break;
    case CBrushStat::KindBitmap:
        bmp = createThumbnailBitmap(static_cast<const CBrushStatBitmap*>(e)->stamp.get(), 32);
        break;
    default: break;
    }
    const brushes::BrushGrid g = gridOf(*this);
    if (bmp) {
        BITMAP info{};
        ::GetObjectA(bmp, sizeof info, &info);
        HDC mem = ::CreateCompatibleDC(dc);
        // The old bitmap goes back into the memory DC before the cleanup, since GDI doesn't delete
        // a bitmap that is still selected.
        HGDIOBJ old = ::SelectObject(mem, bmp);
        int x = 0, y = 0;
        g.ContentOrigin(cell, x, y);
        ::BitBlt(dc, x, y, info.bmWidth - 2, info.bmHeight - 2, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::DeleteObject(bmp);
    }
    const std::string text = brushes::BrushGrid::NumberText(e->diameter);
    if (!text.empty()) {
        HFONT font = numberFont(dc);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        // Transparent mode keeps the picture visible behind the digits; the old mode is put back
        // because the DC is shared with the other cells' drawing.
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        int x = 0, y = 0;
        g.NumberOrigin(cell, x, y);
        ::TextOutA(dc, x, y, text.c_str(), int(text.size()));
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
    }
}

void CBrushListView::DrawGrid(HDC dc) const
{
    const brushes::BrushGrid g = gridOf(*this);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, 0, g.H / 2, nullptr);
    ::LineTo(dc, g.W, g.H / 2);
    // Four inner lines make five columns; the horizontal line at half the height makes the two
    // rows.
    for (int i = 1; i <= 4; ++i) {
        ::MoveToEx(dc, i * g.CW, 0, nullptr);
        ::LineTo(dc, i * g.CW, g.H);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void CBrushListView::DrawFrame(HDC dc, int cell, COLORREF colour) const
{
    const brushes::CellRect r = gridOf(*this).FrameRect(cell);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // The null brush leaves the inside of the rectangle unpainted, so the frame can be drawn after
    // the content.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CBrushListView::OnPaint()
{
    CPaintDC dc(this);
    const brushes::BrushGrid g = gridOf(*this);
    RECT all{0, 0, g.W, g.H};
    ::FillRect(dc.m_hDC, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    DrawGrid(dc.m_hDC);
    for (int i = 0; i < 10; ++i)
        DrawContent(dc.m_hDC, i);
}

// Draws at once through a client DC instead of waiting for a paint message, so drag feedback
// follows the cursor. Without a window, or with a cell outside -1 to 9, it does nothing.
void CBrushListView::RedrawCells(int cell)
{
    if (!m_hWnd || cell < -1 || cell > 9)
        return;
    CClientDC dc(this);
    const brushes::BrushGrid g = gridOf(*this);
    if (cell == -1) {
        RECT all{0, 0, g.W, g.H};
        ::FillRect(dc.m_hDC, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        DrawGrid(dc.m_hDC);
        for (int i = 0; i < 10; ++i) {
            DrawContent(dc.m_hDC, i);
            if (cells_[size_t(i)] && cells_[size_t(i)]->selected == 1)
                DrawFrame(dc.m_hDC, i, RGB(0, 0, 0));
        }
        return;
    }
    DrawGrid(dc.m_hDC);
    // Clearing the inner rectangle erases the cell's old picture and leaves the neighbours alone.
    // The frame has to come after the content, or the content could cover it.
    const brushes::CellRect in = g.InnerRect(cell);
    RECT r{in.left, in.top, in.right, in.bottom};
    ::FillRect(dc.m_hDC, &r, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    DrawContent(dc.m_hDC, cell);
    // Selection wins over the drop mark: a selected cell keeps its black frame while a brush is
    // dragged over it.
    if (cells_[size_t(cell)] && cells_[size_t(cell)]->selected == 1)
        DrawFrame(dc.m_hDC, cell, RGB(0, 0, 0));
    else if (cell == dropCell)
        DrawFrame(dc.m_hDC, cell, RGB(128, 128, 128));
}

void CBrushListView::NotifyParent(UINT code)
{
    PaletteNotify(this, GetParent(), code);
}

void CBrushListView::OnLButtonDown(UINT, CPoint pt)
{
    const int cell = gridOf(*this).PressCell(pt.x, pt.y);
    // The cell number itself is the code, so the command codes must stay clear of 0 to 9.
    if (cell >= 0)
        NotifyParent(UINT(cell));
}

int CBrushListView::MenuCellAt(CPoint pt) const
{
    return gridOf(*this).MenuCell(pt.x, pt.y);
}

void CBrushListView::PrepareMenu(HMENU popup, int cell) const
{
    // Cell returns null for an index outside 0 to 9, so a right click away from the cells simply
    // greys the delete command.
    const CBrushStat* e = Cell(cell);
    ::EnableMenuItem(popup, CmdDelete, MF_BYCOMMAND | (e && e->selected == 1 ? MF_ENABLED : MF_GRAYED));
    if (lineMode) {
        ::EnableMenuItem(popup, CmdShowTransform, MF_BYCOMMAND | MF_GRAYED);
        ::EnableMenuItem(popup, CmdFromSelection, MF_BYCOMMAND | MF_GRAYED);
    } else {
        ::CheckMenuItem(popup, CmdShowTransform, MF_BYCOMMAND | (transformShown ? MF_CHECKED : MF_UNCHECKED));
    }
}

// The flag is static and so shared by all views of this class. TrackPopupMenu runs its own message
// loop, during which another right press can arrive; the flag turns that one away.
void CBrushListView::OnRButtonDown(UINT, CPoint pt)
{
    if (menuOpen)
        return;
    menuOpen = true;
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenu));
    if (menu) {
        HMENU popup = ::GetSubMenu(menu, 0);
        // Items are greyed and checked before tracking starts, from the cell under the press,
        // which need not be the selected one.
        PrepareMenu(popup, MenuCellAt(pt));
        POINT screen = pt;
        ::ClientToScreen(m_hWnd, &screen);
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    }
    Default();
    menuOpen = false;
    // Destroying the loaded menu also destroys its popup, so the popup needs no call of its own.
    if (menu)
        ::DestroyMenu(menu);
}

void CBrushListView::OnMenuCommand(UINT id)
{
    // Maps menu ids to the page's codes, keeping resource ids out of the page; CmdLoad, for
    // example, becomes 105.
    static constexpr MenuNotice kNotices[] = {
        {CmdShowTransform, CodeShowTransform}, {CmdRegister, CodeRegister}, {CmdDelete, CodeDelete},
        {CmdFromSelection, CodeFromSelection}, {CmdReset, CodeReset},       {CmdLoad, CodeLoad},
        {CmdSave, CodeSave},                   {CmdReplace, CodeReplace},
    };
    PaletteMenuNotice(this, id, kNotices);
}

bool CBrushListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lp);
    // Notices from other controls go on to the base class; those from 1211 are handled here and
    // marked as such.
    if (!nm || nm->idFrom != 1211)
        return CStatic::OnNotify(wp, lp, result);
    // The notice carries no position, so the cursor is read in screen coordinates for the inside
    // test and then converted for the cell lookup.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect screen;
    GetWindowRect(&screen);
    const bool inside = screen.PtInRect(cursor) != 0;
    POINT client = cursor;
    ::ScreenToClient(m_hWnd, &client);
    const int cell = MenuCellAt(CPoint(client.x, client.y));
    if (nm->code == DragMoved) {
        if (inside && cell != dropCell) {
            const int old = dropCell;
            // dropCell is cleared before the old cell is redrawn, as RedrawCells would otherwise
            // give it the grey frame again. The new cell is stored before its own redraw for the
            // opposite reason.
            dropCell = -1;
            if (old >= 0)
                RedrawCells(old);
            dropCell = cell;
            RedrawCells(cell);
        } else if (!inside && dropCell >= 0) {
            const int old = dropCell;
            dropCell = -1;
            RedrawCells(old);
        }
    } else if (nm->code == DragEnded) {
        // The mark is removed first, wherever the drag ends; a drop is then reported only over a
        // cell. Cell 3 sends 150 + 3 = 153.
        if (dropCell >= 0) {
            const int old = dropCell;
            dropCell = -1;
            RedrawCells(old);
        }
        if (inside && cell >= 0)
            NotifyParent(CodeDrop + UINT(cell));
    }
    *result = TRUE;
    return true;
}
