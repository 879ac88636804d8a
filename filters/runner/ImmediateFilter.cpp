/*
 * Applies one filter synchronously to the view's document through the host's main engine, then has
 * the host record the step. currentFilterId is written before the checks but lastFilterId only
 * after the filter was applied, so a refused run leaves the command to repeat unchanged. The
 * invert command is a registry entry whose runNow takes this same path.
 */
#include "filters/runner/ImmediateFilter.h"

#include <memory>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Filter.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"
#include "filters/runner/FilterIds.h"

namespace {

constexpr int kInvertMacroKind = 501;

class WaitCursorScope {
public:
    explicit WaitCursorScope(FilterHost* host) : host_(host)
    {
        if (host_)
            host_->showWaitCursor(true);
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
    ~WaitCursorScope()
    {
        if (host_)
            host_->showWaitCursor(false);
    }

private:
    FilterHost* host_;
};

} // namespace

bool runFilterNow(FilterViewHook* view, int commandId, QV::Pinsel::Filter* filter, int macroKind)
{
    // The compose owns the filter from here on.
    QV::Pinsel::ComposeFilter compose(filter);
    currentFilterId = commandId;
    FilterHost* host = filterHost();
    TvkPinsel* engine = host ? host->mainEngine() : nullptr;
    DocImage* image = view ? view->filterImage() : nullptr;
    // A non-null image implies a non-null view, so filterBusy needs no test of its own.
    if (!engine || !image || view->filterBusy())
        return false;
    if (host)
        host->updateClientWindow();
    {
        // The block takes the wait cursor down before the step is recorded, and also when
        // applyCompose throws.
        WaitCursorScope wait(host);
        engine->applyCompose(image, &compose, nullptr);
    }
    lastFilterId = commandId;
    if (host)
        host->recordFilterStep(macroKind, nullptr, 0);
    return true;
}

void registerInvertCommand()
{
    FilterCommandEntry e;
    e.commandId = kFilterInvertId;
    e.macroKind = kInvertMacroKind;
    // Each run makes a new filter, since runFilterNow takes ownership of it.
    e.runNow = [](FilterViewHook* view) {
        return runFilterNow(view, kFilterInvertId, new QV::Pinsel::FilterNega(), kInvertMacroKind);
    };
    registerFilterCommand(e);
}
