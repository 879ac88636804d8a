/*
 * Exchanges the amount within limits held in the state itself, so each derived dialog sets its
 * range through its initial state.
 */
#include "app/shell/dialogs/CSelectAmountDlg.h"

void CSelectAmountDlg::DoDataExchange(CDataExchange* dx)
{
    CTarvDialog::DoDataExchange(dx);
    ExchangeField(dx, amountEdit_, state.amount, state.minValue, state.maxValue);
}
