/*
 * Runs the colour balance engine for a tagged record, otherwise Run(nullptr).
 */
#include "ui/color/adjust/ColorAdjustCommands.h"

void CFilterColorBalance::ApplyParam(const Record* r)
{
    if (!r || r->tag != Record::kTag) {
        Run(nullptr);
        return;
    }
    Run(QV::colorBalanceEngine(*r));
}
