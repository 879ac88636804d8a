/*
 * Exchanges both border widths through local integers, each range check directly after its own
 * field, and stores them in the state only after both checks.
 */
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
