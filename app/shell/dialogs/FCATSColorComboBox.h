#pragma once
// The colour-range dialogs' list: twelve owner-drawn rows with a small icon
// each, two of them separators the selection skips in the direction of
// travel.
#include "document/dialogs/ColorRangeList.h"
#include "framework/Controls.h"

class FCATSColorComboBox : public CComboBox {
public:
    static constexpr int kItemHeight = 16;
    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 14;

    FCATSColorComboBox();
    ~FCATSColorComboBox() override;

    // Fills the attached control with its rows (their texts are drawn here)
    // and selects one.
    void Fill(int selected);
    bool OnChildNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

    HBITMAP bitmaps[colorrange::kRowCount] = {};
    int lastSelection = 0;
};
