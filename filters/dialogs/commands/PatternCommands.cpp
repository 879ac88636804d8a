#include "filters/dialogs/commands/PatternCommands.h"

void registerPatternCommands()
{
    registerFilterCommandOf<CFilterMaze, MazeCommandTraits>();
    registerFilterCommandOf<CFilterNotch, NotchCommandTraits>();
    registerFilterCommandOf<CFilterPileup, PileupCommandTraits>();
    registerFilterCommandOf<CFilterSpread, SpreadCommandTraits>();
}
