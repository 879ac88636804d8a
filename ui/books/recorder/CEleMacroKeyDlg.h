#pragma once
// The function-key dialog of a recorder: "なし" and the keys F2 to F12 that
// no other recorder uses with the same Shift state. It opens where it was
// last closed.
#include <cstdint>

#include "ui/controls/dialogs/CTarvDialog.h"
#include "ui/controls/CKeyListComboBox.h"

class CEleMacroKeyDlg : public CTarvDialog {
    FW_MESSAGE_MAP(CEleMacroKeyDlg, CTarvDialog);

public:
    static constexpr UINT kTemplateId = 611;
    static constexpr UINT kShiftId = 1960;
    static constexpr UINT kListId = 1961;

    CEleMacroKeyDlg() : CTarvDialog(kTemplateId) {}
    bool OnInitDialog() override;
    void FillKeyList();
    void OnShiftClicked();
    void OnSelChange();

    CButton shiftBox;
    CKeyListComboBox keyList;
    int keyNumber = 0;   // 0 none, 1 to 11 for F2 to F12
    uint8_t shift = 0;
    // Byte n (1 to 11): key n used without Shift by another recorder; 12 + n with it.
    uint8_t usedKeys[24] = {};
};
