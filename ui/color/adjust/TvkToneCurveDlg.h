#pragma once
// The tone-curve command of the Filter menu: the dialog first, the filter
// command second. Only the current channel's curve is rendered.
#include "ui/color/adjust/ColorDialogCommand.h"
#include "ui/color/adjust/ToneCurveDlg.h"

class TvkToneCurveDlg : public ColorDialogCommand<ToneCurveDlg, 505, 34081> {
public:
    // The stored block is recalled, an accepted one never stored back: the
    // dialog opens with the defaults and fresh histograms.
    void RecallParams(bool recall, bool) override { ToneCurveDlg::RecallParams(recall, false); }
    int DialogId() override { return int(kTemplate); }

    void ApplyParam(const int32_t (*tables)[256]) override;
};

// Registers the tone-curve command: its maker counts the target's
// histograms into the default block.
void registerToneCurveCommand();
