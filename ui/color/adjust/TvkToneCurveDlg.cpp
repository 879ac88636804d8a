/*
 * Runs the tone-curve filter on the dialog's tables and registers the command, whose maker puts
 * the target's histograms into a new dialog's block.
 */
#include "ui/color/adjust/TvkToneCurveDlg.h"

#include <cstring>
#include <vector>

#include "document/TvkPinsel.h"
#include "engine/geometry/tone/Histogram.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"

void TvkToneCurveDlg::ApplyParam(const int32_t (*tables)[256])
{
    if (!tables) {
        Run(nullptr);
        return;
    }
    // Works on a copy, so the block keeps its own tables; the copy also supplies the channel that
    // picks the table to render.
    QV::ToneCurveParam p = block;
    std::memcpy(p.table, tables, sizeof p.table);
    Run(QV::toneCurveEngine(p));
}

void registerToneCurveCommand()
{
    FilterCommandEntry e;
    e.commandId = TvkToneCurveDlg::kCommandId;
    e.macroKind = TvkToneCurveDlg::kMacroKind;
    e.make = [](FilterViewHook*) -> CFilterBase* {
        auto* cmd = new TvkToneCurveDlg();
        FilterHost* host = filterHost();
        // Without a host or a main engine the command is still made, with its histograms left
        // empty.
        if (TvkPinsel* engine = host ? host->mainEngine() : nullptr) {
            // The luminance, then one table per channel of the target (at most 256).
            std::vector<int32_t> bins(static_cast<size_t>(QV::kHistogramBins) * 257, 0);
            int tables = 0, pixels = 0;
            engine->histogram(bins.data(), tables, pixels, true, false);
            // Tables past the fourth are ignored, and missing ones stay zero.
            for (int t = 0; t < 4 && t < tables; ++t)
                std::memcpy(cmd->block.histogram[t], &bins[static_cast<size_t>(t) * 256], sizeof cmd->block.histogram[t]);
        }
        return cmd;
    };
    registerFilterCommand(e);
}
