#pragma once
// The adjustment layers' editors: each is its menu command on the same
// dialog, opened on the layer's own filter. Every preview is written
// straight into the layer's filter, which repaints the views; Cancel puts
// the layer back exactly. An edit makes no undo record and no macro step.
#include "ui/color/adjust/BlockLayerEditor.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "ui/color/adjust/EditorUnits.h"
#include "ui/color/adjust/RecordLayerEditor.h"
#include "ui/color/adjust/TvkToneCurveDlg.h"

namespace QV {
class FBitmapFilterPixBlk;
}

class TvkToneCurveAja : public TvkToneCurveDlg {
public:
    TvkToneCurveAja(QV::FBitmapFilterPixBlk* layer, QV::Pinsel::FilterToneCurve* filter);
    int Edit();
    void ApplyParam(const int32_t (*tables)[256]) override;
    // The layer's curve is shown without histograms.
    void UpdateHistograms(int32_t (*)[256]) override {}

private:
    QV::FBitmapFilterPixBlk* layer_;
    QV::ToneLayerEdit edit_;
};

class CFilterColorBalanceAja : public RecordLayerEditor<CFilterColorBalance, QV::BalanceLayerEdit> {
public:
    using RecordLayerEditor::RecordLayerEditor;
    int Edit();
};

class CFilterContrastAja : public RecordLayerEditor<CFilterContrast, QV::ContrastLayerEdit> {
public:
    using RecordLayerEditor::RecordLayerEditor;
    int Edit();
};

class TvkColorChangeHueAja
    : public BlockLayerEditor<TvkColorChangeHueDlg, QV::HueReplaceParams, QV::ReplaceLayerEdit> {
public:
    TvkColorChangeHueAja(QV::FBitmapFilterPixBlk* layer, QV::FilterReplace* filter);
};

class TvkColorChangeHueOneAja
    : public BlockLayerEditor<TvkColorChangeHueOneDlg, QV::HueShiftParams, QV::HueLayerEdit> {
public:
    TvkColorChangeHueOneAja(QV::FBitmapFilterPixBlk* layer, QV::FilterHLS* filter);
};

class TvkColorChangeHueAllAja
    : public BlockLayerEditor<TvkColorChangeHueAllDlg, QV::HueShiftParams, QV::HueLayerEdit> {
public:
    TvkColorChangeHueAllAja(QV::FBitmapFilterPixBlk* layer, QV::FilterHLS* filter);
};

// Registers the six editors by their layers' kinds with the layer book.
void registerAdjustmentEditors();
