#include "filters/dialogs/commands/NoiseCommands.h"

#include "filters/framework/win/FilterCommandRegistry.h"
#include "filters/framework/win/FilterIds.h"
#include "filters/framework/win/ImmediateFilter.h"

namespace {

template <class Cmd, class Traits>
void registerStandIn()
{
    FilterCommandEntry e;
    e.commandId = Traits::kCommandId;
    e.macroKind = Traits::kMacroKind;
    e.make = [](FilterViewHook*) -> CFilterBase* { return new Cmd(); };
    registerFilterCommand(e);
}

} // namespace

bool runNoiseRemoval(FilterViewHook* view)
{
    currentFilterId = kNoiseRemovalId;
    lastFilterId = kNoiseRemovalId;
    return runFilterNow(view, kNoiseRemovalId, QV::NoiseEngineFactory::medianEngine(), kNoiseRemovalMacroKind);
}

void registerPhotoNoiseCommands()
{
    registerStandIn<CFilterSoft, SoftCommandTraits>();
    registerStandIn<CFilterBlur, BlurCommandTraits>();
    registerStandIn<CFilterMirrage, MirrageCommandTraits>();
    registerStandIn<CFilterMotionBlur, MotionBlurCommandTraits>();
    registerStandIn<CFilterDash, DashCommandTraits>();
    registerStandIn<CFilterLensFlare, LensFlareCommandTraits>();
    registerStandIn<CFilterCrossLight, CrossLightCommandTraits>();
    registerStandIn<CFilterSolarization, SolarizationCommandTraits>();
    registerStandIn<CFilterOutlineSampling, OutlineSamplingCommandTraits>();
    registerStandIn<CFilterOutlineEmphasis, OutlineEmphasisCommandTraits>();
    registerStandIn<CFilterScratchnoise, ScratchnoiseCommandTraits>();
    registerStandIn<CFilterNoise, AddNoiseCommandTraits>();
    FilterCommandEntry median;
    median.commandId = kNoiseRemovalId;
    median.macroKind = kNoiseRemovalMacroKind;
    median.runNow = [](FilterViewHook* view) { runNoiseRemoval(view); };
    registerFilterCommand(median);
}
