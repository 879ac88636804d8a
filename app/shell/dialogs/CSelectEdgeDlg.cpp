#include "app/shell/dialogs/CSelectEdgeDlg.h"

void CSelectEdgeDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int outside = state.outside, inside = state.inside;
    DDX_Text(dx, kOutside, outside);
    DDV_MinMaxInt(dx, outside, 0, SelectEdgeState::kMaxWidth);
    DDX_Text(dx, kInside, inside);
    DDV_MinMaxInt(dx, inside, 0, SelectEdgeState::kMaxWidth);
    state.outside = outside;
    state.inside = inside;
}

bool CSelectEdgeDlg::SetStateData(const void* data, uint32_t length)
{
    return state.read(data, length) == StateRead::Ok;
}

uint32_t CSelectEdgeDlg::GetStateSize() { return uint32_t(SelectEdgeState::kSize); }

bool CSelectEdgeDlg::GetStateData(void* buffer, uint32_t length)
{
    if (!buffer || length != SelectEdgeState::kSize)
        return false;
    state.write(*static_cast<uint8_t(*)[SelectEdgeState::kSize]>(buffer));
    return true;
}
