#pragma once
// Rotation by an angle: degrees (within ±359.99) and the direction. Its
// block is the 8-byte rotation record.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CArrangeRotDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CArrangeRotDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 151;
    enum : UINT { kAngle = 1402, kClockwise = 1403, kCounterClockwise = 1404 };

    explicit CArrangeRotDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnClockwise() { state.counterClockwise = 0; }
    void OnCounterClockwise() { state.counterClockwise = 1; }
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    ArrangeRotState state;
};
