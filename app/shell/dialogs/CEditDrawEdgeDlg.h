#pragma once
// The border dialog: line width (1..16), its position on the selection
// edge, opacity, blend mode and transparency protection. Its block is the
// 20-byte border record.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "filters/dialogs/FilterSlider.h"

class CEditDrawEdgeDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CEditDrawEdgeDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 167;
    enum : UINT { kWidth = 1530, kPosition = 1531, kOpacity = 1532, kSlider = 1533, kBlend = 1534, kProtect = 1535 };

    explicit CEditDrawEdgeDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOpacityChanged();
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    EditDrawEdgeState state;
    FilterSlider slider;
};
