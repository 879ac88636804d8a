/*
 * Keeps a filter render's undo list in held instead of recording it, and passes the render's
 * progress on to the view's window. held owns at most one list: pushUndo replaces it, TakeHeldUndo
 * gives it away, and RestoreHeld applies and deletes it. showProgress and advanceProgress update
 * the shown counters, then report sends them with the pixel lock let go.
 */
#include "filters/runner/FilterPinsel.h"

#include "engine/bitmap/UndoAry.h"
#include "filters/runner/FilterHooks.h"

// The worker's messages to the view (the view's own constants).
namespace {
constexpr UINT kProgressMessage = WM_USER + 100;

// The view reads the layer only between the worker's messages.
class PixelLockGap {
public:
    // The calling thread must hold the mutex on entry, as unlocking one it does not own is
    // undefined; with null both ends do nothing.
    explicit PixelLockGap(std::mutex* m) : m_(m)
    {
        if (m_)
            m_->unlock();
    }
    PixelLockGap(const PixelLockGap&) = delete;
    PixelLockGap& operator=(const PixelLockGap&) = delete;
    ~PixelLockGap()
    {
        if (m_)
            m_->lock();
    }

private:
    std::mutex* m_;
};
} // namespace

CWFilterPinsel::~CWFilterPinsel() { delete held; }

void CWFilterPinsel::pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list)
{
    delete held;
    held = list;
}

QV::FBitmap::UndoBase* CWFilterPinsel::TakeHeldUndo()
{
    QV::FBitmap::UndoBase* u = held;
    held = nullptr;
    return u;
}

void CWFilterPinsel::RestoreHeld()
{
    if (!held)
        return;
    held->apply(true);
    delete held;
    held = nullptr;
}

void CWFilterPinsel::report(bool wait)
{
    HWND w = view ? view->filterWindow() : nullptr;
    if (!w)
        return;
    FilterHost* host = filterHost();
    std::mutex* lock = view->filterPixelLock();
    HANDLE ack = host ? host->progressEvent() : nullptr;
    HANDLE cancel = host ? host->cancelEvent() : nullptr;
    // With no acknowledgement event there is nothing to wait on, so the gap closes as soon as the
    // view has handled the message.
    if (!wait || !ack) {
        PixelLockGap gap(lock);
        ::SendMessageA(w, kProgressMessage, WPARAM(shownTotal), LPARAM(shownPosition));
        return;
    }
    ::ResetEvent(ack);
    // The gap spans the wait as well, so the view can still take the lock until it acknowledges.
    PixelLockGap gap(lock);
    ::SendMessageA(w, kProgressMessage, WPARAM(shownTotal), LPARAM(shownPosition));
    // The view always acknowledges; a cancel also releases the worker.
    HANDLE both[2] = {ack, cancel};
    ::WaitForMultipleObjects(cancel ? 2 : 1, both, FALSE, INFINITE);
    ::ResetEvent(ack);
}

void CWFilterPinsel::showProgress(int total, int position, const char*)
{
    shownTotal = total;
    shownPosition = position;
    report(!(view && view->filterInBackground()));
}

bool CWFilterPinsel::advanceProgress(int delta)
{
    shownPosition += delta;
    report(true);
    FilterHost* host = filterHost();
    HANDLE cancel = host ? host->cancelEvent() : nullptr;
    // A zero timeout only polls the event; without one the render cannot be cancelled and goes on.
    return !cancel || ::WaitForSingleObject(cancel, 0) != WAIT_OBJECT_0;
}
