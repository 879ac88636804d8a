#include "app/shell/dialogs/CSelectExtendDlg.h"

void CSelectExtendDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int amount = state.amount;
    DDX_Text(dx, kAmount, amount);
    DDV_MinMaxInt(dx, amount, state.minValue, state.maxValue);
    state.amount = amount;
}

bool CSelectExtendDlg::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CSelectExtendDlg::GetStateSize() { return uint32_t(SelectAmountState::kSize); }

bool CSelectExtendDlg::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != SelectAmountState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[SelectAmountState::kSize]>(buffer));
    return true;
}
