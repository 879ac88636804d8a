#pragma once
// Commands that run at once on the user-interface thread, through the main
// engine, as one undo record (invert and the automatic ones).
#include "engine/tools/Filter.h"

class FilterViewHook;

// Stores the id as current, shows the wait cursor, applies the filter (taken)
// to the view's document through the main engine, sets the last id and
// records the step. False when there was nothing to run on.
bool runFilterNow(FilterViewHook* view, int commandId, QV::Pinsel::Filter* filter, int macroKind);

// Registers the invert command (34065, macro kind 501).
void registerInvertCommand();
