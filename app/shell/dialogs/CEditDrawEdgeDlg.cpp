#include "app/shell/dialogs/CEditDrawEdgeDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CEditDrawEdgeDlg)
{
    return {
        fw::control(EN_CHANGE, kOpacity, &CEditDrawEdgeDlg::OnOpacityChanged),
    };
}

void CEditDrawEdgeDlg::DoDataExchange(CDataExchange* dx)
{
    OpacityBlendDlg::DoDataExchange(dx);
    int width = state.width;
    DDX_Text(dx, kWidth, width);
    DDV_MinMaxInt(dx, width, EditDrawEdgeState::kMinWidth, EditDrawEdgeState::kMaxWidth);
    state.width = width;
}
