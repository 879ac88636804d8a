// The view's side of filter commands: the runner, the one handler of every
// filter id, the worker's three messages and the background hand-off.
#include <memory>

#include "document/DocImage.h"
#include "document/TvkUndoDraw.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tiles/Err.h"
#include "engine/tools/Drafter.h"
#include "filters/runner/FilterBase.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "framework/App.h"
#include "framework/Doc.h"
#include "framework/HeldKeys.h"
#include "framework/Thread.h"

namespace {

// The command of the tone-curve dialog is recalled but never remembered.
constexpr int kToneCurveDialogId = 162;

// Whether an open document passes the test; the documents are read anew
// at each call (a pump may have closed some since).
template <class Test>
bool anyOpenDocument(Test test)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    for (const auto& t : app->GetTemplates())
        for (CDocument* d : t->GetDocuments())
            if (test(d))
                return true;
    return false;
}

class RunningScope {
public:
    explicit RunningScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    ~RunningScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

} // namespace

bool CTarvView::filterBusy()
{
    CTarvDoc* doc = GetDocument();
    return doc && doc->busy;
}

void CTarvView::setFilterBusy(bool busy)
{
    if (CTarvDoc* doc = GetDocument())
        doc->busy = busy;
}

QV::FBitmap* CTarvView::filterLayerGroup()
{
    DocImage* image = GetDocImage();
    return image ? image->layerGroup() : nullptr;
}

QV::FStroke::Basis* CTarvView::filterActivePath()
{
    DocImage* image = GetDocImage();
    QV::FBitmapRoot* root = image ? image->root : nullptr;
    return root ? dynamic_cast<QV::FStroke::Basis*>(root->activePath) : nullptr;
}

std::mutex* CTarvView::filterPixelLock()
{
    DocImage* image = GetDocImage();
    return image ? &image->pixelLock : nullptr;
}

bool CTarvView::BindFilterCommand(CFilterBase* cmd)
{
    DocImage* image = GetDocImage();
    QV::FBitmap* layer = image ? image->activeLayerNode() : nullptr;
    if (!layer)
        return false;
    QV::FBitmap* target = layer;
    const int choice = image->activeChannel;
    if (choice >= 1 && choice <= 3 && layer->channel(choice - 1))
        target = layer->channel(choice - 1);
    else if (choice == 4 && layer->mask)
        target = layer->mask;
    else if (layer->type() == QV::FBitmap::TypeFilterPixBlk && layer->channel(0))
        target = layer->channel(0);
    cmd->pinsel.target = target;
    if (cmd->pinsel.drafter)
        cmd->pinsel.drafter->basis = filterActivePath();
    cmd->pinsel.display = image->layerGroup();
    cmd->view = this;
    cmd->pinsel.view = this;
    return true;
}

int CTarvView::RunFilter(CFilterBase* cmd)
{
    std::unique_ptr<CFilterBase> owned(cmd);
    if (!cmd)
        return 0;
    RunningScope running(filterRunning_);
    cmd->RecallParams(true, cmd->DialogId() != kToneCurveDialogId);
    CTarvMainFrame* main = getMainFrame();
    runningFilter = nullptr;
    if (!BindFilterCommand(cmd))
        return 0;
    const int result = cmd->DoModal();
    if (result != 1) {
        // Cancel: any render stops and the pixels come back.
        cmd->Run(nullptr);
        owned.reset();
        if (main)
            main->DrawStatusProgress(0, 0);
        return result;
    }
    return FinishFilterCommand(owned.release());
}

void CTarvView::ReportFailedRender(CFilterBase* cmd)
{
    cmd->pinsel.RestoreHeld();
    MarkAllAndClearWindow();
    if (cmd->LastRenderError() == QV::ErrNoMemory)
        if (FilterHost* host = filterHost())
            host->showMemoryMessage();
}

int CTarvView::FinishFilterCommand(CFilterBase* cmd)
{
    std::unique_ptr<CFilterBase> owned(cmd);
    CTarvMainFrame* main = getMainFrame();
    CTarvDoc* doc = GetDocument();
    lastFilterId = currentFilterId;
    if (FilterHost* host = filterHost()) {
        const int size = cmd->GetParamSize();
        if (size > 0) {
            std::vector<uint8_t> block(static_cast<size_t>(size));
            if (cmd->GetParam(block.data(), size))
                host->recordFilterStep(cmd->GetMacroKind(), block.data(), size);
        } else {
            host->recordFilterStep(cmd->GetMacroKind(), nullptr, 0);
        }
    }
    if (cmd->IsRendering()) {
        // The final render goes on in the background; 1126 finishes it.
        runningFilter = owned.release();
        if (doc)
            doc->busy = true;
        enableMainMenu(false);
        runningFilter->RaiseWorkerPriority();
        return 1;
    }
    // The worker has ended; its last message may still be on its way.
    cmd->WaitForWorker();
    int answer = 1;
    if (cmd->finished.load() == 1 && cmd->LastRenderEnd() == CFilterBase::RenderFailed) {
        ReportFailedRender(cmd);
        answer = 0;
    } else if (QV::FBitmap::UndoBase* unit = cmd->TakeHeldUndo()) {
        if (doc) {
            doc->image.undo.Push(new TvkUndoDraw(unit));
            doc->SetModifiedFlag(true);
        } else {
            delete unit;
        }
    }
    owned.reset();
    if (main)
        main->DrawStatusProgress(0, 0);
    return answer;
}

void CTarvView::OnFilterCommand(UINT id) { RunFilterCommand(id); }

int CTarvView::RunFilterCommand(UINT id)
{
    if (id == static_cast<UINT>(kFilterRerunId)) {
        if (lastFilterId != -1 && lastFilterId != kFilterRerunId)
            return RunFilterCommand(static_cast<UINT>(lastFilterId));
        return 2;
    }
    const FilterCommandEntry* entry = FilterCommandRegistry::instance().byId(static_cast<int>(id));
    if (!entry || !GetDocImage())
        return 2;
    if (IsFilterRunning())
        return 0;
    if (filterBusy()) {
        // The last run's worker is still winding down (a dialog was just
        // closed): the command waits for it rather than being lost.
        deferredFilterId = static_cast<int>(id);
        return 1;
    }
    currentFilterId = static_cast<int>(id);
    if (entry->runNow) {
        const auto run = entry->runNow;
        const bool ran = run(this);
        MarkAllAndClearWindow();
        return ran ? 1 : 0;
    }
    if (entry->make)
        return RunFilter(entry->make(this)) == 1 ? 1 : 0;
    return 2;
}

void CTarvView::OnUpdateFilterCommand(CCmdUI* ui)
{
    const int id = static_cast<int>(ui->m_nID);
    const int runs = id == kFilterRerunId ? lastFilterId : id;
    // A worker still winding down does not grey the item: the frame would
    // drop the command, which instead waits for it (OnFilterCommand).
    const bool on = runs != -1 && FilterCommandRegistry::instance().has(runs) && GetDocImage() && !IsFilterRunning();
    ui->Enable(on);
}

bool CTarvView::OnCmdMsg(UINT id, int code, void* extra)
{
    const bool filterId = isFilterMenuId(id) || FilterCommandRegistry::instance().has(static_cast<int>(id));
    if (filterId) {
        if (code == fw::CN_UPDATE_COMMAND_UI) {
            auto* ui = static_cast<CCmdUI*>(extra);
            OnUpdateFilterCommand(ui);
            return true;
        }
        if (code == fw::CN_PROBE)
            return true;
        if (code == fw::CN_COMMAND) {
            OnFilterCommand(id);
            return true;
        }
    }
    if (MenuCommandMsg(id, code, extra))
        return true;
    return CView::OnCmdMsg(id, code, extra);
}

void CTarvView::CancelBackgroundFilter()
{
    if (!runningFilter)
        return;
    StopBackgroundRender();
    // The finished message restores the pixels and deletes the command,
    // maybe while we wait: the wait holds a handle of its own to the worker.
    CFilterBase* cmd = runningFilter;
    HANDLE thread = nullptr;
    if (cmd->worker)
        ::DuplicateHandle(::GetCurrentProcess(), HANDLE(*cmd->worker), ::GetCurrentProcess(), &thread, SYNCHRONIZE,
                          FALSE, 0);
    while (thread && runningFilter == cmd) {
        const DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
        CFilterBase::dispatchQueued();
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
    }
    if (thread)
        ::CloseHandle(thread);
    if (runningFilter == cmd) {
        cmd->WaitForWorker();
        // The message did not arrive (the window is going): finish here.
        runningFilter = nullptr;
        cmd->pinsel.RestoreHeld();
        delete cmd;
        setFilterBusy(false);
        enableMainMenu(true);
    }
}

void CTarvView::StopBackgroundRender()
{
    CTarvMainFrame* main = getMainFrame();
    if (!runningFilter || !main)
        return;
    ::SetEvent(main->cancelEvent);
    ::SetEvent(main->discardEvent);
}

void CTarvView::WaitForFilterEnd(CTarvDoc* doc)
{
    // The pump may close the document: it is looked up before each test.
    auto open = [doc] { return anyOpenDocument([doc](CDocument* d) { return d == doc; }); };
    CTarvApp* app = getTarvApp();
    while (doc && open() && doc->busy) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The menu bar is greyed for the render: its keys wait for the
            // main loop, as typed there.
            if (app && app->heldKeys().Take(msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

bool CTarvView::AnyBackgroundRender()
{
    return anyOpenDocument([](CDocument* d) {
        for (CView* v : d->GetViews())
            if (auto* view = dynamic_cast<CTarvView*>(v); view && view->runningFilter)
                return true;
        return false;
    });
}

void CTarvView::OnFilterProgress(WPARAM total, LPARAM done)
{
    CTarvMainFrame* main = getMainFrame();
    if (!main)
        return;
    // The worker waits for this event: it is set even while the low-memory
    // box is up and nothing is drawn.
    if (!memoryWarningActive) {
        if (!runningFilter) {
            try {
                RedrawStep(1000, true);
            } catch (...) {
                // A failed repaint only ends the repaint.
            }
        } else if ((::GetAsyncKeyState(VK_ESCAPE) & 0x8000) && ::GetFocus() == GetSafeHwnd()) {
            ::SetEvent(main->cancelEvent);
            ::SetEvent(main->discardEvent);
        }
        main->DrawStatusProgress(int(total), int(done));
    }
    ::SetEvent(main->progressEvent);
}

void CTarvView::OnFilterStarted(LPARAM busyValue)
{
    if (memoryWarningActive)
        return;
    if (CTarvDoc* doc = GetDocument())
        doc->busy = busyValue != 0;
    if (CTarvMainFrame* main = getMainFrame())
        main->DrawStatusProgress(0, 0);
}

void CTarvView::OnFilterFinished()
{
    CTarvDoc* doc = GetDocument();
    CTarvMainFrame* main = getMainFrame();
    if (doc)
        doc->busy = false;
    if (runningFilter) {
        CFilterBase* cmd = runningFilter;
        runningFilter = nullptr;
        const bool discard = main && ::WaitForSingleObject(main->discardEvent, 0) == WAIT_OBJECT_0;
        if (discard)
            ::ResetEvent(main->discardEvent);
        if (cmd->finished.load() == 1 && cmd->LastRenderEnd() == CFilterBase::RenderFailed) {
            ReportFailedRender(cmd);
        } else if (QV::FBitmap::UndoBase* unit = cmd->TakeHeldUndo()) {
            if (discard || !doc) {
                unit->apply(true);
                delete unit;
            } else {
                doc->image.undo.Push(new TvkUndoDraw(unit));
                doc->SetModifiedFlag(true);
            }
        }
        delete cmd;
        MarkAllAndClearWindow();
    }
    if (main)
        main->DrawStatusProgress(0, 0);
    enableMainMenu(true);
    if (CTarvApp* app = getTarvApp())
        app->heldKeys().Wake();
    RunDeferredFilterCommand();
}

void CTarvView::RunDeferredFilterCommand()
{
    if (deferredFilterId == -1 || filterBusy() || IsFilterRunning())
        return;
    const int id = deferredFilterId;
    deferredFilterId = -1;
    // Through the main loop, as the user's command would have come.
    if (CTarvMainFrame* main = getMainFrame())
        ::PostMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(id), 0);
}
