#pragma once
// The amount (1..16 pixels) the selection grows by. Its block is the amount.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CSelectExtendDlg : public CStateDlg<SelectAmountState> {
public:
    static constexpr UINT kTemplate = 155;
    enum : UINT { kAmount = 1450 };

    explicit CSelectExtendDlg(CWnd* parent = nullptr) : CSelectExtendDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;

protected:
    CSelectExtendDlg(UINT templateId, CWnd* parent) : CStateDlg(templateId, parent, SelectAmountState::extend()) {}
};
