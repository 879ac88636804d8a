/*
 * Exchanges the line width after the base class's own exchange, held to the state's limits, and
 * routes opacity edits to the inherited handler.
 */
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
    ExchangeField(dx, kWidth, state.width, EditDrawEdgeState::kMinWidth, EditDrawEdgeState::kMaxWidth);
}
