// Filter steps on replay: a filter with a dialog rebuilds its command
// through the maker its menu uses, takes the stored block and runs with or
// without its dialog, then waits for its own document's run to end; a filter
// without a dialog runs its immediate command and answers its result.
#include <memory>
#include <vector>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "framework/App.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"

namespace {

constexpr int kWithDialogKind = 6;
constexpr int kNoDialogKind = 7;
constexpr int kToneCurveDialog = 162;
constexpr const char* kCannotRun = "フィルターを実行できません";

struct NoDialogStep {
    int stepId;
    UINT commandId;
};
constexpr NoDialogStep kNoDialogSteps[] = {
    {501, 34065}, {504, 34999}, {511, 34087}, {516, 34112}, {557, 34225},
};

// The active view; without one the user is told the filter cannot run.
CTarvView* viewOrSay()
{
    CTarvView* view = getActiveView();
    if (!view)
        AfxMessageBox(kCannotRun, MB_OK);
    return view;
}

// A filter step on the active view: the run started, then waited for when
// handed to the worker.
class FilterStepTarget : public MacroReplayTarget {
public:
    int ReplayMacroStep(const MacroReplayArgs& a) override
    {
        CTarvView* view = viewOrSay();
        if (!view)
            return kMacroReplayNotHere;
        CTarvDoc* doc = view->GetDocument();
        const int r = Start(*view, a);
        if (r == kMacroReplayDone)
            CTarvView::WaitForFilterEnd(doc);
        return r;
    }

protected:
    virtual int Start(CTarvView& view, const MacroReplayArgs& a) = 0;
};

class FilterWithDialogTarget : public FilterStepTarget {
protected:
    int Start(CTarvView& view, const MacroReplayArgs& a) override
    {
        const FilterCommandEntry* entry = FilterCommandRegistry::instance().byMacroKind(a.stepId);
        if (!entry || !entry->make || !view.GetDocImage() || view.IsFilterRunning())
            return kMacroReplayNotHere;
        currentFilterId = entry->commandId;
        std::unique_ptr<CFilterBase> cmd(entry->make(&view));
        if (!cmd)
            return kMacroReplayNotHere;
        const bool taken = a.length == 0 || cmd->SetParam(a.block, static_cast<int>(a.length));
        if (!taken && !a.showDialog) {
            // A block the filter refuses never runs silently with other values.
            AfxMessageBox(kCannotRun, MB_OK);
            return kMacroReplayFailed;
        }
        return view.RunFilterForMacro(cmd.release(), a.showDialog, a.updateParams, a.step);
    }
};

class FilterNoDialogTarget : public FilterStepTarget {
protected:
    // The command's own answer; a run handed to the worker is waited for,
    // as a filter with a dialog is.
    int Start(CTarvView& view, const MacroReplayArgs& a) override
    {
        for (const NoDialogStep& s : kNoDialogSteps)
            if (s.stepId == a.stepId)
                return view.RunFilterCommand(s.commandId);
        return kMacroReplayNotHere;
    }
};

FilterWithDialogTarget gWithDialog;
FilterNoDialogTarget gNoDialog;

}   // namespace

int CTarvView::RunFilterForMacro(CFilterBase* cmd, bool showDialog, bool updateParams, CMacroBase* step)
{
    std::unique_ptr<CFilterBase> owned(cmd);
    if (!cmd)
        return 0;
    const bool wasRunning = filterRunning_;
    filterRunning_ = true;
    struct Restore {
        bool& flag;
        bool old;
        ~Restore() { flag = old; }
    } restore{filterRunning_, wasRunning};
    // Nothing remembered is recalled: the stored block stays in force.
    if (cmd->DialogId() == kToneCurveDialog)
        cmd->RecallParams(false, false);
    runningFilter = nullptr;
    if (!BindFilterCommand(cmd))
        return 0;
    if (showDialog) {
        if (cmd->DoModal() != 1) {
            cmd->Run(nullptr);
            owned.reset();
            if (CTarvMainFrame* main = getMainFrame())
                main->DrawStatusProgress(0, 0);
            return 0;
        }
        if (updateParams && step) {
            const int size = cmd->GetParamSize();
            std::vector<uint8_t> block(size > 0 ? size_t(size) : 0);
            if (size > 0 && cmd->GetParam(block.data(), size))
                step->SetParam(block.data(), uint32_t(size));
        }
    } else {
        cmd->Execute();
    }
    return FinishFilterCommand(owned.release());
}

void installFilterReplayTargets()
{
    registerMacroTarget(kWithDialogKind, &gWithDialog);
    registerMacroTarget(kNoDialogKind, &gNoDialog);
}

void removeFilterReplayTargets()
{
    if (macroTarget(kWithDialogKind) == &gWithDialog)
        registerMacroTarget(kWithDialogKind, nullptr);
    if (macroTarget(kNoDialogKind) == &gNoDialog)
        registerMacroTarget(kNoDialogKind, nullptr);
}
