/*
 * Ties each dialog to its record type, command id and macro number at compile time. The classes
 * add nothing of their own: CFilterCommand passes blocks to the dialog, checks a record's tag in
 * ApplyParam and has the factory make the engine.
 */
#pragma once
// Brightness maximum and minimum, interlace, the custom kernel and scroll
// with their dialogs.
#include "filters/dialogs/model/CustomKernelRecord.h"
#include "filters/dialogs/model/OtherEngineFactory.h"
#include "filters/dialogs/model/ToneRecords.h"
#include "filters/dialogs/blur/FilterCustumDlg.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/tone/FilterInterlaceDlg.h"
#include "filters/dialogs/tone/FilterMaxOfLightDlg.h"
#include "filters/dialogs/tone/FilterMinOfLightDlg.h"
#include "filters/dialogs/tone/FilterScrollDlg.h"

// The record type comes first here, though FilterCommandTraits takes it third. The parameter type
// const R* picks the matching engineFor, so a new record type needs a factory function that
// accepts it.
template <class R, int CommandId, int MacroKind>
using PlainRecordTraits = FilterCommandTraits<CommandId, MacroKind, R, QV::OtherEngineFactory::engineFor>;

using MaxOfLightCommandTraits = PlainRecordTraits<QV::FilterMaxOfLightParam, 34243, 560>;
using MinOfLightCommandTraits = PlainRecordTraits<QV::FilterMinOfLightParam, 34242, 561>;
using InterlaceCommandTraits = PlainRecordTraits<QV::FilterInterlaceParam, 34244, 562>;
using CustumCommandTraits = PlainRecordTraits<QV::FilterCustumParam, 34245, 563>;

// Scroll's dialog takes the command panel's colours when it opens.
using ScrollCommandTraits = PlainRecordTraits<QV::FilterScrollParam, 34246, 564>;

class CFilterMaxOfLight : public CFilterCommand<FilterMaxOfLightDlg, MaxOfLightCommandTraits> {};
class CFilterMinOfLight : public CFilterCommand<FilterMinOfLightDlg, MinOfLightCommandTraits> {};
class CFilterInterlace : public CFilterCommand<FilterInterlaceDlg, InterlaceCommandTraits> {};
class CFilterCustum : public CFilterCommand<FilterCustumDlg, CustumCommandTraits> {};
class CFilterScroll : public CFilterCommand<FilterScrollDlg, ScrollCommandTraits> {};
