#pragma once
// The lighting effects command, built with the tool engine and the size
// its lights are derived for.
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/lighting/FilterLightingDlg.h"
#include "filters/dialogs/model/LightingEngineFactory.h"

using LightingCommandTraits =
    FilterCommandTraits<34941, 527, QV::FilterLightingParam, QV::LightingEngineFactory::engineFor>;
class CFilterLighting : public CFilterCommand<FilterLightingDlg, LightingCommandTraits> {};

// The work size: the selection's bounds, else the current layer's size,
// else 500 x 500.
void lightingWorkSize(QV::Pinsel* engine, int& width, int& height);

// The lighting command with the program's tool engine, for the menu and
// the player alike.
CFilterBase* makeLightingCommand();

void registerLightingCommands();
