#pragma once
// The amount (1..16 pixels) the selection grows by. Its block is the amount.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CSelectExtendDlg : public CTarvDialog {
public:
    static constexpr UINT kTemplate = 155;
    enum : UINT { kAmount = 1450 };

    explicit CSelectExtendDlg(CWnd* parent = nullptr) : CSelectExtendDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    SelectAmountState state = SelectAmountState::extend();

protected:
    CSelectExtendDlg(UINT templateId, CWnd* parent) : CTarvDialog(templateId, parent) {}
};
