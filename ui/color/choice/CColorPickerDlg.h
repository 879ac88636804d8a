#pragma once
// The colour choice dialog's picker: the shared picker with the colour the
// dialog began with beside the current one. Nothing here reaches the panel.
#include "ui/color/box/ColorPickerBase.h"

class CColorPickerDlg : public ColorPickerBase {
    FW_MESSAGE_MAP(CColorPickerDlg, ColorPickerBase);

public:
    static constexpr UINT kTemplate = 616;
    static constexpr UINT IdStart = 1152;

    CColorPickerDlg() : ColorPickerBase(kTemplate) {}

    bool OnInitDialog() override;
    // Shows a colour; with start set it also becomes the start colour. An
    // equal colour is ignored unless it is a start colour.
    void SetColor(const QV::Color16& colour, bool start);
    // A click on the start frame returns to the start colour.
    void OnStartColour();

    tvcolor::PickerColor start;
    CColorDispFrame startFrame;
};
