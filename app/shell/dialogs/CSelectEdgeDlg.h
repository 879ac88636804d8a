#pragma once
// The selection border's outside and inside widths (0..100 each). Its
// block is the two widths.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"

class CSelectEdgeDlg : public CTarvDialog {
public:
    static constexpr UINT kTemplate = 154;
    enum : UINT { kOutside = 1440, kInside = 1441 };

    explicit CSelectEdgeDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    SelectEdgeState state;
};
