/*
 * Builds the filter for a hue dialog's block and passes it to Run, or passes null when there is no
 * block; the two shift dialogs differ in absolute or relative mode.
 */
#include "ui/color/adjust/ColorAdjustCommands.h"

void TvkColorChangeHueDlg::ApplyParam(const QV::HueReplaceParams* p)
{
    Run(p ? QV::hueReplaceEngine(*p) : nullptr);
}

void TvkColorChangeHueOneDlg::ApplyParam(const QV::HueShiftParams* p)
{
    Run(p ? QV::hueShiftEngine(*p, QV::FilterHLS::Absolute) : nullptr);
}

void TvkColorChangeHueAllDlg::ApplyParam(const QV::HueShiftParams* p)
{
    Run(p ? QV::hueShiftEngine(*p, QV::FilterHLS::Relative) : nullptr);
}
