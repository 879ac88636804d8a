/*
 * Fills the command registry for colour adjustments: the filter classes first, then one entry for
 * each command, then the tone curve command and the adjustment editors.
 */
#include "filters/engines/color/ColourFilterClasses.h"
#include "ui/color/adjust/AdjustmentEditors.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "ui/color/adjust/TvkToneCurveDlg.h"

namespace {

template <class Cmd>
void registerColorDialogCommand()
{
    FilterCommandEntry e;
    e.commandId = Cmd::kCommandId;
    e.macroKind = Cmd::kMacroKind;
    // Registering builds no dialog; each call of make allocates a new command, so Cmd needs a
    // default constructor. The view hook is not used.
    e.make = [](FilterViewHook*) -> CFilterBase* { return new Cmd(); };
    registerFilterCommand(e);
}

} // namespace

void registerColorAdjustCommands()
{
    QV::registerColourFilterClasses();
    registerFilterCommandOf<CFilterColorBalance, ColorBalanceCommandTraits>();
    registerFilterCommandOf<CFilterContrast, ContrastCommandTraits>();
    registerColorDialogCommand<TvkColorChangeHueDlg>();
    registerColorDialogCommand<TvkColorChangeHueOneDlg>();
    registerColorDialogCommand<TvkColorChangeHueAllDlg>();
    // Made with the default block, which the dialog store may then replace.
    registerColorDialogCommand<TvkColorSpecifiedDlg>();
    registerToneCurveCommand();
    registerAdjustmentEditors();
}
