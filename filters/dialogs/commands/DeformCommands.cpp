/*
 * Registers the deform commands and runs the curve filter from a given set of records.
 */
#include "filters/dialogs/commands/DeformCommands.h"


void CFilterCurve::ApplyParam(int32_t tag, const QV::CurveRecordSet* records)
{
    // Without records or a valid tag, Run is still called, with a null engine.
    if (!records || !QV::CurveTag::valid(tag)) {
        Run(nullptr);
        return;
    }
    Run(QV::DeformEngineFactory::engineFor(*records, tag));
}

void registerDeformCommands()
{
    registerFilterCommandOf<CFilterShake, ShakeCommandTraits>();
    registerFilterCommandOf<CFilterGlass, GlassCommandTraits>();
    // The curve command class serves as its own traits.
    registerFilterCommandOf<CFilterCurve, CFilterCurve>();
}
