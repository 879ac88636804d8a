#include "filters/runner/FilterBase.h"

#include <new>

#include "document/DocImage.h"
#include "engine/bitmap/Compose.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/TileGroupTable.h"
#include "engine/tools/Drafter.h"
#include "filters/runner/FilterHooks.h"
#include "framework/Thread.h"

namespace {

constexpr UINT kStartedMessage = WM_USER + 101;
constexpr UINT kFinishedMessage = WM_USER + 102;

HANDLE eventOf(HANDLE (FilterHost::*which)())
{
    FilterHost* host = filterHost();
    return host ? (host->*which)() : nullptr;
}

// Idle compression waits and the compose cache is bypassed while the
// worker renders.
class WorkerScope {
public:
    WorkerScope() { QV::setFilterWorkerActive(true); }
    WorkerScope(const WorkerScope&) = delete;
    WorkerScope& operator=(const WorkerScope&) = delete;
    ~WorkerScope() { QV::setFilterWorkerActive(false); }

private:
    QV::ComposeBypassScope bypass_;
};

} // namespace

int CFilterBase::runDepth = 0;

std::unique_ptr<QV::Pinsel::Filter>& CFilterBase::pendingEngine()
{
    static std::unique_ptr<QV::Pinsel::Filter> pending;
    return pending;
}

CFilterBase::CFilterBase() = default;

CFilterBase::~CFilterBase()
{
    // A render still running is cancelled and joined. A finished worker is
    // not waited for: this may run inside its last message, and it touches
    // nothing after that message.
    if (running.load(std::memory_order_acquire) == 1) {
        if (HANDLE cancel = eventOf(&FilterHost::cancelEvent))
            ::SetEvent(cancel);
        WaitForWorker();
    }
    delete worker;
    worker = nullptr;
    ReleaseEngine();
}

bool CFilterBase::SetParam(const void*, int) { return true; }

bool CFilterBase::GetParam(void*, int) { return true; }

void CFilterBase::ReleaseEngine()
{
    delete compose.releaseFilter();
    engine = nullptr;
}

void CFilterBase::dispatchQueued()
{
    // A command posted meanwhile (a menu choice, an accelerator) waits for
    // the main loop: run from here it would find this filter still running
    // and be lost.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, WM_COMMAND - 1, PM_REMOVE) ||
           ::PeekMessageA(&msg, nullptr, WM_COMMAND + 1, 0xFFFFFFFFu, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CFilterBase::WaitForWorker()
{
    // The worker's messages are sent to this thread: keep dispatching them
    // until its thread has ended.
    while (worker) {
        HANDLE h = *worker;
        const DWORD r = ::MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
        dispatchQueued();
    }
    dispatchQueued();
}

void CFilterBase::RaiseWorkerPriority()
{
    if (worker)
        worker->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
}

void CFilterBase::Run(QV::Pinsel::Filter* incoming)
{
    std::unique_ptr<QV::Pinsel::Filter> newest(incoming);
    ++runDepth;
    pendingEngine() = std::move(newest);
    // A Run further up the stack is waiting for a worker: it starts the
    // newest pending engine.
    if (runDepth > 1)
        return;
    struct DepthReset {
        ~DepthReset() { runDepth = 0; }
    } depthReset;
    if (running.load(std::memory_order_acquire) == 1) {
        if (HANDLE cancel = eventOf(&FilterHost::cancelEvent))
            ::SetEvent(cancel);
        WaitForWorker();
    } else {
        dispatchQueued();
    }
    if (worker) {
        WaitForWorker();
        delete worker;
        worker = nullptr;
    }
    ReleaseEngine();
    // A new preview starts from the unfiltered image.
    if (finished.load(std::memory_order_acquire) == 1)
        pinsel.RestoreHeld();
    if (!pendingEngine())
        return;
    engine = pendingEngine().release();
    compose.filter = engine;
    startWorker();
}

void CFilterBase::startWorker()
{
    if (view)
        view->setFilterBusy(true);
    pinsel.view = view;
    if (HANDLE cancel = eventOf(&FilterHost::cancelEvent))
        ::ResetEvent(cancel);
    finished.store(0, std::memory_order_release);
    renderEnd.store(RenderDone, std::memory_order_release);
    renderError.store(0, std::memory_order_release);
    running.store(1, std::memory_order_release);
    if (HANDLE discard = eventOf(&FilterHost::discardEvent))
        ::ResetEvent(discard);
    worker = AfxBeginThread(&CFilterBase::workerProc, this);
    if (!worker) {
        running.store(0, std::memory_order_release);
        finished.store(1, std::memory_order_release);
        renderEnd.store(RenderFailed, std::memory_order_release);
        renderError.store(QV::ErrNoMemory, std::memory_order_release);
        if (view)
            view->setFilterBusy(false);
    }
}

unsigned CFilterBase::workerProc(void* param)
{
    CFilterBase* cmd = static_cast<CFilterBase*>(param);
    HWND w = cmd->view ? cmd->view->filterWindow() : nullptr;
    if (w)
        ::SendMessageA(w, kStartedMessage, 0, 1);
    // An earlier press of ESC does not count.
    ::GetAsyncKeyState(VK_ESCAPE);
    DocImage* image = cmd->view ? cmd->view->filterImage() : nullptr;
    std::mutex* lock = cmd->view ? cmd->view->filterPixelLock() : nullptr;
    int code = 0;
    {
        WorkerScope scope;
        if (lock)
            lock->lock();
        const int delay = cmd->pinsel.progressDelay;
        cmd->pinsel.progressDelay = 0;
        try {
            cmd->pinsel.applyCompose(image, &cmd->compose, nullptr);
            if (cmd->engine)
                code = cmd->engine->lastError;
        } catch (const QV::Err& e) {
            code = e.code();
        } catch (const std::bad_alloc&) {
            code = QV::ErrNoMemory;
        } catch (...) {
            code = QV::ErrNoMemory;
        }
        cmd->pinsel.finishEvent();
        cmd->pinsel.progressDelay = delay;
        if (lock)
            lock->unlock();
    }
    cmd->renderError.store(code, std::memory_order_release);
    cmd->renderEnd.store(code == 0 ? RenderDone : code == QV::ErrStopped ? RenderCancelled : RenderFailed,
                         std::memory_order_release);
    cmd->running.store(0, std::memory_order_release);
    cmd->finished.store(1, std::memory_order_release);
    // The view may delete the command while it handles this message.
    if (w)
        ::SendMessageA(w, kFinishedMessage, 0, 0);
    return 0;
}
