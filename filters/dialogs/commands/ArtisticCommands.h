#pragma once
// The command classes of the artistic filters built so far.
#include "filters/dialogs/artistic/FilterDiffusionDlg.h"
#include "filters/dialogs/artistic/FilterEmbossDlg.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/model/ArtisticEngineFactory.h"

struct EmbossCommandTraits {
    static constexpr int kCommandId = 34145;
    static constexpr int kMacroKind = 528;
    static QV::Pinsel::Filter* engineFor(const QV::FilterEmbossParam& r) { return QV::ArtisticEngineFactory::engineFor(&r); }
};

struct DiffusionCommandTraits {
    static constexpr int kCommandId = 34146;
    static constexpr int kMacroKind = 529;
    static QV::Pinsel::Filter* engineFor(const QV::FilterDiffusionParam& r)
    {
        return QV::ArtisticEngineFactory::engineFor(&r);
    }
};

class CFilterEmboss : public CFilterCommand<FilterEmbossDlg, EmbossCommandTraits> {};
class CFilterDiffusion : public CFilterCommand<FilterDiffusionDlg, DiffusionCommandTraits> {};

// One registry entry per command class above.
void registerArtisticCommands();
