/*
 * Exchanges the amount itself and calls CTarvDialog directly, so the field is not exchanged a
 * second time by CSelectAmountDlg.
 */
#include "app/shell/dialogs/CSelectExtendDlg.h"

void CSelectExtendDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int amount = state.amount;
    DDX_Text(dx, kAmount, amount);
    DDV_MinMaxInt(dx, amount, state.minValue, state.maxValue);
    state.amount = amount;
}
