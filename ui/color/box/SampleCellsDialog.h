#pragma once
// A dialog showing a swatch list in 12 x 6 cells with a scroll bar: the
// swatch page and the colour choice dialog's read-only swatches.
#include "framework/Wnd.h"
#include "ui/color/box/CColorSampleView.h"
#include "ui/color/model/SampleGrid.h"
#include "ui/controls/PaletteDialog.h"

class SampleCellsDialog : public CPaletteDialog, public tvcolor::GridCells {
    FW_MESSAGE_MAP(SampleCellsDialog, CPaletteDialog);

public:
    static constexpr UINT kScrollId = 1083;
    static constexpr UINT kFirstCell = 1011;
    static constexpr UINT kLastCell = 1082;

    // Where the scroll bar and the cells go (pixels): cell column c lies at
    // cellLeft + cellStep * c, row r at 3 + 17 r.
    struct Layout {
        int scrollX, scrollY;
        int cellLeft, cellStep, cellWidth;
    };

    SampleCellsDialog(UINT templateId, const Layout& layout) : CPaletteDialog(templateId), layout_(layout) {}

    void UpdateViews();
    void showSource(int cell, const tvcolor::CColorBase* source) override;
    void setSelected(int cell, bool on) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

    tvcolor::SampleGrid grid;
    CScrollBar scroll;
    CColorSampleView cells[tvcolor::SampleGrid::kCells];

protected:
    // Attaches and places the scroll bar and the cells.
    void AttachCells();

private:
    Layout layout_;
};
