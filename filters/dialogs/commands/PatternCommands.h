#pragma once
// The pattern commands: maze, notch, pileup and spread. The maze and the
// pileup take the command panel's colours whoever builds them (the menu or
// the player), so a replay with its dialog uses the colours of that moment.
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/PatternEngineFactory.h"
#include "filters/dialogs/patterns/FilterMazeDlg.h"
#include "filters/dialogs/patterns/FilterNotchDlg.h"
#include "filters/dialogs/patterns/FilterPileupDlg.h"
#include "filters/dialogs/patterns/FilterSpreadDlg.h"

template <class R, int Id, int Kind>
struct PatternCommandTraits {
    static constexpr int kCommandId = Id;
    static constexpr int kMacroKind = Kind;
    static QV::Pinsel::Filter* engineFor(const R& r) { return QV::PatternEngineFactory::engineFor(&r); }
};

using MazeCommandTraits = PatternCommandTraits<QV::FilterMazeParam, 34943, 566>;
using NotchCommandTraits = PatternCommandTraits<QV::FilterNotchParam, 34944, 536>;
using PileupCommandTraits = PatternCommandTraits<QV::FilterPileupParam, 34945, 545>;
using SpreadCommandTraits = PatternCommandTraits<QV::FilterSpreadParam, 34947, 540>;

class CFilterMaze : public CFilterCommand<FilterMazeDlg, MazeCommandTraits> {};
class CFilterNotch : public CFilterCommand<FilterNotchDlg, NotchCommandTraits> {};
class CFilterPileup : public CFilterCommand<FilterPileupDlg, PileupCommandTraits> {};
class CFilterSpread : public CFilterCommand<FilterSpreadDlg, SpreadCommandTraits> {};

// One registry entry per command class above.
void registerPatternCommands();
