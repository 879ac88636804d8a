/*
 * Starts the median noise removal without a dialog and registers the photo, edge and noise
 * commands in one fixed order.
 */
#include "filters/dialogs/commands/NoiseCommands.h"

#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"

bool runNoiseRemoval(FilterViewHook* view)
{
    // Both ids stay set whatever runFilterNow returns.
    currentFilterId = kNoiseRemovalId;
    lastFilterId = kNoiseRemovalId;
    return runFilterNow(view, kNoiseRemovalId, QV::NoiseEngineFactory::medianEngine(), kNoiseRemovalMacroKind);
}

void registerPhotoNoiseCommands()
{
    registerFilterCommandsOf<CFilterSoft, CFilterBlur, CFilterMirrage, CFilterMotionBlur, CFilterDash,
                             CFilterLensFlare>();
    // Cross light goes through the maker that sets the panel's colours without asking for the
    // row's flag.
    registerPanelColourCommand<CFilterCrossLight, CrossLightCommandTraits>();
    registerFilterCommandsOf<CFilterSolarization, CFilterOutlineSampling, CFilterOutlineEmphasis, CFilterScratchnoise,
                             CFilterNoise>();
    registerImmediateCommand(kNoiseRemovalId, kNoiseRemovalMacroKind, runNoiseRemoval);
}
