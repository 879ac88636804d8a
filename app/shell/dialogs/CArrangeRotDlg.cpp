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
    CTarvDialog::OnInitDialog();
    ::CheckRadioButton(m_hWnd, kClockwise, kCounterClockwise,
                       state.counterClockwise ? kCounterClockwise : kClockwise);
    return true;
}

bool CArrangeRotDlg::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CArrangeRotDlg::GetStateSize() { return uint32_t(ArrangeRotState::kSize); }

bool CArrangeRotDlg::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != ArrangeRotState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[ArrangeRotState::kSize]>(buffer));
    return true;
}
