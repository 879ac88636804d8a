#include "app/shell/dialogs/CSelectAmountDlg.h"

void CSelectAmountDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    int amount = state.amount;
    DDX_Text(dx, amountEdit_, amount);
    DDV_MinMaxInt(dx, amount, state.minValue, state.maxValue);
    state.amount = amount;
}
