/*
 * Passes the grid's spacing and visibility between the dialog's controls and a state block,
 * leaving the byte layout to GridState.
 */
#include "app/shell/dialogs/CShowGlidDlg.h"

#include "document/dialogs/GridState.h"

void CShowGlidDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    DDX_Text(dx, kWidth, gridWidth);
    // Each range check directly follows the exchange of the field it checks.
    DDV_MinMaxInt(dx, gridWidth, GridState::kMinStep, GridState::kMaxStep);
    DDX_Text(dx, kHeight, gridHeight);
    DDV_MinMaxInt(dx, gridHeight, GridState::kMinStep, GridState::kMaxStep);
    DDX_Check(dx, kVisible, showGrid);
}

bool CShowGlidDlg::SetStateData(const void* data, uint32_t length)
{
    // The block is read into a local record first, so a refused block leaves the dialog's fields
    // as they were.
    GridState g;
    if (!g.read(static_cast<const uint8_t*>(data), length))
        return false;
    gridWidth = g.width;
    gridHeight = g.height;
    showGrid = g.visible;
    return true;
}

uint32_t CShowGlidDlg::GetStateSize() { return uint32_t(GridState::kSize); }

bool CShowGlidDlg::GetStateData(void* buffer, uint32_t length)
{
    GridState g;
    g.width = gridWidth;
    g.height = gridHeight;
    g.visible = showGrid ? 1 : 0;
    return g.write(static_cast<uint8_t*>(buffer), length);
}
