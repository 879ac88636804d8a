/*
 * Runs the engine built from the parameters, or null without them.
 */
#include "ui/color/adjust/ColorAdjustCommands.h"

void TvkColorSpecifiedDlg::ApplyParam(const QV::SpecifiedColorParams* p)
{
    Run(p ? QV::specifiedColorEngine(*p) : nullptr);
}
