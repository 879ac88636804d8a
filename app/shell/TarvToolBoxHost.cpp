// What the tool box reaches outside the panel: the active view's edit
// commands, the document and application commands, the 1:1 zoom and the
// window-state record of its arrangement.
#include "app/shell/TarvToolBoxHost.h"

#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvView.h"
#include "framework/App.h"

namespace {
constexpr int kToolBoxStateId = 131;

// Null while a filter runs on the view, so commands that go through here are dropped until it has
// finished.
CTarvView* readyView()
{
    CTarvView* view = getActiveView();
    return view && view->GetSafeHwnd() && !view->IsFilterRunning() ? view : nullptr;
}
} // namespace

void installToolBoxHost(TvkToolBox& box)
{
    // The callbacks capture nothing and look up view and application on each call, so they stay
    // valid when views are closed or another is activated.
    box.host.viewReady = [] { return readyView() != nullptr; };
    box.host.viewCommand = [](UINT command) {
        // SendMessage returns only after the view has handled the command, so the tool box
        // continues with its result in place.
        if (CTarvView* view = readyView())
            view->SendMessage(WM_COMMAND, command, 0);
    };
    box.host.saveDocument = [] {
        if (CTarvView* view = readyView())
            view->SendMessage(WM_COMMAND, fw::ID_FILE_SAVE, 0);
    };
    box.host.newDocument = [] {
        if (CTarvApp* app = getTarvApp())
            app->NewDocument(true, false, nullptr, 0);
    };
    box.host.openDocument = [] {
        // Goes to the main window, since opening must also work with no document open.
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            main->SendMessage(WM_COMMAND, fw::ID_FILE_OPEN, 0);
    };
    box.host.resetZoom = [] {
        // Doesn't use readyView: the zoom can be reset even while a filter runs.
        if (CTarvView* view = getActiveView(); view && view->GetSafeHwnd())
            view->ResetZoom();
    };
    box.host.loadState = [](std::vector<uint8_t>& out) {
        CTarvApp* app = getTarvApp();
        // False without an application or a stored record, which tells the tool box that nothing
        // was loaded.
        return app && app->GetStateBlob(kToolBoxStateId, out);
    };
    box.host.saveState = [](const std::vector<uint8_t>& data) {
        if (CTarvApp* app = getTarvApp())
            app->SetStateBlob(kToolBoxStateId, data.data(), data.size());
    };
}
