#pragma once
// The pen box's tone gradation page: a grey gradation between two levels in
// one of four directions, with a style, a middle, a repeat and a distortion.
// Every change becomes the panel's tone gradient at once; a button registers
// what is shown as a pen sample.
#include "framework/Controls.h"
#include "ui/color/pages/ToneViews.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/TvkCustomSliders.h"
#include "ui/palettes/pens/GradationValues.h"

class CmdPanelTools;
class TvkPenSample;

class TvkPenGrad : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkPenGrad, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 141;
    enum Control : UINT {
        IdPreview = 1230, IdAToB = 1231, IdBToA = 1232, IdAToBToA = 1233, IdBToAToB = 1234, IdMiddleLabel = 1235,
        IdStyleLabel = 1236, IdDistortionLabel = 1237, IdRepeatLabel = 1238, IdMiddleText = 1239,
        IdPercentLabel = 1240, IdMiddleSlider = 1241, IdRegister = 1242, IdStyle = 1243, IdDistortion = 1244,
        IdRepeat = 1245, IdLevelSlider = 1246,
    };

    TvkPenGrad(CmdPanelTools& tools, TvkPenSample& samples);

    bool OnInitDialog() override;
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

    // The page's controls as a gradation, handed to the preview and panel.
    pens::GradationPage ReadPage() const;
    void Apply();
    void Reset();
    void OnDirection();
    void OnListChanged();
    void OnRepeatChanged();
    void OnRegisterSample();
    void OnListCloseUp();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    CToolButton registerButton;
    CToolButton2 directions[4];
    CToneGradView preview;
    CComboBox style, repeat, distortion;
    TvkCustomSimpleSlider middleSlider;
    TvkCustomColorSlider levelSlider;
    CStatic middleText;
    int levelB = 0, levelA = 255;

private:
    void ResetControls();
    void ShowMiddle(int value);
    CmdPanelTools& tools_;
    TvkPenSample& samples_;
};
