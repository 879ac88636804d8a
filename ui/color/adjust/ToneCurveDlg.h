#pragma once
// The tone-curve and level dialog: one curve per channel edited by points,
// freehand or five level values, tone-curve files, automatic levels and a
// preview 400 ms after the last change. The command and the adjustment
// layer's editor give it their own ApplyParam.
#include <cstdint>
#include <functional>
#include <string>

#include "filters/dialogs/CFilterDialog.h"
#include "ui/color/adjust/GammaCurveWnd.h"
#include "ui/color/adjust/ToneCurveParam.h"
#include "ui/controls/FCustomColorSlider.h"
#include "ui/controls/FCustomSimpleSlider.h"

class ToneCurveDlg : public CFilterDialog {
    FW_MESSAGE_MAP(ToneCurveDlg, CFilterDialog);

public:
    static constexpr UINT kTemplate = 162;
    enum Control : int {
        IdLoad = 1570, IdSave = 1571, IdSmooth = 1572, IdAutoLevels = 1573, IdDefaults = 1574,
        IdInputBlack = 1575, IdGamma = 1576, IdInputWhite = 1577, IdOutputBlack = 1578, IdReadX = 1579,
        IdReadY = 1580, IdOutputWhite = 1581, IdCurve = 1582, IdPointCurve = 1583, IdFreehand = 1584,
        IdLevelMode = 1585, IdCurveMode = 1586, IdChannel = 1587, IdPreview = 1588, IdInputSlider = 1589,
        IdOutputSlider = 1590, IdGammaLabel = 1591,
    };
    static constexpr UINT kPreviewDelay = 400;

    explicit ToneCurveDlg(CWnd* parent = nullptr);
    ~ToneCurveDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool SetParam(const void* block, int size) override;
    int GetParamSize() override { return QV::ToneCurveParam::kSize; }
    bool GetParam(void* block, int size) override;
    void Execute() override;

    // Renders the tables (four channels of 256) or, with none, removes the
    // preview.
    virtual void ApplyParam(const int32_t (*tables)[256]) { (void)tables; }
    virtual void UpdateHistograms(int32_t (*histograms)[256]) { (void)histograms; }

    // The file chosen for loading or saving; tests replace the system's dialog.
    static std::function<std::string(bool save)>& fileChooser();

    QV::ToneCurveParam block;
    GammaCurveWnd curve;
    FCustomSimpleSlider inputSlider;
    FCustomColorSlider outputSlider;
    bool previewPending = false, previewShown = false, forceRefresh = false;
    int32_t lastPreviewed[4][256];

    // The current channel's five values, as the edits show them.
    struct Mirror {
        int gamma = 100, inputBlack = 0, inputWhite = 255, outputBlack = 0, outputWhite = 255;
    } mirror;

    void UpdateModeControls();
    void RequestPreview();
    void ShowPreview(bool withTables);
    void ReadOutCurves();
    void OnLoad();
    void OnSave();
    void OnAutoLevels();

protected:
    bool OnSliderNotify(const NMHDR* hdr) override;
    void OnEditChanged(UINT id) override;
    void OnPreviewTimer() override;

private:
    void OnModeButton(UINT id);
    void OnChannelChange();
    void OnSmooth();
    void OnDefaultsButton();
    void OnPreviewCheck();
    void OnCurveNotify(NMHDR* hdr, LRESULT* result);
    void reloadMirror();
    void storeMirror();
    void showLevelEdits();
    void placeThumbs();
    void rebuildCurveWindow();
    bool checkLevelEdits();
    bool previewCaptured_ = false;
    HICON icons_[2] = {};
    int guard_ = 0;
};
