#pragma once
// The colour-adjustment commands of the Filter menu: colour balance,
// brightness-contrast, the three hue changes and the specified-colour blur
// on their dialogs, and their registration.
#include "filters/dialogs/color/FilterColorBalanceDlg.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/tone/FilterContrastDlg.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/ColorChangeHueAllDlg.h"
#include "ui/color/adjust/ColorChangeHueDlg.h"
#include "ui/color/adjust/ColorChangeHueOneDlg.h"
#include "ui/color/adjust/ColorDialogCommand.h"
#include "ui/color/adjust/ColorSpecifiedDlg.h"

// A plain record whose engine the colour engines make.
template <class R, auto Engine>
QV::Pinsel::Filter* colorEngineFor(const R* r)
{
    return Engine(*r);
}

template <class R, int CommandId, int MacroKind, auto Engine>
using ColorRecordTraits = FilterCommandTraits<CommandId, MacroKind, R, colorEngineFor<R, Engine>>;

using ColorBalanceCommandTraits = ColorRecordTraits<QV::FilterColorBalanceParam, 34082, 506, QV::colorBalanceEngine>;
using ContrastCommandTraits = ColorRecordTraits<QV::FilterContrastParam, 34083, 507, QV::contrastEngine>;

// The engine follows the record as it stands: the conversions limit what
// the engine takes, and a tone range outside 0..2 means the midtones.
class CFilterColorBalance : public CFilterCommand<FilterColorBalanceDlg, ColorBalanceCommandTraits> {
public:
    void ApplyParam(const Record* r) override;
};

class CFilterContrast : public CFilterCommand<FilterContrastDlg, ContrastCommandTraits> {
public:
    void ApplyParam(const Record* r) override;
};

// Change hue (34084): one colour replaced.
class TvkColorChangeHueDlg : public ColorDialogCommand<ColorChangeHueDlg, 508, 34084> {
public:
    void ApplyParam(const QV::HueReplaceParams* p) override;
};

// Convert to a single hue (34085).
class TvkColorChangeHueOneDlg : public ColorDialogCommand<ColorChangeHueOneDlg, 509, 34085> {
public:
    void ApplyParam(const QV::HueShiftParams* p) override;
};

// Change all hues (34086).
class TvkColorChangeHueAllDlg : public ColorDialogCommand<ColorChangeHueAllDlg, 510, 34086> {
public:
    void ApplyParam(const QV::HueShiftParams* p) override;
};

// The specified-colour blur (34100).
class TvkColorSpecifiedDlg : public ColorDialogCommand<ColorSpecifiedDlg, 515, 34100> {
public:
    void ApplyParam(const QV::SpecifiedColorParams* p) override;
};

// Registers the colour-adjustment commands and the colour engines' layer
// records.
void registerColorAdjustCommands();
