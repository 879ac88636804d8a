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

struct OilpictureCommandTraits {
    static constexpr int kCommandId = 34148;
    static constexpr int kMacroKind = 541;
    static QV::Pinsel::Filter* engineFor(const QV::FilterOilpictureParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct ScratchCommandTraits {
    static constexpr int kCommandId = 34150;
    static constexpr int kMacroKind = 531;
    static QV::Pinsel::Filter* engineFor(const QV::FilterScratchParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct ByLineCommandTraits {
    static constexpr int kCommandId = 34151;
    static constexpr int kMacroKind = 532;
    static QV::Pinsel::Filter* engineFor(const QV::FilterByLineParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct BumpyCommandTraits {
    static constexpr int kCommandId = 34936;
    static constexpr int kMacroKind = 543;
    static QV::Pinsel::Filter* engineFor(const QV::FilterBumpyParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct WoodcutCommandTraits {
    static constexpr int kCommandId = 34950;
    static constexpr int kMacroKind = 542;
    static QV::Pinsel::Filter* engineFor(const QV::FilterWoodcutParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct WindCommandTraits {
    static constexpr int kCommandId = 34147;
    static constexpr int kMacroKind = 530;
    static QV::Pinsel::Filter* engineFor(const QV::FilterWindParam& r) { return QV::StrokeReliefEngineFactory::engineFor(&r); }
};

struct ThornCommandTraits {
    static constexpr int kCommandId = 34149;
    static constexpr int kMacroKind = 535;
    static QV::Pinsel::Filter* engineFor(const QV::FilterThornParam& r) { return QV::StrokeReliefEngineFactory::engineFor(&r); }
};

struct WrinklesCommandTraits {
    static constexpr int kCommandId = 34152;
    static constexpr int kMacroKind = 533;
    static QV::Pinsel::Filter* engineFor(const QV::FilterWrinklesParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

struct LightAndShadowCommandTraits {
    static constexpr int kCommandId = 34154;
    static constexpr int kMacroKind = 534;
    static QV::Pinsel::Filter* engineFor(const QV::FilterLightAndShadowParam& r)
    {
        return QV::StrokeReliefEngineFactory::engineFor(&r);
    }
};

class CFilterEmboss : public CFilterCommand<FilterEmbossDlg, EmbossCommandTraits> {};
class CFilterDiffusion : public CFilterCommand<FilterDiffusionDlg, DiffusionCommandTraits> {};
class CFilterOilpicture : public CFilterCommand<FilterOilpictureDlg, OilpictureCommandTraits> {};
class CFilterScratch : public CFilterCommand<FilterScratchDlg, ScratchCommandTraits> {};
class CFilterByLine : public CFilterCommand<FilterByLineDlg, ByLineCommandTraits> {};
class CFilterBumpy : public CFilterCommand<FilterBumpyDlg, BumpyCommandTraits> {};
class CFilterWoodcut : public CFilterCommand<FilterWoodcutDlg, WoodcutCommandTraits> {};
class CFilterWind : public CFilterCommand<FilterWindDlg, WindCommandTraits> {};
class CFilterThorn : public CFilterCommand<FilterThornDlg, ThornCommandTraits> {};
class CFilterWrinkles : public CFilterCommand<FilterWrinklesDlg, WrinklesCommandTraits> {};
class CFilterLightAndShadow : public CFilterCommand<FilterLightAndShadowDlg, LightAndShadowCommandTraits> {};

struct LineGradationCommandTraits {
    static constexpr int kCommandId = 34942;
    static constexpr int kMacroKind = 539;
    static QV::Pinsel::Filter* engineFor(const QV::FilterLineGradationParam& r)
    {
        return QV::LightingEngineFactory::engineFor(&r);
    }
};
class CFilterLineGradation : public CFilterCommand<FilterLineGradationDlg, LineGradationCommandTraits> {};

struct KaleidoscopeCommandTraits {
    static constexpr int kCommandId = 34940;
    static constexpr int kMacroKind = 538;
    static QV::Pinsel::Filter* engineFor(const QV::FilterKaleidoscopeParam& r)
    {
        return QV::LightingEngineFactory::engineFor(&r);
    }
};
class CFilterKaleidoscope : public CFilterCommand<FilterKaleidoscopeDlg, KaleidoscopeCommandTraits> {};

// The kaleidoscope with the program's tool engine, for the menu and the
// player alike.
CFilterBase* makeKaleidoscopeCommand();

// One registry entry per command class above.
void registerArtisticCommands();
