#pragma once
// The tone-curve command of the Filter menu: the dialog first, the filter
// command second. Only the current channel's curve is rendered.
#include "filters/dialogs/commands/FilterCommand.h"
#include "ui/color/adjust/ToneCurveDlg.h"

class TvkToneCurveDlg : public ToneCurveDlg, public FilterCommandBase {
public:
    static constexpr int kCommandId = 34081;
    static constexpr int kMacroKind = 505;

    TvkToneCurveDlg() : ToneCurveDlg(nullptr) {}

    int DialogModal() override { return int(ToneCurveDlg::DoModal()); }
    bool SetParam(const void* data, int size) override { return ToneCurveDlg::SetParam(data, size); }
    int GetParamSize() override { return ToneCurveDlg::GetParamSize(); }
    bool GetParam(void* data, int size) override { return ToneCurveDlg::GetParam(data, size); }
    void Execute() override { ToneCurveDlg::Execute(); }
    int GetMacroKind() override { return kMacroKind; }
    // The stored block is recalled, an accepted one never stored back: the
    // dialog opens with the defaults and fresh histograms.
    void RecallParams(bool recall, bool) override { ToneCurveDlg::RecallParams(recall, false); }
    int DialogId() override { return int(kTemplate); }

    void ApplyParam(const int32_t (*tables)[256]) override;
};

// Registers the tone-curve command: its maker counts the target's
// histograms into the default block.
void registerToneCurveCommand();
