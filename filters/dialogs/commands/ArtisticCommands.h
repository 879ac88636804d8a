/*
 * Ties each artistic filter's dialog to its command id, macro kind, record and engine source. The
 * traits carry those four as template arguments, and CFilterCommand combines them with the dialog
 * into a command. The classes add nothing of their own, so behaviour is changed in the dialog, the
 * factory or the shared template. A new filter needs its traits, its class and an entry in
 * registerArtisticCommands.
 */
#pragma once
// The command classes of the artistic filters built so far.
#include "filters/dialogs/artistic/FilterBumpyDlg.h"
#include "filters/dialogs/artistic/FilterByLineDlg.h"
#include "filters/dialogs/artistic/FilterDiffusionDlg.h"
#include "filters/dialogs/artistic/FilterEmbossDlg.h"
#include "filters/dialogs/artistic/FilterOilpictureDlg.h"
#include "filters/dialogs/artistic/FilterScratchDlg.h"
#include "filters/dialogs/artistic/FilterLightAndShadowDlg.h"
#include "filters/dialogs/artistic/FilterKaleidoscopeDlg.h"
#include "filters/dialogs/artistic/FilterLineGradationDlg.h"
#include "filters/dialogs/artistic/FilterThornDlg.h"
#include "filters/dialogs/artistic/FilterWindDlg.h"
#include "filters/dialogs/artistic/FilterWoodcutDlg.h"
#include "filters/dialogs/artistic/FilterWrinklesDlg.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/LightingEngineFactory.h"
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"

// The stroke and relief filters' engines come from one factory.
template <int CommandId, int MacroKind, class Record>
using StrokeReliefCommandTraits =
    FilterCommandTraits<CommandId, MacroKind, Record, QV::StrokeReliefEngineFactory::engineFor>;

using EmbossCommandTraits =
    FilterCommandTraits<34145, 528, QV::FilterEmbossParam, QV::ArtisticEngineFactory::engineFor>;
using DiffusionCommandTraits =
    FilterCommandTraits<34146, 529, QV::FilterDiffusionParam, QV::ArtisticEngineFactory::engineFor>;
using OilpictureCommandTraits = StrokeReliefCommandTraits<34148, 541, QV::FilterOilpictureParam>;
using ScratchCommandTraits = StrokeReliefCommandTraits<34150, 531, QV::FilterScratchParam>;
using ByLineCommandTraits = StrokeReliefCommandTraits<34151, 532, QV::FilterByLineParam>;
using BumpyCommandTraits = StrokeReliefCommandTraits<34936, 543, QV::FilterBumpyParam>;
using WoodcutCommandTraits = StrokeReliefCommandTraits<34950, 542, QV::FilterWoodcutParam>;
using WindCommandTraits = StrokeReliefCommandTraits<34147, 530, QV::FilterWindParam>;
using ThornCommandTraits = StrokeReliefCommandTraits<34149, 535, QV::FilterThornParam>;
using WrinklesCommandTraits = StrokeReliefCommandTraits<34152, 533, QV::FilterWrinklesParam>;
using LightAndShadowCommandTraits = StrokeReliefCommandTraits<34154, 534, QV::FilterLightAndShadowParam>;

class CFilterEmboss : public CFilterCommand<FilterEmbossDlg, EmbossCommandTraits> {};
// Diffusion and emboss name the same factory function; the record type in the traits tells the two
// uses apart.
class CFilterDiffusion : public CFilterCommand<FilterDiffusionDlg, DiffusionCommandTraits> {};
class CFilterOilpicture : public CFilterCommand<FilterOilpictureDlg, OilpictureCommandTraits> {};
class CFilterScratch : public CFilterCommand<FilterScratchDlg, ScratchCommandTraits> {};
class CFilterByLine : public CFilterCommand<FilterByLineDlg, ByLineCommandTraits> {};
class CFilterBumpy : public CFilterCommand<FilterBumpyDlg, BumpyCommandTraits> {};
class CFilterWoodcut : public CFilterCommand<FilterWoodcutDlg, WoodcutCommandTraits> {};
// Command ids and macro kinds do not run in parallel, so neither can be worked out from the other:
// 34147 goes with 530 here, 34148 with 541 and 34149 with 535.
class CFilterWind : public CFilterCommand<FilterWindDlg, WindCommandTraits> {};
class CFilterThorn : public CFilterCommand<FilterThornDlg, ThornCommandTraits> {};
class CFilterWrinkles : public CFilterCommand<FilterWrinklesDlg, WrinklesCommandTraits> {};
// Its engine comes from the stroke and relief factory, not from the lighting one that the next two
// commands use.
class CFilterLightAndShadow : public CFilterCommand<FilterLightAndShadowDlg, LightAndShadowCommandTraits> {};

using LineGradationCommandTraits =
    FilterCommandTraits<34942, 539, QV::FilterLineGradationParam, QV::LightingEngineFactory::engineFor>;
// It shares the lighting factory with the kaleidoscope but needs no tool engine, so it is
// registered in the common list.
class CFilterLineGradation : public CFilterCommand<FilterLineGradationDlg, LineGradationCommandTraits> {};

using KaleidoscopeCommandTraits =
    FilterCommandTraits<34940, 538, QV::FilterKaleidoscopeParam, QV::LightingEngineFactory::engineFor>;
// Create it through makeKaleidoscopeCommand, which sets toolEngine; constructing it directly skips
// that step.
class CFilterKaleidoscope : public CFilterCommand<FilterKaleidoscopeDlg, KaleidoscopeCommandTraits> {};

// The kaleidoscope with the program's tool engine, for the menu and the
// player alike.
CFilterBase* makeKaleidoscopeCommand();

// One registry entry per command class above.
void registerArtisticCommands();
