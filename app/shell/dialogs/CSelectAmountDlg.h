#pragma once
// A selection dialog of one amount in pixels, kept within its state's
// range. Its block is the amount.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CSelectAmountDlg : public CStateDlg<SelectAmountState> {
public:
    void DoDataExchange(CDataExchange* dx) override;

protected:
    CSelectAmountDlg(UINT templateId, CWnd* parent, const SelectAmountState& initial, UINT amountEdit)
        : CStateDlg(templateId, parent, initial), amountEdit_(amountEdit)
    {
    }

private:
    UINT amountEdit_;
};
