/*
 * Builds the lighting command, which needs the main engine and a work size taken from the picture
 * at that moment and so has its own maker. With no host the engine is null and the size stays at
 * its fallback.
 */
#include "filters/dialogs/commands/LightingCommands.h"

#include "engine/bitmap/FBitmap.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

void lightingWorkSize(QV::Pinsel* engine, int& width, int& height)
{
    width = height = 500;
    if (!engine)
        return;
    QV::Rect r;
    engine->selectionBounds(r, true);
    // The edges are inclusive: left 10 and right 19 give a width of 10, and equal edges still
    // count as one pixel.
    if (r.isSet() && r.right >= r.left && r.bottom >= r.top) {
        width = r.right - r.left + 1;
        height = r.bottom - r.top + 1;
        return;
    }
    if (engine->target && engine->target->width > 0 && engine->target->height > 0) {
        width = engine->target->width;
        height = engine->target->height;
    }
}

CFilterBase* makeLightingCommand()
{
    auto* cmd = new CFilterLighting();
    FilterHost* host = filterHost();
    cmd->toolEngine = host ? host->mainEngine() : nullptr;
    lightingWorkSize(cmd->toolEngine, cmd->workWidth, cmd->workHeight);
    return cmd;
}

void registerLightingCommands()
{
    FilterCommandEntry e;
    e.commandId = LightingCommandTraits::kCommandId;
    e.macroKind = LightingCommandTraits::kMacroKind;
    e.make = [](FilterViewHook*) { return makeLightingCommand(); };
    registerFilterCommand(e);
}
