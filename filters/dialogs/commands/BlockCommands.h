#pragma once
// The mosaic and block filters' commands with their dialogs. The tile's
// and the 3D geometry's dialogs are given the command panel's colours when
// the command is made; the mosaic reads its pattern file here, on the user-interface thread,
// and hands the engine the checked pattern.
#include <functional>
#include <string>

#include "filters/dialogs/blocks/Filter3DGeometryDlg.h"
#include "filters/dialogs/blocks/FilterBeadDlg.h"
#include "filters/dialogs/blocks/FilterCircleDlg.h"
#include "filters/dialogs/blocks/FilterMozaicDlg.h"
#include "filters/dialogs/blocks/FilterPatchworkDlg.h"
#include "filters/dialogs/blocks/FilterStainedGlassDlg.h"
#include "filters/dialogs/blocks/FilterTileDlg.h"
#include "filters/dialogs/blocks/FilterTwistDlg.h"
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/model/BlockEngineFactory.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"

template <class R, int Id, int Kind>
using BlockCommandTraits = FilterCommandTraits<Id, Kind, R, QV::BlockEngineFactory::engineFor>;

// The mosaic's engine takes the pattern file read here.
QV::Pinsel::Filter* mozaicEngineFor(const QV::FilterMozaicParam* r);
using MozaicCommandTraits = FilterCommandTraits<34180, 548, QV::FilterMozaicParam, mozaicEngineFor>;
using TileCommandTraits = BlockCommandTraits<QV::FilterTileParam, 34193, 549>;
using TwistCommandTraits = BlockCommandTraits<QV::FilterTwistParam, 34194, 550>;
using PatchworkCommandTraits = BlockCommandTraits<QV::FilterPatchworkParam, 34195, 551>;
using BeadCommandTraits = BlockCommandTraits<QV::FilterBeadParam, 34196, 552>;
using CircleCommandTraits = BlockCommandTraits<QV::FilterCircleParam, 34197, 553>;

template <class R, int Id, int Kind>
using SolidsGlassCommandTraits = FilterCommandTraits<Id, Kind, R, QV::SolidsGlassEngineFactory::engineFor>;
// The 3D geometry's dialog is given the panel's colours whenever it is made.
using Geometry3DCommandTraits = SolidsGlassCommandTraits<QV::Filter3DGeometryParam, 34935, 554>;
using StainedGlassCommandTraits = SolidsGlassCommandTraits<QV::FilterStainedGlassParam, 34948, 546>;

class CFilterMozaic : public CFilterCommand<FilterMozaicDlg, MozaicCommandTraits> {};
class CFilterTile : public CFilterCommand<FilterTileDlg, TileCommandTraits> {};
class CFilterTwist : public CFilterCommand<FilterTwistDlg, TwistCommandTraits> {};
class CFilterPatchwork : public CFilterCommand<FilterPatchworkDlg, PatchworkCommandTraits> {};
class CFilterBead : public CFilterCommand<FilterBeadDlg, BeadCommandTraits> {};
class CFilterCircle : public CFilterCommand<FilterCircleDlg, CircleCommandTraits> {};
class CFilter3DGeometry : public CFilterCommand<Filter3DGeometryDlg, Geometry3DCommandTraits> {};
class CFilterStainedGlass : public CFilterCommand<FilterStainedGlassDlg, StainedGlassCommandTraits> {};

// Where the pattern files are looked for (the folder with its separator):
// the program's folder unless a test names another.
void setMozaicPatternFolder(std::function<std::string()> folder);
// How the one message about a missing or damaged pattern file is shown;
// null restores the message box. The message comes once per run.
void setMozaicPatternMessage(std::function<void(const std::string& text)> show);
void resetMozaicPatternMessageForTest();

// One registry entry per command class above.
void registerBlockCommands();
