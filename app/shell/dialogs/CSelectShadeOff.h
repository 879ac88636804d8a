#pragma once
// The feather radius (1..100 pixels). Its block is the radius.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CSelectShadeOff : public CStateDlg<SelectAmountState> {
public:
    static constexpr UINT kTemplate = 153;
    enum : UINT { kRadius = 1430 };

    explicit CSelectShadeOff(CWnd* parent = nullptr) : CStateDlg(kTemplate, parent, SelectAmountState::feather()) {}

    void DoDataExchange(CDataExchange* dx) override;
};
