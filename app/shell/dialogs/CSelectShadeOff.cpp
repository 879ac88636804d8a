/*
 * Exchanges the radius itself and calls CTarvDialog directly, so the field is not exchanged a
 * second time by CSelectAmountDlg.
 */
#include "app/shell/dialogs/CSelectShadeOff.h"

void CSelectShadeOff::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int radius = state.amount;
    DDX_Text(dx, kRadius, radius);
    DDV_MinMaxInt(dx, radius, state.minValue, state.maxValue);
    state.amount = radius;
}
