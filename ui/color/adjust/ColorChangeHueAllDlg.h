#pragma once
// Change all hues: every hue turned by an angle, saturation and lightness
// moved; the strips show the hue circle before and after.
#include "ui/color/adjust/HueShiftDialog.h"

class ColorChangeHueAllDlg : public HueShiftDialog {
public:
    explicit ColorChangeHueAllDlg(CWnd* parent = nullptr);

protected:
    int referenceColumns() const override { return QV::kHueAllReferenceColumns; }
    uint32_t referenceColour(int i) const override;
    int resultColumns(int width) const override;
    uint32_t resultColour(int i, int n) const override;
};
