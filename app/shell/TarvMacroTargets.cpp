#include "app/shell/TarvMacroTargets.h"

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "filters/runner/FilterHooks.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/recorder/CEleMacroView.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum : int { kAppKind = 1, kMainFrameKind = 2, kChildFrameKind = 3, kDocKind = 4, kViewKind = 5 };

// The one recording flag is the main window's.
class MainFrameMacroHost : public MacroHost {
public:
    bool recordingActive() const override
    {
        CTarvMainFrame* main = getMainFrame();
        return main && main->recordingActive != 0;
    }
    void setRecordingActive(bool on) override
    {
        if (CTarvMainFrame* main = getMainFrame())
            main->recordingActive = on ? 1 : 0;
    }
};

// Fetches its object when a step arrives; a missing one answers 2.
template <class T, T* (*fetch)()> class ShellTarget : public MacroReplayTarget {
public:
    int ReplayMacroStep(const MacroReplayArgs& a) override
    {
        T* object = fetch();
        if (!object)
            return kMacroReplayNotHere;
        // The workers get a copy they may write; the step's own block
        // changes only when the player asked for the choice back.
        std::vector<uint8_t> copy(a.block ? a.block : nullptr, a.block ? a.block + a.length : nullptr);
        const int result = object->ReplayMacroStep(a.stepId, a.showDialog, a.updateParams,
                                                   copy.empty() ? nullptr : copy.data(),
                                                   static_cast<int>(copy.size()));
        if (a.updateParams && a.step && result != kMacroReplayFailed && !copy.empty() &&
            !std::equal(copy.begin(), copy.end(), a.block))
            a.step->SetParam(copy.data(), static_cast<uint32_t>(copy.size()));
        return result;
    }
};

// The document window's steps need the frame of the active view and do
// nothing with it.
class ChildFrameTarget : public MacroReplayTarget {
public:
    int ReplayMacroStep(const MacroReplayArgs&) override
    {
        CTarvView* view = getActiveView();
        return view && view->GetParentFrame() ? kMacroReplayDone : kMacroReplayNotHere;
    }
};

MainFrameMacroHost gHost;
ShellTarget<CTarvApp, getTarvApp> gAppTarget;
ShellTarget<CTarvMainFrame, getMainFrame> gMainFrameTarget;
ShellTarget<CTarvDoc, getActiveDoc> gDocTarget;
ShellTarget<CTarvView, getActiveView> gViewTarget;
ChildFrameTarget gChildFrameTarget;

} // namespace

void installShellMacroSeams()
{
    setMacroHost(&gHost);
    CEleMacroView::storeFolder() = getProgramFolder();
    installFilterReplayTargets();
    registerMacroTarget(kAppKind, &gAppTarget);
    registerMacroTarget(kMainFrameKind, &gMainFrameTarget);
    registerMacroTarget(kChildFrameKind, &gChildFrameTarget);
    registerMacroTarget(kDocKind, &gDocTarget);
    registerMacroTarget(kViewKind, &gViewTarget);
    // The filter runner's steps: the step, a copy of its block, the step's
    // own show-dialog flag.
    FilterHost::setStepRecorder([](int stepId, const uint8_t* block, int size) {
        macroRecordStep(stepId, block, size > 0 ? static_cast<uint32_t>(size) : 0);
    });
}

void removeShellMacroSeams()
{
    if (macroHost() == &gHost)
        setMacroHost(nullptr);
    CEleMacroView::storeFolder().clear();
    removeFilterReplayTargets();
    const int kinds[] = {kAppKind, kMainFrameKind, kChildFrameKind, kDocKind, kViewKind};
    for (int k : kinds)
        registerMacroTarget(k, nullptr);
    FilterHost::setStepRecorder(nullptr);
}
