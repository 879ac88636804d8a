#pragma once
// Convert to a single hue: every pixel takes one hue; the strips show the
// hue circle and the chosen hue from grey to full saturation.
#include "ui/color/adjust/HueShiftDialog.h"

class ColorChangeHueOneDlg : public HueShiftDialog {
public:
    explicit ColorChangeHueOneDlg(CWnd* parent = nullptr);

protected:
    int referenceColumns() const override { return QV::kHueOneReferenceColumns; }
    uint32_t referenceColour(int i) const override;
    int resultColumns(int width) const override;
    uint32_t resultColour(int i, int n) const override;
    bool keepRemovalAsPreviewed() const override { return false; }
    bool restartOnCustomDraw() const override { return false; }
};
