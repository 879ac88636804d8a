/*
 * Loads previews on a worker thread, one at a time, with a new request cancelling the job in
 * progress. At rest the thread that called start holds request_ and the worker holds idle_; job_
 * is held while a job runs. Since a mutex is released only by its owner, request, cancel and stop
 * belong on the thread that called start.
 */
#include "imagelib/win/QVFilePreview.h"

#include "imagelib/win/W32Api.h"
#include "imagelib/wincore/PreviewJob.h"

namespace {
enum Command { kQuit = 2, kLoad = 4 };
}

QVFilePreview::QVFilePreview(const W32Wnd* control, const Rect& box, W32Bmp& bmp)
    : QVPreBmp(bmp, box), control_(control)
{
    request_ = CreateMutexA(nullptr, FALSE, nullptr);
    idle_ = CreateMutexA(nullptr, FALSE, nullptr);
    job_ = CreateMutexA(nullptr, FALSE, nullptr);
    started_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

QVFilePreview::~QVFilePreview()
{
    if (running_)
        stop();
    W32CloseHandle(request_);
    W32CloseHandle(idle_);
    W32CloseHandle(job_);
    W32CloseHandle(started_);
}

HANDLE QVFilePreview::start()
{
    if (running_ || !request_ || !idle_ || !job_ || !started_)
        return nullptr;
    WaitForSingleObject(request_, INFINITE);
    HANDLE h = W32Thread::start();
    if (!h) {
        ReleaseMutex(request_);
        return nullptr;
    }
    WaitForSingleObject(started_, INFINITE);
    running_ = true;
    return h;
}

unsigned QVFilePreview::body()
{
    WaitForSingleObject(idle_, INFINITE);
    SetEvent(started_);
    for (;;) {
        WaitForSingleObject(request_, INFINITE);
        ReleaseMutex(idle_);
        if (command_ == kQuit) {
            ReleaseMutex(request_);
            return 0;
        }
        WaitForSingleObject(job_, INFINITE);
        ReleaseMutex(request_);
        if (list_ && entry_.handler)
            tarv::runPreviewJob(*list_, entry_, info_, options_, *this, box_);
        InterlockedIncrement(&jobs_);
        // idle_ is taken before job_ is given up. Otherwise a caller waiting for job_ could get
        // idle_ too and believe the worker had taken its next command.
        WaitForSingleObject(idle_, INFINITE);
        ReleaseMutex(job_);
    }
}

// Returns with job_ held, and the caller must release it. The flag is cleared under job_, when no
// job can miss it.
void QVFilePreview::cancelAndWait()
{
    cancel_ = 1;
    Sleep(0);
    // The running job ends at its next progress report or poll.
    WaitForSingleObject(job_, INFINITE);
    cancel_ = 0;
}

void QVFilePreview::request(const tarv::PageNotice& n, iIMGIO::DLGINFO* options)
{
    if (!running_)
        return;
    cancelAndWait();
    command_ = kLoad;
    options_ = options;
    entry_ = ImageFile::Entry{n.desc, n.handler};
    list_ = n.list;
    info_ = n.info;
    // The fields are complete before this release wakes the worker. Getting idle_ shows that it
    // woke; getting request_ back shows that it holds job_, and the resting state returns.
    ReleaseMutex(request_);
    WaitForSingleObject(idle_, INFINITE);
    ReleaseMutex(job_);
    WaitForSingleObject(request_, INFINITE);
    ReleaseMutex(idle_);
}

void QVFilePreview::cancel()
{
    if (running_) {
        cancelAndWait();
        ReleaseMutex(job_);
    }
    clear();
}

void QVFilePreview::finish()
{
    if (!running_)
        return;
    WaitForSingleObject(job_, INFINITE);
    ReleaseMutex(job_);
}

void QVFilePreview::stop()
{
    if (!running_)
        return;
    cancelAndWait();
    command_ = kQuit;
    ReleaseMutex(request_);
    WaitForSingleObject(idle_, INFINITE);
    join();
    ReleaseMutex(job_);
    ReleaseMutex(idle_);
    running_ = false;
}

void QVFilePreview::repaint()
{
    if (control_ && control_->hwnd())
        InvalidateRect(control_->hwnd(), nullptr, FALSE);
}

uint32_t QVFilePreview::background() const
{
    COLORREF c = GetSysColor(COLOR_BTNFACE);
    // Swaps red and blue and sets the top byte: red 240, green 241, blue 242 give 0xFFF0F1F2.
    return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16 | 0xFF000000u;
}
