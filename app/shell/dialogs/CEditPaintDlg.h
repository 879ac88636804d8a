#pragma once
// The fill dialog (Edit > fill, fill path): colour, opacity, blend mode and
// whether transparent parts are kept. Its block is the 16-byte fill record.
#include "document/dialogs/ViewDialogStates.h"
#include "ui/controls/dialogs/CTarvDialog.h"
#include "filters/dialogs/FilterSlider.h"

class CEditPaintDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CEditPaintDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 166;
    enum : UINT { kColor = 1520, kSlider = 1521, kOpacity = 1522, kBlend = 1523, kProtect = 1524 };

    explicit CEditPaintDlg(CWnd* parent = nullptr) : CTarvDialog(kTemplate, parent) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOpacityChanged();
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    EditPaintState state;
    FilterSlider slider;
};

// The blend list of the fill and border dialogs, in the order of its indexes.
void fillBlendList(CWnd* dialog, UINT comboId, int selected);
// The opacity field and slider following each other (0..100).
bool opacitySliderMoved(CWnd* dialog, UINT sliderId, UINT editId, const NMHDR* hdr, int32_t& opacity);
void opacityTyped(CWnd* dialog, UINT editId, FilterSlider& slider, int32_t& opacity);
