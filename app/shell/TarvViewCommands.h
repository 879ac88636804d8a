#pragma once
// What the view's Edit, Arrange and Selection commands share: the engine
// they run on, the busy cursor and status repaint, and the dialog worker's
// steps.
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "document/TvkPinsel.h"
#include "app/shell/TarvView.h"
#include "ui/controls/dialogs/CTarvDialog.h"

namespace viewcommands {

enum : int { kCancelled = 0, kDone = 1, kNotHere = 2 };

// The application engine when it works on this view's document and no
// filter runs there; null otherwise.
TvkPinsel* engineFor(CTarvView* view);

// The transform-or-path and path rules.
bool transformOrPathRule(const QV::Pinsel& engine);
bool pathRule(const QV::Pinsel& engine);
bool targetHasPixels(const QV::Pinsel& engine);

// Repaints the main frame's status bar now and shows the wait cursor for
// the scope (the commands of the first list).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Starts an Aid (taken); false for none.
bool start(TvkPinsel* engine, QV::Pinsel::Aid* aid);

// A dialog worker's common part: the saved state, a given block, the
// dialog when shown, the block written back. False when cancelled.
// `prepare` runs once the values are in, before the dialog shows.
template <class Dialog, class Prepare>
bool runDialog(Dialog& dlg, bool show, bool writeBack, void* blob, int length, Prepare prepare)
{
    dlg.UseSavedState(true, true);
    if (blob && length > 0)
        dlg.SetStateData(blob, uint32_t(length));   // another length leaves the values
    prepare();
    if (show) {
        if (dlg.DoModal() != IDOK)
            return false;
    } else {
        dlg.stateChanged = true;
    }
    if (writeBack && blob && length > 0 && uint32_t(length) == dlg.GetStateSize())
        dlg.GetStateData(blob, uint32_t(length));
    return true;
}

template <class Dialog>
bool runDialog(Dialog& dlg, bool show, bool writeBack, void* blob, int length)
{
    return runDialog(dlg, show, writeBack, blob, length, [] {});
}

// A command's rule (on the engine) and its Aid, started under the busy
// scope for the commands of the first list.
template <class Rule, class MakeAid>
int runAid(CTarvView* view, Rule rule, MakeAid make, bool busy = false)
{
    TvkPinsel* e = engineFor(view);
    if (!e || !std::invoke(rule, std::as_const(*e)))
        return kNotHere;
    std::optional<BusyScope> scope;
    if (busy)
        scope.emplace();
    return start(e, make()) ? kDone : kNotHere;
}

template <class Rule, class MakeAid>
int runBusy(CTarvView* view, Rule rule, MakeAid make)
{
    return runAid(view, rule, make, true);
}

CWnd* dialogParent(CTarvView* view, bool show);

// A dialog command's frame: its rule before the dialog and again after it
// (the document may change while the dialog is up), then the Aid made from
// the dialog under the busy scope, and the step recorded with the dialog's
// values. `prepare` runs on the dialog once its values are in.
template <class Dialog, class Rule, class MakeAid, class Prepare>
int runDialogAid(CTarvView* view, UINT id, Rule rule, bool show, bool writeBack, void* blob, int length, MakeAid make,
                 Prepare prepare)
{
    TvkPinsel* e = engineFor(view);
    if (!e || !std::invoke(rule, std::as_const(*e)))
        return kNotHere;
    Dialog dlg(dialogParent(view, show));
    if (!runDialog(dlg, show, writeBack, blob, length, [&dlg, &prepare] { prepare(dlg); }))
        return kCancelled;
    e = engineFor(view);
    if (!e || !std::invoke(rule, std::as_const(*e)))
        return kNotHere;
    BusyScope busy;
    if (!start(e, make(dlg)))
        return kNotHere;
    view->RecordMacroStep(int(id), &dlg);
    return kDone;
}

template <class Dialog, class Rule, class MakeAid>
int runDialogAid(CTarvView* view, UINT id, Rule rule, bool show, bool writeBack, void* blob, int length, MakeAid make)
{
    return runDialogAid<Dialog>(view, id, rule, show, writeBack, blob, length, make, [](Dialog&) {});
}

} // namespace viewcommands
