#pragma once
// Maze, notch, pileup and spread records become engines, each field
// clamped as its filter takes it. Null for a missing record, one with
// another tag, or a list index outside its list.
#include "engine/tools/Filter.h"
#include "filters/dialogs/model/PatternRecords.h"

namespace QV::PatternEngineFactory {

Pinsel::Filter* engineFor(const FilterMazeParam* record);
Pinsel::Filter* engineFor(const FilterNotchParam* record);
Pinsel::Filter* engineFor(const FilterPileupParam* record);
Pinsel::Filter* engineFor(const FilterSpreadParam* record);

} // namespace QV::PatternEngineFactory
