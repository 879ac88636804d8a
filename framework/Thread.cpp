/*
 * Starts worker threads and frees their objects later. AfxBeginThread first lets ReapFinished
 * delete the auto-delete objects whose threads have ended, then creates the new thread and lists
 * it in g_started. An object therefore stays usable after its thread's end until a later start.
 */
#include "framework/Thread.h"

#include <process.h>

#include <mutex>
#include <vector>

namespace {
// Recursive because ReapFinished deletes objects while holding it and their destructor locks it
// again.
std::recursive_mutex g_lock;
std::vector<CWinThread*> g_started;   // auto-delete objects not yet reclaimed

void ReapFinished()
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (auto it = g_started.begin(); it != g_started.end();) {
        if (!(*it)->m_bAutoDelete) {
            it = g_started.erase(it);   // the caller owns it
        } else if ((*it)->IsFinished()) {
            CWinThread* t = *it;
            // Leaves the list before the delete, so the destructor's own erase finds nothing and
            // it stays valid.
            it = g_started.erase(it);
            delete t;
        } else {
            ++it;
        }
    }
}
} // namespace

CWinThread::~CWinThread()
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // Covers objects deleted by their owner while still listed.
        std::erase(g_started, this);
    }
    if (m_hThread)
        CloseHandle(m_hThread);
}

unsigned __stdcall CWinThread::Entry(void* self)
{
    auto* t = static_cast<CWinThread*>(self);
    try {
        return t->m_proc(t->m_param);
    } catch (...) {
        // No exception may leave a thread entry.
        return UINT(-1);
    }
}

bool CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority) != FALSE; }
int CWinThread::GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
bool CWinThread::IsFinished() const { return WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0; }

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    ReapFinished();
    auto* t = new CWinThread;
    t->m_proc = proc;
    t->m_param = param;
    unsigned id = 0;
    // Created suspended in every case, so that handle, id, priority and list entry are in place
    // before the thread function runs. It stays suspended if the caller asked for that.
    uintptr_t h = _beginthreadex(security, stackSize, &CWinThread::Entry, t, createFlags | CREATE_SUSPENDED, &id);
    if (!h) {
        delete t;
        return nullptr;
    }
    t->m_hThread = reinterpret_cast<HANDLE>(h);
    t->m_nThreadID = id;
    ::SetThreadPriority(t->m_hThread, priority);
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_started.push_back(t);
    }
    if (!(createFlags & CREATE_SUSPENDED))
        ::ResumeThread(t->m_hThread);
    return t;
}
