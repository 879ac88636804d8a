/*
 * Runs a subclass's body() on its own thread: start() passes this through _beginthreadex to the
 * static run(), and join() waits, closes the handle and clears the record for another start().
 */
#include "imagelib/win/W32Thread.h"

#include <process.h>

W32Thread::~W32Thread() = default;

unsigned __stdcall W32Thread::run(void* self)
{
    // Nothing leaves the thread's entry.
    try {
        return static_cast<W32Thread*>(self)->body();
    } catch (...) {
        return 1;
    }
}

HANDLE W32Thread::start()
{
    uintptr_t h = _beginthreadex(nullptr, 0, run, this, 0, &id_);
    thread_ = reinterpret_cast<HANDLE>(h);
    return thread_;
}

int W32Thread::join()
{
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    thread_ = nullptr;
    id_ = 0;
    return 0;
}
