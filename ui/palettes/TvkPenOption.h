#pragma once
// The pen box's option page: for the current tool up to six groups of
// controls (operation list, condition list with X and Y fields, value
// slider, opacity slider, composition list, anti-alias field), re-captioned,
// moved, filled and enabled per tool; every change goes straight into the
// panel's settings.
#include "framework/Controls.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/controls/TvkCustomSliders.h"
#include "ui/palettes/PenOptionTable.h"

class CmdPanelTools;

class TvkPenOption : public CPaletteDialog {
    FW_MESSAGE_MAP(TvkPenOption, CPaletteDialog);

public:
    static constexpr UINT kTemplate = 139;
    enum Control : UINT {
        IdMinus = 1260, IdPlus = 1261, IdValueSlider = 1262, IdOpacityCaption = 1263, IdOpacityText = 1264,
        IdPercent = 1265, IdOpacitySlider = 1266, IdCompositionLabel = 1267, IdComposition = 1268,
        IdOperationLabel = 1269, IdOperation = 1270, IdConditionLabel = 1271, IdCondition = 1272,
        IdAntiAliasCaption = 1273, IdAntiAlias = 1274, IdUpDown = 1275, IdXLabel = 1276, IdX = 1277,
        IdYLabel = 1278, IdY = 1279, IdValueText = 1282, IdValueCaption = 1283,
        IdSeparatorFirst = 1800, IdSeparatorLast = 1805,
    };

    explicit TvkPenOption(CmdPanelTools& tools);
    ~TvkPenOption() override;

    bool OnInitDialog() override;
    void PanelToolChanged(int tool) override { ShowToolOptions(tool); }

    void ShowToolOptions(int tool);
    void ShowOperationList(int kind, int index);
    void ShowConditionList(int kind, int index, int x, int y);
    void ShowValueSlider(int kind, int value);
    void ShowOpacitySlider(int kind, int value);
    void ShowCompositionList(int kind, int index);
    void ShowAntiAlias(int kind, int value);
    void ApplyValue(int v);
    void ApplyOpacity(int v);
    // A slider's caption and range from its kind, the whole slider repainted.
    void ShowRange(TvkCustomSimpleSlider& slider, UINT captionId, const penoption::SliderKind& s);
    // What the panel makes of a slider position.
    using SliderApply = penoption::Effect (*)(CmdPanelTools& panel, int tool, int v);
    // The slider's thumb moved to v, v written through the panel and its
    // effect shown in the slider's text.
    void ApplySlider(TvkCustomSimpleSlider& slider, UINT textId, SliderApply apply, int v);
    int CurrentTool() const { return tool_; }

    void OnOperationChanged();
    void OnConditionChanged();
    void OnCompositionChanged();
    void OnComboCloseUp(UINT id);
    void OnXKillFocus();
    void OnYKillFocus();
    // What the panel makes of a number typed into the X or Y field.
    using FieldChange = int (*)(CmdPanelTools& panel, int tool, int number, penoption::Effect& effect);
    // The X or Y field left: its number written through the panel, the
    // field corrected to what was taken.
    void NumberFieldLeft(UINT id, FieldChange changed);
    void OnAntiAliasKillFocus();
    bool OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    bool OnPageTip(NMHDR* nm, LRESULT* result);
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    CComboBox composition, condition, operation;
    CEdit antiAlias;
    CStatic opacityText, valueText;
    CEdit xField, yField;
    TvkCustomSimpleSlider opacitySlider, valueSlider;
    CSpinButtonCtrl upDown;

private:
    void Place(UINT id, int x, int y, int w, int h);
    void PlaceAll(std::span<const ControlPlace> places);
    void Enable(UINT id, bool on);
    void SetText(UINT id, const char* text);
    void SetNumber(UINT id, int n);
    int Number(UINT id) const;
    void Finish(const penoption::Effect& effect);
    // The same after a list change that may switch the anti-alias field.
    void FinishWithAntiAlias(const penoption::Effect& effect);
    void EnableAntiAliasGroup(bool on);

    CmdPanelTools& tools_;
    int tool_ = -1;
    int antiAliasKind_ = -1;
    // Set while the page fills its controls, so that their notifications
    // change nothing.
    bool filling_ = false;
};
