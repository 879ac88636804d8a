#pragma once
// A filter command: it renders its engine on a worker thread through its
// own tool engine and compose, holds the last render as one undo list, and
// answers its parameter block for macros.
#include <atomic>
#include <memory>

#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Filter.h"
#include "filters/runner/FilterPinsel.h"

class CWinThread;
class FilterViewHook;

class CFilterBase {
public:
    // How the last render ended.
    enum RenderEnd : int { RenderDone = 0, RenderCancelled = 1, RenderFailed = 2 };

    CFilterBase();
    CFilterBase(const CFilterBase&) = delete;
    CFilterBase& operator=(const CFilterBase&) = delete;
    // Stops a render that is still running first: a worker never outlives
    // its command.
    virtual ~CFilterBase();

    // The dialog; 1 is OK. The base has none.
    virtual int DoModal() { return 0; }
    // Renders an engine (taken; null stops any render and restores the
    // pixels). A newer engine replaces an older one not yet started.
    virtual void Run(QV::Pinsel::Filter* engine);
    // Deletes the engine of the last render (through the compose, its one
    // owner).
    virtual void ReleaseEngine();
    virtual bool SetParam(const void* block, int size);
    virtual int GetParamSize() { return 0; }
    virtual bool GetParam(void* buffer, int size);
    // Renders the current parameters without the dialog.
    virtual void Execute() {}
    virtual int GetMacroKind() { return 0; }
    // Before the dialog opens; the base recalls nothing.
    virtual void RecallParams(bool, bool) {}
    // The dialog's resource id; 0 for a command without one.
    virtual int DialogId() { return 0; }

    // The held undo list of the last render, handed over.
    QV::FBitmap::UndoBase* TakeHeldUndo() { return pinsel.TakeHeldUndo(); }
    // Dispatches what is queued but commands (they wait for the main loop).
    static void dispatchQueued();
    // Waits (dispatching messages) until the worker has ended.
    void WaitForWorker();
    bool IsRendering() const { return running.load(std::memory_order_acquire) == 1; }
    RenderEnd LastRenderEnd() const { return static_cast<RenderEnd>(renderEnd.load(std::memory_order_acquire)); }
    int LastRenderError() const { return renderError.load(std::memory_order_acquire); }
    void RaiseWorkerPriority();

    std::atomic<int> running{0};
    std::atomic<int> finished{0};
    std::atomic<int> renderEnd{RenderDone};
    std::atomic<int> renderError{0};
    FilterViewHook* view = nullptr;
    CWFilterPinsel pinsel;
    QV::Pinsel::ComposeFilter compose;
    // The engine of the current or last render: the compose's filter.
    QV::Pinsel::Filter* engine = nullptr;
    CWinThread* worker = nullptr;   // owned

    // Process-wide run state of the user-interface thread.
    static int runDepth;
    static std::unique_ptr<QV::Pinsel::Filter>& pendingEngine();

private:
    static unsigned workerProc(void* param);
    void startWorker();
};
