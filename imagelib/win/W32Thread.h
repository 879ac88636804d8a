#pragma once
// A thread running an object's body.
#include <windows.h>

#include "imagelib/core/Export.h"

class TARVLIB_API W32Thread {
public:
    W32Thread() = default;
    virtual ~W32Thread();
    W32Thread(const W32Thread&) = delete;
    W32Thread& operator=(const W32Thread&) = delete;

    // The thread's work; its answer is the thread's exit code.
    virtual unsigned body() { return 0; }
    // Starts the thread; answers its handle (null on failure).
    virtual HANDLE start();
    // Waits for the thread to end and closes its handle.
    virtual int join();

    HANDLE handle() const { return thread_; }

private:
    static unsigned __stdcall run(void* self);

    HANDLE thread_ = nullptr;
    unsigned id_ = 0;
};
