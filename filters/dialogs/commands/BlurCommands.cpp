/*
 * Runs sharpen on the given view at once, with a newly made engine.
 */
#include "filters/dialogs/commands/BlurCommands.h"

#include "filters/engines/blur/BlurEngines.h"
#include "filters/runner/ImmediateFilter.h"

bool runSharp(FilterViewHook* view) { return runFilterNow(view, kFilterSharpId, QV::makeSharp(), kSharpMacroKind); }
