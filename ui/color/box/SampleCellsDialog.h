#pragma once
// A dialog showing a swatch list in cells with a scroll bar: 12 x 6 cells
// on the swatch page and the colour choice dialog's read-only swatches,
// 6 x 3 larger ones on the pen box's sample page.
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
    // cellLeft + cellStep * c, row r at 3 + rowStep * r; and which ids and
    // how many columns and rows of cells the template has.
    struct Layout {
        int scrollX, scrollY;
        int cellLeft, cellStep, cellWidth;
        int rowStep = 17, cellHeight = 18;
        int columns = tvcolor::SampleGrid::kColumns, rows = tvcolor::SampleGrid::kRows;
        UINT firstCell = kFirstCell, scrollId = kScrollId;
        // Cells placed without a redraw (the page paints them once shown).
        bool quietPlacing = false;
    };

    SampleCellsDialog(UINT templateId, const Layout& layout);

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
    int CellCount() const { return layout_.columns * layout_.rows; }

    Layout layout_;
};
