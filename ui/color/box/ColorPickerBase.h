#pragma once
// What the picker page and the colour choice dialog's picker share: the
// colour field, the slider of the third component, three value fields in
// RGB or HSV and the current colour, kept in step with each other. The
// page adds the history, the panel and the register button.
#include "ui/color/box/CColorView.h"
#include "ui/color/box/ColorDisplays.h"
#include "ui/color/model/PickerModel.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/TvkCustomSliders.h"

class ColorPickerBase : public CPaletteDialog {
    FW_MESSAGE_MAP(ColorPickerBase, CPaletteDialog);

public:
    enum Id : UINT {
        IdField = 1150,
        IdCurrent = 1151,
        IdChannel1 = 1153,
        IdChannel2 = 1154,
        IdChannel3 = 1155,
        IdValue1 = 1159,
        IdValue2 = 1160,
        IdValue3 = 1161,
        IdSlider = 1165,
        IdUnit1 = 1166,
        IdUnit2 = 1167,
        IdUnit3 = 1168,
        IdRgbMode = 1839,
        IdHsvMode = 1840,
    };

    explicit ColorPickerBase(UINT templateId) : CPaletteDialog(templateId) {}

    bool OnInitDialog() override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    // The first argument that is not -1 is set unless it is the current
    // component; the slider follows.
    void SetComponent(int red, int green, int blue, int hue, int saturation, int value);
    int GetMode() const;
    void OnRgbMode() { OnModeChange(); }
    void OnHsvMode() { OnModeChange(); }
    void OnChannel1() { OnChannel(); }
    void OnChannel2() { OnChannel(); }
    void OnChannel3() { OnChannel(); }
    void OnValueChange1() { OnValueChange(1); }
    void OnValueChange2() { OnValueChange(2); }
    void OnValueChange3() { OnValueChange(3); }
    void PaintRamp(HDC dc, const RECT& r) const;

    tvcolor::PickerModel model;
    bool updating = false;

    CToolButton rgbButton;
    CToolButton hsvButton;
    CToolButton channelButtons[3];
    CStatic units[3];
    TvkCustomColorSlider slider;
    CEdit values[3];
    CColorView field;
    CColorDispFrame currentFrame;

protected:
    // The page's choice goes on (the panel); the dialog keeps it.
    virtual void Picked() {}
    // The used colour enters the history (the page only).
    virtual void PushHistory() {}
    virtual void ModeChanged() {}
    // The value-text form of 48-bit documents.
    virtual int ValueFormat() const { return 0; }

    // The model's mode and channel from the buttons' check states.
    void ReadButtons();
    void OnChannel();
    void OnModeChange();
    void OnValueChange(int n);
    void WriteValues();
    void ShowSliderPosition();
    void ShowCurrent();
    void FieldFromCurrent(int mode = 0);
    // Shows a colour set from outside, with the page's history rule.
    void TakeColour(const QV::Color16& colour);
    // Checks the buttons of a mode code and runs the mode handler.
    void SelectMode(int code);

private:
    void HandleSlider(const SliderNotify& n);
    void HandleField();
};
