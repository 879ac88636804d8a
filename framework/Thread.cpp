#include "framework/Thread.h"

#include <process.h>

#include <memory>

namespace {
// The thread's own start block: the caller may delete its CWinThread
// before the thread even runs.
struct Start {
    AFX_THREADPROC proc;
    LPVOID param;
};

unsigned __stdcall Entry(void* p)
{
    std::unique_ptr<Start> start(static_cast<Start*>(p));
    try {
        return start->proc(start->param);
    } catch (...) {
        // No exception may leave a thread entry.
        return UINT(-1);
    }
}
} // namespace

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

bool CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority) != FALSE; }
int CWinThread::GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
bool CWinThread::IsFinished() const { return WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0; }

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    if (!proc)
        return nullptr;
    auto* start = new Start{proc, param};
    unsigned id = 0;
    uintptr_t h = _beginthreadex(security, stackSize, &Entry, start, createFlags | CREATE_SUSPENDED, &id);
    if (!h) {
        delete start;
        return nullptr;
    }
    HANDLE started = reinterpret_cast<HANDLE>(h);
    HANDLE own = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), started, ::GetCurrentProcess(), &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        // The thread has not run: let it end without calling proc.
        start->proc = [](LPVOID) -> UINT { return 0; };
        ::ResumeThread(started);
        ::CloseHandle(started);
        return nullptr;
    }
    ::CloseHandle(started);
    auto* t = new CWinThread;
    t->m_hThread = own;
    t->m_nThreadID = id;
    ::SetThreadPriority(own, priority);
    if (!(createFlags & CREATE_SUSPENDED))
        ::ResumeThread(own);
    return t;
}
