#include "filters/dialogs/commands/NoiseCommands.h"

#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/framework/win/FilterCommandRegistry.h"
#include "filters/framework/win/FilterIds.h"
#include "filters/framework/win/ImmediateFilter.h"

bool runNoiseRemoval(FilterViewHook* view)
{
    currentFilterId = kNoiseRemovalId;
    lastFilterId = kNoiseRemovalId;
    return runFilterNow(view, kNoiseRemovalId, QV::NoiseEngineFactory::medianEngine(), kNoiseRemovalMacroKind);
}

void registerPhotoNoiseCommands()
{
    registerStandInCommand<CFilterSoft, SoftCommandTraits>();
    registerStandInCommand<CFilterBlur, BlurCommandTraits>();
    registerStandInCommand<CFilterMirrage, MirrageCommandTraits>();
    registerStandInCommand<CFilterMotionBlur, MotionBlurCommandTraits>();
    registerStandInCommand<CFilterDash, DashCommandTraits>();
    registerStandInCommand<CFilterLensFlare, LensFlareCommandTraits>();
    registerStandInCommand<CFilterCrossLight, CrossLightCommandTraits>();
    registerStandInCommand<CFilterSolarization, SolarizationCommandTraits>();
    registerStandInCommand<CFilterOutlineSampling, OutlineSamplingCommandTraits>();
    registerStandInCommand<CFilterOutlineEmphasis, OutlineEmphasisCommandTraits>();
    registerStandInCommand<CFilterScratchnoise, ScratchnoiseCommandTraits>();
    registerStandInCommand<CFilterNoise, AddNoiseCommandTraits>();
    registerImmediateCommand(kNoiseRemovalId, kNoiseRemovalMacroKind, runNoiseRemoval);
}
