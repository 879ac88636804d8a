#pragma once
// Worker threads. The caller owns the CWinThread that AfxBeginThread
// returns and deletes it; nothing else ever does. It holds a handle of its
// own, so the object stays usable after the thread has ended (raising the
// priority of a finished worker is harmless), and deleting it while the
// thread still runs only closes that handle.
#include <windows.h>

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread {
public:
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    bool SetThreadPriority(int priority);
    int GetThreadPriority() const;
    DWORD ResumeThread();
    DWORD SuspendThread();
    // True once the thread function has returned.
    bool IsFinished() const;
    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    CWinThread() = default;
};

// Starts proc(param) at the given priority; null when the thread could not
// be started. The caller deletes the answer.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
