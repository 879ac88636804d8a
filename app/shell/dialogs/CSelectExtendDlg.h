#pragma once
// The amount (1..16 pixels) the selection grows by. Its block is the amount.
#include "app/shell/dialogs/CSelectAmountDlg.h"

class CSelectExtendDlg : public CSelectAmountDlg {
public:
    static constexpr UINT kTemplate = 155;
    enum : UINT { kAmount = 1450 };

    explicit CSelectExtendDlg(CWnd* parent = nullptr) : CSelectExtendDlg(kTemplate, parent) {}

protected:
    CSelectExtendDlg(UINT templateId, CWnd* parent)
        : CSelectAmountDlg(templateId, parent, SelectAmountState::extend(), kAmount)
    {
    }
};
