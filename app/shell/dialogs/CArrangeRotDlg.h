#pragma once
// Rotation by an angle: degrees (within ±359.99) and the direction. Its
// block is the 8-byte rotation record.
#include "document/dialogs/ViewDialogStates.h"
#include "app/shell/dialogs/CStateDlg.h"

class CArrangeRotDlg : public CStateDlg<ArrangeRotState> {
    FW_MESSAGE_MAP(CArrangeRotDlg, CStateDlg<ArrangeRotState>);

public:
    static constexpr UINT kTemplate = 151;
    enum : UINT { kAngle = 1402, kClockwise = 1403, kCounterClockwise = 1404 };

    explicit CArrangeRotDlg(CWnd* parent = nullptr) : CStateDlg(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnClockwise() { state.counterClockwise = 0; }
    void OnCounterClockwise() { state.counterClockwise = 1; }
};
