#pragma once
// The filter command now running and the one Ctrl+G repeats; both belong
// to the user-interface thread.

// Set by every filter handler before it runs; -1 when none ran.
extern int currentFilterId;
// Copied from currentFilterId when a run is accepted (and by macro replay).
extern int lastFilterId;

// The re-run command.
constexpr int kFilterRerunId = 34049;
// The invert command, run at once.
constexpr int kFilterInvertId = 34065;

// Whether an id is one of the Filter menu's commands (registered or not).
bool isFilterMenuId(unsigned id);
// For tests: both ids back to -1.
void resetFilterIdsForTest();
