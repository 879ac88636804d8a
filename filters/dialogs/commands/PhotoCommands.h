/*
 * Binds the photo dialogs to their records, command ids and macro numbers. The behaviour comes
 * from CFilterCommand, and registration happens in registerPhotoNoiseCommands. The macro numbers
 * run in step with the command ids: 34129 goes with 519 and 34136 with 526.
 */
#pragma once
// The photo filters' commands, each with its dialog: soft focus,
// solarisation, camera shake, mirage, motion blur, zoom, backlight and
// cross light.
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/blur/ShadingDialogs.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/photo/FilterBlurDlg.h"
#include "filters/dialogs/photo/FilterCrossLightDlg.h"
#include "filters/dialogs/photo/FilterDashDlg.h"
#include "filters/dialogs/photo/FilterLensFlareDlg.h"
#include "filters/dialogs/photo/FilterMirrageDlg.h"
#include "filters/dialogs/photo/FilterMotionBlurDlg.h"
#include "filters/dialogs/tone/FilterSolarizationDlg.h"

// The parameter type const R* selects the engineFor that accepts this record, so a record type the
// photo factory does not take fails to compile.
template <class R, int Id, int Kind>
using PhotoCommandTraits = FilterCommandTraits<Id, Kind, R, QV::PhotoEngineFactory::engineFor>;

using SoftCommandTraits = PhotoCommandTraits<QV::FilterSoftParam, 34129, 519>;
using BlurCommandTraits = PhotoCommandTraits<QV::FilterBlurParam, 34130, 520>;
using MirrageCommandTraits = PhotoCommandTraits<QV::FilterMirrageParam, 34131, 521>;
using MotionBlurCommandTraits = PhotoCommandTraits<QV::FilterMotionBlurParam, 34132, 522>;
using DashCommandTraits = PhotoCommandTraits<QV::FilterDashParam, 34133, 523>;
using LensFlareCommandTraits = PhotoCommandTraits<QV::FilterLensFlareParam, 34134, 524>;
using SolarizationCommandTraits = PhotoCommandTraits<QV::FilterSolarizationParam, 34136, 526>;

// Cross light's dialog takes the command panel's drawing colour when it
// opens.
using CrossLightCommandTraits = PhotoCommandTraits<QV::FilterCrossLightParam, 34135, 525>;

// Each command is a class of its own, even without members, because the registry templates build a
// command by its type and read its ids through CommandTraits.
class CFilterSoft : public CFilterCommand<FilterSoftDlg, SoftCommandTraits> {};
class CFilterBlur : public CFilterCommand<FilterBlurDlg, BlurCommandTraits> {};
class CFilterMirrage : public CFilterCommand<FilterMirrageDlg, MirrageCommandTraits> {};
class CFilterMotionBlur : public CFilterCommand<FilterMotionBlurDlg, MotionBlurCommandTraits> {};
class CFilterDash : public CFilterCommand<FilterDashDlg, DashCommandTraits> {};
class CFilterLensFlare : public CFilterCommand<FilterLensFlareDlg, LensFlareCommandTraits> {};
// The dialog has to offer SetPanelColors, since the maker used for this command calls it on each
// new object.
class CFilterCrossLight : public CFilterCommand<FilterCrossLightDlg, CrossLightCommandTraits> {};
class CFilterSolarization : public CFilterCommand<FilterSolarizationDlg, SolarizationCommandTraits> {};
