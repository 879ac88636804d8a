/*
 * Enters the artistic commands in the filter registry. The kaleidoscope gets an entry built by
 * hand, because its maker must also supply the tool engine.
 */
#include "filters/dialogs/commands/ArtisticCommands.h"

#include "document/TvkPinsel.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

CFilterBase* makeKaleidoscopeCommand()
{
    auto* cmd = new CFilterKaleidoscope();
    FilterHost* host = filterHost();
    // Without a host the command is still made, with a null tool engine.
    cmd->toolEngine = host ? host->mainEngine() : nullptr;
    return cmd;
}

void registerArtisticCommands()
{
    registerFilterCommandsOf<CFilterEmboss, CFilterDiffusion, CFilterOilpicture, CFilterScratch, CFilterByLine,
                             CFilterBumpy, CFilterWoodcut, CFilterWind, CFilterThorn, CFilterWrinkles,
                             CFilterLightAndShadow, CFilterLineGradation>();
    FilterCommandEntry kaleidoscope;
    kaleidoscope.commandId = KaleidoscopeCommandTraits::kCommandId;
    kaleidoscope.macroKind = KaleidoscopeCommandTraits::kMacroKind;
    // The engine is looked up each time a command is made, not at registration, and the view hook
    // goes unused.
    kaleidoscope.make = [](FilterViewHook*) { return makeKaleidoscopeCommand(); };
    registerFilterCommand(kaleidoscope);
}
