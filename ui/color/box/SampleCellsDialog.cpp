#include "ui/color/box/SampleCellsDialog.h"

FW_MESSAGES(SampleCellsDialog)
{
    return {
        fw::on<WM_VSCROLL>(&SampleCellsDialog::OnVScroll),
    };
}

void SampleCellsDialog::AttachCells()
{
    scroll.SubclassDlgItem(kScrollId, this);
    ::SetWindowPos(scroll.m_hWnd, nullptr, layout_.scrollX, layout_.scrollY, 16, 104, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < tvcolor::SampleGrid::kCells; ++i) {
        const int r = i / tvcolor::SampleGrid::kColumns, c = i % tvcolor::SampleGrid::kColumns;
        const CRect place(CPoint(layout_.cellLeft + layout_.cellStep * c, 3 + 17 * r), CSize(layout_.cellWidth, 18));
        // A template without the cells gets them made here.
        if (!cells[i].SubclassDlgItem(kFirstCell + UINT(i), this))
            cells[i].Create("", SS_NOTIFY | WS_VISIBLE, place, this, kFirstCell + UINT(i));
        ::SetWindowPos(cells[i].m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    scroll.SetScrollRange(0, 10);
    scroll.SetScrollPos(0);
}

void SampleCellsDialog::showSource(int cell, const tvcolor::CColorBase* source)
{
    if (cell >= 0 && cell < tvcolor::SampleGrid::kCells)
        cells[cell].SetColorSource(source);
}

void SampleCellsDialog::setSelected(int cell, bool on)
{
    if (cell >= 0 && cell < tvcolor::SampleGrid::kCells)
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
    int lo = 0, hi = 0;
    scroll.GetScrollRange(&lo, &hi);
    const int p = tvcolor::SampleGrid::scrollTarget(int(code), scroll.GetScrollPos(), int(pos), hi);
    scroll.SetScrollPos(p);
    tvcolor::SampleGrid::ScrollState s;
    if (grid.scrollTo(p, *this, &s)) {
        scroll.SetScrollRange(0, s.maximum);
        scroll.SetScrollPos(s.position);
    }
}
