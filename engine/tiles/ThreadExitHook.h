#pragma once
// Cleanup of a thread's own heap object when the thread ends.
//
// A thread_local with a destructor is not safe here: some runtimes (the
// emulated TLS of the Windows toolchain) free a thread's TLS block before
// they run its thread_local destructors, which then read freed memory.
// The hook keeps the object's address in a thread key and hands it to the
// cleanup, which therefore never reads thread-local storage.
namespace QV {

class ThreadExitHook {
public:
    using Cleanup = void (*)(void* object);

    // One hook per kind of object, made once (a function-local static).
    // The cleanup must accept null: a disarmed thread may still call it.
    explicit ThreadExitHook(Cleanup cleanup) noexcept;
    ThreadExitHook(const ThreadExitHook&) = delete;
    ThreadExitHook& operator=(const ThreadExitHook&) = delete;

    // The calling thread's object to clean up when it ends; null drops it.
    void arm(void* object) noexcept;

    bool usable() const noexcept { return ok_; }

private:
    unsigned long key_ = 0;
    bool ok_ = false;
};

} // namespace QV
