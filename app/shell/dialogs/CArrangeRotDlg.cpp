/*
 * Edits a rotation: the angle goes through the data exchange, while the two direction buttons
 * write state.counterClockwise as they are clicked.
 */
#include "app/shell/dialogs/CArrangeRotDlg.h"

#include "framework/Controls.h"

FW_MESSAGES(CArrangeRotDlg)
{
    return {
        fw::control(BN_CLICKED, kClockwise, &CArrangeRotDlg::OnClockwise),
        fw::control(BN_CLICKED, kCounterClockwise, &CArrangeRotDlg::OnCounterClockwise),
    };
}

void CArrangeRotDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    DDX_Text(dx, kAngle, state.angle);
    DDV_MinMaxFloat(dx, state.angle, -ArrangeRotState::kMaxAngle, ArrangeRotState::kMaxAngle);
}

bool CArrangeRotDlg::OnInitDialog()
{
    // The base call comes first; the exchange does not carry the direction, so the button is set
    // by hand afterwards.
    CTarvDialog::OnInitDialog();
    ::CheckRadioButton(m_hWnd, kClockwise, kCounterClockwise,
                       state.counterClockwise ? kCounterClockwise : kClockwise);
    return true;
}
