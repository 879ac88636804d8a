#pragma once
// Worker threads. The thread object outlives the thread's end: callers may
// raise the priority of the last thread they started after it finished.
// An auto-delete object is reclaimed only once it has ended and a newer
// thread has been started.
#include <windows.h>

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread {
public:
    virtual ~CWinThread();
    bool SetThreadPriority(int priority);
    int GetThreadPriority() const;
    DWORD ResumeThread();
    DWORD SuspendThread();
    // True once the thread function has returned.
    bool IsFinished() const;
    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    bool m_bAutoDelete = true;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    CWinThread() = default;
    AFX_THREADPROC m_proc = nullptr;
    LPVOID m_param = nullptr;
    static unsigned __stdcall Entry(void* self);
};

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
