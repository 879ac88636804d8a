#pragma once
// The tone commands: two-tone and posterise with their dialogs, automatic
// correction and greyscale at once.
#include "filters/dialogs/model/ToneEngineFactory.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/tone/FilterNichiDlg.h"
#include "filters/dialogs/tone/FilterPostalizationDlg.h"

class FilterViewHook;

using NichiCommandTraits = FilterCommandTraits<34067, 502, QV::FilterNichiParam, QV::ToneEngineFactory::engineFor>;
using PostalizationCommandTraits =
    FilterCommandTraits<34068, 503, QV::FilterPostalizationParam, QV::ToneEngineFactory::engineFor>;

class CFilterNichi : public CFilterCommand<FilterNichiDlg, NichiCommandTraits> {};
class CFilterPostalization : public CFilterCommand<FilterPostalizationDlg, PostalizationCommandTraits> {};

constexpr int kFilterAutoCorrectionId = 34999;
constexpr int kAutoCorrectionMacroKind = 504;
constexpr int kFilterGreyscaleId = 34087;
constexpr int kGreyscaleMacroKind = 511;

// Stretches the target's histogram within the selection to the full scale.
bool runAutoCorrection(FilterViewHook* view);
// Greyscale: the luminance in white.
bool runGreyscale(FilterViewHook* view);

// Every command of the tone, blur and sharpen and other groups.
void registerToneBlurCommands();
