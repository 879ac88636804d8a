#pragma once
// The macro key dialog's list of keys: the framework's combo box, drawn by
// the system.
#include "framework/Controls.h"

class CKeyListComboBox : public CComboBox {
public:
    CKeyListComboBox() = default;
    ~CKeyListComboBox() override = default;
    void DrawItem(LPDRAWITEMSTRUCT) override {}
};
