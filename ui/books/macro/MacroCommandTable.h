#pragma once
// The fixed table of recordable commands: each row gives a step id, the kind
// of target that replays it, whether it has a dialog, the window command it
// stands for and its display name. Lookups search from the first row and take
// the first match, so the order of the rows is part of their meaning.
#include <cstdint>

struct MacroCommandRow {
    int32_t stepId;
    int32_t kind;        // 0: not recordable, replayed by nobody
    int32_t hasDialog;   // only the low byte counts
    int32_t commandId;
    const char* name;    // CP932
};

constexpr int kMacroCommandRows = 301;

// The table, row 0 first.
const MacroCommandRow* macroCommandTable();

// The first row with that step id, or null.
const MacroCommandRow* macroRowOfStep(int stepId);
// The step of the first row with that command id; 0 when none or that row
// has kind 0 (command 0 always finds row 0).
int macroStepFromCommand(int commandId);
// The kind of the step's row, 0 when absent.
int macroKindOfStep(int stepId);
// The low byte of the row's dialog flag; false when absent.
bool macroStepHasDialog(int stepId);
// The row's display name, null when absent.
const char* macroStepName(int stepId);
