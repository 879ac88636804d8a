#include "app/shell/dialogs/CSelectShadeOff.h"

void CSelectShadeOff::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int radius = state.amount;
    DDX_Text(dx, kRadius, radius);
    DDV_MinMaxInt(dx, radius, state.minValue, state.maxValue);
    state.amount = radius;
}

bool CSelectShadeOff::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CSelectShadeOff::GetStateSize() { return uint32_t(SelectAmountState::kSize); }

bool CSelectShadeOff::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != SelectAmountState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[SelectAmountState::kSize]>(buffer));
    return true;
}
