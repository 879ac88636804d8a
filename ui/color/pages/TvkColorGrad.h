#pragma once
// The gradient page: a gradient between the drawing and the background
// colour from the chosen direction, style, repeat, distortion, middle and
// colour model, previewed and made the panel's gradient paint source.
#include <functional>
#include <memory>

#include "engine/tiles/Color16.h"
#include "ui/color/model/ColorSource.h"
#include "ui/color/model/GradientPageValues.h"
#include "ui/color/pages/CSourceView.h"
#include "ui/controls/CmdButtons.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/TvkCustomSliders.h"

class CmdPanelTools;
class TvkColorSample;

class CGradView : public CSourceView {
public:
    void SetGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth, float middle,
                     float ratio, int32_t repeat, int32_t distortion, int32_t shape, int32_t colourModel);
    const tvcolor::CColorGrad* Gradient() const { return static_cast<const tvcolor::CColorGrad*>(Source()); }
};

class TvkColorGrad : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkColorGrad, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 136;
    static constexpr UINT IdPreview = 1180;
    static constexpr UINT IdDirection1 = 1181;   // to 1184
    static constexpr UINT IdMiddleLabel = 1185;
    static constexpr UINT IdStyleLabel = 1186;
    static constexpr UINT IdDistortionLabel = 1187;
    static constexpr UINT IdRepeatLabel = 1188;
    static constexpr UINT IdMiddle = 1189;
    static constexpr UINT IdMiddleValue = 1190;
    static constexpr UINT IdPercent = 1191;
    static constexpr UINT IdStyle = 1192;
    static constexpr UINT IdDistortion = 1193;
    static constexpr UINT IdRepeat = 1194;
    static constexpr UINT IdRegister = 1195;
    static constexpr UINT IdModel1 = 1827;   // to 1831: RGB, HSV1, HSV2, HLS1, HLS2
    static constexpr int kDirectionIcons[4] = {457, 456, 455, 454};

    TvkColorGrad() : CPaletteDialog(kTemplate) {}

    // The page keeps the template's font; its controls take the palette's.
    bool OnInitDialog() override;
    void SetTools(CmdPanelTools* tools) { tools_ = tools; }
    void SetSamples(TvkColorSample* samples) { samples_ = samples; }
    // Whether the page's tab is the one shown (the colour box answers).
    std::function<bool()> isShown;

    void UpdateFromPanel();
    void Apply(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth);
    void SetColor(const QV::Color16& colour);
    void RegisterSample();
    void Reset();
    // The controls as they stand.
    tvcolor::GradientControls Controls() const;

    void OnButton(UINT id);
    void OnRepeatChange();
    void OnComboCloseUp();
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    CToolButton models[5];
    CToolButton registerButton;
    CToolButton2 directions[4];
    CGradView preview;
    CComboBox style;
    CComboBox repeat;
    CComboBox distortion;
    TvkCustomSimpleSlider middle;

private:
    void SetDefaults();
    tvcolor::GradientSettings Settings(const QV::ChannelValues& drawing, const QV::ChannelValues& background) const;

    CmdPanelTools* tools_ = nullptr;
    TvkColorSample* samples_ = nullptr;
};
