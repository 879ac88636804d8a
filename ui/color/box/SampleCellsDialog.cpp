/*
 * Shows a scrollable list of colour sources in a fixed grid of cell windows. The grid model
 * decides what each cell shows and calls back through showSource and setSelected, while the dialog
 * owns the windows and copies the resulting range and position to the scroll bar. Until
 * AttachCells has run, the scroll bar code does nothing.
 */
#include "ui/color/box/SampleCellsDialog.h"

FW_MESSAGES(SampleCellsDialog)
{
    return {
        fw::on<WM_VSCROLL>(&SampleCellsDialog::OnVScroll),
    };
}

SampleCellsDialog::SampleCellsDialog(UINT templateId, const Layout& layout)
    : CPaletteDialog(templateId), layout_(layout)
{
    // The grid takes its shape from the layout, as CellCount does. Columns times rows must not
    // exceed kCells, the size of the cells array.
    grid.columns = layout.columns;
    grid.rows = layout.rows;
}

void SampleCellsDialog::AttachCells()
{
    scroll.SubclassDlgItem(layout_.scrollId, this);
    ::SetWindowPos(scroll.m_hWnd, nullptr, layout_.scrollX, layout_.scrollY, 16, 104, SWP_NOZORDER | SWP_NOACTIVATE);
    const UINT placing = SWP_NOZORDER | SWP_NOACTIVATE | (layout_.quietPlacing ? SWP_NOREDRAW : 0);
    for (int i = 0; i < CellCount(); ++i) {
        // Cells run row by row: with 12 columns, cell 14 is row 1, column 2, and a row step of 17
        // puts its top at 3 + 17 = 20.
        const int r = i / layout_.columns, c = i % layout_.columns;
        const CRect place(CPoint(layout_.cellLeft + layout_.cellStep * c, 3 + layout_.rowStep * r),
                          CSize(layout_.cellWidth, layout_.cellHeight));
        const UINT id = layout_.firstCell + UINT(i);
        // A template without the cells gets them made here.
        if (!cells[i].SubclassDlgItem(id, this))
            cells[i].Create("", SS_NOTIFY | WS_VISIBLE, place, this, id);
        ::SetWindowPos(cells[i].m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(), placing);
    }
    scroll.SetScrollRange(0, 10);
    scroll.SetScrollPos(0);
}

void SampleCellsDialog::showSource(int cell, const tvcolor::CColorBase* source)
{
    if (cell >= 0 && cell < CellCount())
        cells[cell].SetColorSource(source);
}

void SampleCellsDialog::setSelected(int cell, bool on)
{
    if (cell >= 0 && cell < CellCount())
        cells[cell].SetSelected(on);
}

void SampleCellsDialog::UpdateViews()
{
    const tvcolor::SampleGrid::ScrollState s = grid.updateViews(*this);
    if (scroll.m_hWnd) {
        scroll.SetScrollRange(0, s.maximum);
        scroll.SetScrollPos(s.position);
    }
}

void SampleCellsDialog::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!scroll.m_hWnd)
        return;
    int lo = 0, hi = 0;
    scroll.GetScrollRange(&lo, &hi);
    const int p = tvcolor::SampleGrid::scrollTarget(int(code), scroll.GetScrollPos(), int(pos), hi);
    // The thumb moves first; if the grid really scrolls, its own range and position then replace
    // this.
    scroll.SetScrollPos(p);
    tvcolor::SampleGrid::ScrollState s;
    if (grid.scrollTo(p, *this, &s)) {
        scroll.SetScrollRange(0, s.maximum);
        scroll.SetScrollPos(s.position);
    }
}
