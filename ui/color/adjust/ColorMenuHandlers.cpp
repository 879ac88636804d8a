#include "filters/engines/color/ColourFilterClasses.h"
#include "ui/color/adjust/ColorAdjustCommands.h"

void registerColorAdjustCommands()
{
    QV::registerColourFilterClasses();
    registerFilterCommandOf<CFilterColorBalance, ColorBalanceCommandTraits>();
    registerFilterCommandOf<CFilterContrast, ContrastCommandTraits>();
}
