/*
 * Fills the cell grid once, at initialisation, with opaque copies of the collection's plain
 * colours, and passes cell clicks to the picker. Later changes to the collection do not show here.
 */
#include "ui/color/choice/CColorSampleDlg.h"

#include "ui/color/choice/CColorPickerDlg.h"

FW_MESSAGES(CColorSampleDlg)
{
    // The cells' menu still opens; its codes do nothing here.
    return {
        fw::notify_range(CColorSampleView::CodeClick, kFirstCell, kLastCell, &CColorSampleDlg::OnCellClick),
    };
}

bool CColorSampleDlg::OnInitDialog()
{
    SampleCellsDialog::OnInitDialog();
    AttachCells();
    grid.entries.clear();
    if (collection_)
        for (const auto& entry : *collection_)
            if (entry && entry->GetKind() == tvcolor::KindSimple)
                if (const auto* simple = dynamic_cast<const tvcolor::CColorSimple*>(entry.get())) {
                    QV::Color16 c = simple->colour;
                    c.a = 0xFFFF;
                    grid.entries.push_back(std::make_unique<tvcolor::CColorSimple>(c));
                }
    grid.first = 0;
    UpdateViews();
    return true;
}

void CColorSampleDlg::OnCellClick(NMHDR* nm, LRESULT* result)
{
    *result = 0;
    const int b = int(nm->idFrom) - int(kFirstCell);
    // The cell number is relative to the scroll position: with first at 10, cell 3 is entry 13.
    // Cells past the last entry are ignored.
    const int i = grid.first + b;
    if (b < 0 || b >= tvcolor::SampleGrid::kCells || i >= grid.count())
        return;
    // The old selection is cleared before the picker changes, and the clicked entry is selected
    // afterwards.
    grid.selectSample(-1, *this);
    if (picker_)
        picker_->SetColor(static_cast<const tvcolor::CColorSimple*>(grid.entries[size_t(i)].get())->colour, false);
    grid.selectSample(i, *this);
}
