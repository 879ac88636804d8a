/*
 * Runs the contrast engine for a tagged record, otherwise Run(nullptr).
 */
#include "ui/color/adjust/ColorAdjustCommands.h"

void CFilterContrast::ApplyParam(const Record* r)
{
    if (!r || r->tag != Record::kTag) {
        Run(nullptr);
        return;
    }
    Run(QV::contrastEngine(*r));
}
