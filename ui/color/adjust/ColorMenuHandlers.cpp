#include "filters/engines/color/ColourFilterClasses.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "ui/color/adjust/TvkToneCurveDlg.h"

void registerColorAdjustCommands()
{
    QV::registerColourFilterClasses();
    registerFilterCommandOf<CFilterColorBalance, ColorBalanceCommandTraits>();
    registerFilterCommandOf<CFilterContrast, ContrastCommandTraits>();
    registerToneCurveCommand();
}
