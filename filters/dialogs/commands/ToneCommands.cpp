#include "filters/dialogs/commands/ToneCommands.h"

#include <vector>

#include "app/model/TvkPinsel.h"
#include "engine/geometry/tone/Histogram.h"
#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/engines/tone/AutoCorrection.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/win/FilterCommandRegistry.h"
#include "filters/framework/win/FilterHooks.h"
#include "filters/framework/win/ImmediateFilter.h"

namespace {

template <class Cmd, class Traits>
void registerStandIn()
{
    FilterCommandEntry e;
    e.commandId = Traits::kCommandId;
    e.macroKind = Traits::kMacroKind;
    e.make = [](FilterViewHook*) -> CFilterBase* { return new Cmd(); };
    registerFilterCommand(e);
}

void registerNow(int commandId, int macroKind, bool (*run)(FilterViewHook*))
{
    FilterCommandEntry e;
    e.commandId = commandId;
    e.macroKind = macroKind;
    e.runNow = [run](FilterViewHook* view) { run(view); };
    registerFilterCommand(e);
}

} // namespace

bool runAutoCorrection(FilterViewHook* view)
{
    FilterHost* host = filterHost();
    TvkPinsel* engine = host ? host->mainEngine() : nullptr;
    if (!engine || !view || !view->filterImage() || view->filterBusy())
        return false;
    // One luminance table; room for the channel tables the call may add.
    std::vector<int32_t> bins(QV::kHistogramBins * 8, 0);
    int tables = 0, pixels = 0;
    engine->histogram(bins.data(), tables, pixels, false, false);
    const QV::AutoCorrection curve = QV::AutoCorrection::fromHistogram(bins.data());
    return runFilterNow(view, kFilterAutoCorrectionId, curve.makeFilter(), kAutoCorrectionMacroKind);
}

bool runGreyscale(FilterViewHook* view)
{
    return runFilterNow(view, kFilterGreyscaleId, new QV::Pinsel::FilterMono(), kGreyscaleMacroKind);
}

void registerToneBlurCommands()
{
    registerStandIn<CFilterNichi, NichiCommandTraits>();
    registerStandIn<CFilterPostalization, PostalizationCommandTraits>();
    registerNow(kFilterAutoCorrectionId, kAutoCorrectionMacroKind, runAutoCorrection);
    registerNow(kFilterGreyscaleId, kGreyscaleMacroKind, runGreyscale);

    registerStandIn<CFilterShadingGauss, ShadingGaussCommandTraits>();
    registerStandIn<CFilterShadingEdge, ShadingEdgeCommandTraits>();
    registerStandIn<CFilterShadingNoEdge, ShadingNoEdgeCommandTraits>();
    registerStandIn<CFilterUnSharpMask, UnSharpMaskCommandTraits>();
    registerStandIn<CFilterSharpEdge, SharpEdgeCommandTraits>();
    registerNow(kFilterSharpId, kSharpMacroKind, runSharp);

    registerStandIn<CFilterMaxOfLight, MaxOfLightCommandTraits>();
    registerStandIn<CFilterMinOfLight, MinOfLightCommandTraits>();
    registerStandIn<CFilterInterlace, InterlaceCommandTraits>();
    registerStandIn<CFilterCustum, CustumCommandTraits>();
    registerStandIn<CFilterScroll, ScrollCommandTraits>();
}
