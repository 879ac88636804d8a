#pragma once
// The layer list's combo box: each item a 16 x 16 picture of its kind and
// its text, indented by the level its own text gives.
#include "framework/Controls.h"

class CCustomComboBox : public CComboBox {
public:
    static constexpr UINT kGroupBitmap = 543;
    static constexpr UINT kRgbBitmap = 544;
    static constexpr UINT kOtherBitmap = 546;
    static constexpr int kItemHeight = 15;

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
};
