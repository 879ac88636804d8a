/*
 * Runs automatic correction and greyscale without a dialog and registers the tone, blur, sharpen
 * and other commands. Automatic correction measures the picture first and then builds its filter
 * from that measurement, while greyscale needs no measurement.
 */
#include "filters/dialogs/commands/ToneCommands.h"

#include <vector>

#include "document/TvkPinsel.h"
#include "engine/geometry/tone/Histogram.h"
#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/engines/tone/AutoCorrection.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"
#include "filters/runner/ImmediateFilter.h"

bool runAutoCorrection(FilterViewHook* view)
{
    FilterHost* host = filterHost();
    TvkPinsel* engine = host ? host->mainEngine() : nullptr;
    // Tested before the histogram is taken, so a missing view, image or engine, or a view that is
    // busy, costs nothing and returns false.
    if (!engine || !view || !view->filterImage() || view->filterBusy())
        return false;
    // One luminance table; room for the channel tables the call may add.
    std::vector<int32_t> bins(QV::kHistogramBins * 8, 0);
    int tables = 0, pixels = 0;
    engine->histogram(bins.data(), tables, pixels, false, false);
    // Made anew on each run, because the curve depends on what the picture holds now.
    const QV::AutoCorrection curve = QV::AutoCorrection::fromHistogram(bins.data());
    return runFilterNow(view, kFilterAutoCorrectionId, curve.makeFilter(), kAutoCorrectionMacroKind);
}

bool runGreyscale(FilterViewHook* view)
{
    return runFilterNow(view, kFilterGreyscaleId, new QV::Pinsel::FilterMono(), kGreyscaleMacroKind);
}

void registerToneBlurCommands()
{
    registerFilterCommandsOf<CFilterNichi, CFilterPostalization>();
    registerImmediateCommand(kFilterAutoCorrectionId, kAutoCorrectionMacroKind, runAutoCorrection);
    registerImmediateCommand(kFilterGreyscaleId, kGreyscaleMacroKind, runGreyscale);

    registerFilterCommandsOf<CFilterShadingGauss, CFilterShadingEdge, CFilterShadingNoEdge, CFilterUnSharpMask,
                             CFilterSharpEdge>();
    registerImmediateCommand(kFilterSharpId, kSharpMacroKind, runSharp);

    registerFilterCommandsOf<CFilterMaxOfLight, CFilterMinOfLight, CFilterInterlace, CFilterCustum>();
    // Scroll is kept out of the list above because its maker hands the panel's colours to each new
    // dialog.
    registerPanelColourCommand<CFilterScroll, ScrollCommandTraits>();
}
