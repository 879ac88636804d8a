#include "filters/dialogs/commands/ArtisticCommands.h"

#include "document/TvkPinsel.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

CFilterBase* makeKaleidoscopeCommand()
{
    auto* cmd = new CFilterKaleidoscope();
    FilterHost* host = filterHost();
    cmd->toolEngine = host ? host->mainEngine() : nullptr;
    return cmd;
}

void registerArtisticCommands()
{
    registerFilterCommandOf<CFilterEmboss, EmbossCommandTraits>();
    registerFilterCommandOf<CFilterDiffusion, DiffusionCommandTraits>();
    registerFilterCommandOf<CFilterOilpicture, OilpictureCommandTraits>();
    registerFilterCommandOf<CFilterScratch, ScratchCommandTraits>();
    registerFilterCommandOf<CFilterByLine, ByLineCommandTraits>();
    registerFilterCommandOf<CFilterBumpy, BumpyCommandTraits>();
    registerFilterCommandOf<CFilterWoodcut, WoodcutCommandTraits>();
    registerFilterCommandOf<CFilterWind, WindCommandTraits>();
    registerFilterCommandOf<CFilterThorn, ThornCommandTraits>();
    registerFilterCommandOf<CFilterWrinkles, WrinklesCommandTraits>();
    registerFilterCommandOf<CFilterLightAndShadow, LightAndShadowCommandTraits>();
    registerFilterCommandOf<CFilterLineGradation, LineGradationCommandTraits>();
    FilterCommandEntry kaleidoscope;
    kaleidoscope.commandId = KaleidoscopeCommandTraits::kCommandId;
    kaleidoscope.macroKind = KaleidoscopeCommandTraits::kMacroKind;
    kaleidoscope.make = [](FilterViewHook*) { return makeKaleidoscopeCommand(); };
    registerFilterCommand(kaleidoscope);
}
