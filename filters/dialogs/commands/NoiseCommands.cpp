#include "filters/dialogs/commands/NoiseCommands.h"

#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"

bool runNoiseRemoval(FilterViewHook* view)
{
    currentFilterId = kNoiseRemovalId;
    lastFilterId = kNoiseRemovalId;
    return runFilterNow(view, kNoiseRemovalId, QV::NoiseEngineFactory::medianEngine(), kNoiseRemovalMacroKind);
}

void registerPhotoNoiseCommands()
{
    registerFilterCommandOf<CFilterSoft, SoftCommandTraits>();
    registerFilterCommandOf<CFilterBlur, BlurCommandTraits>();
    registerFilterCommandOf<CFilterMirrage, MirrageCommandTraits>();
    registerFilterCommandOf<CFilterMotionBlur, MotionBlurCommandTraits>();
    registerFilterCommandOf<CFilterDash, DashCommandTraits>();
    registerFilterCommandOf<CFilterLensFlare, LensFlareCommandTraits>();
    registerPanelColourCommand<CFilterCrossLight, CrossLightCommandTraits>();
    registerFilterCommandOf<CFilterSolarization, SolarizationCommandTraits>();
    registerFilterCommandOf<CFilterOutlineSampling, OutlineSamplingCommandTraits>();
    registerFilterCommandOf<CFilterOutlineEmphasis, OutlineEmphasisCommandTraits>();
    registerFilterCommandOf<CFilterScratchnoise, ScratchnoiseCommandTraits>();
    registerFilterCommandOf<CFilterNoise, AddNoiseCommandTraits>();
    registerImmediateCommand(kNoiseRemovalId, kNoiseRemovalMacroKind, runNoiseRemoval);
}
