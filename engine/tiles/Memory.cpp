#include "engine/tiles/Memory.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/QVGlobal.h"

// Everything here is constant-initialised: the allocator must work during
// static initialisation, before any constructor of the engine has run.

namespace QV {
namespace {

constinit std::atomic<void* (*)(size_t)> rawAllocFn{nullptr};
constinit std::atomic<void* (*)(void*, size_t)> rawReallocFn{nullptr};

// Reserve blocks; block reserveCount is the next one to go.
constinit void* reserveBlocks[kReserveCount] = {nullptr, nullptr, nullptr};
constinit std::atomic<int> reserveCount{0};
// Two threads failing at once must give up distinct blocks. A spin lock,
// because mingw's std::mutex cannot be constant-initialised; it is held
// only briefly, never across a host call or the engine allocator.
class SpinLock {
public:
    void lock() noexcept
    {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};
constinit SpinLock reserveLock;

// The installed host and whether this thread installed it.
constinit std::atomic<QVGlobal::Env*> hostEnv{nullptr};
constinit thread_local bool onHostThread = false;

void* rawAlloc(size_t size)
{
    auto fn = rawAllocFn.load(std::memory_order_acquire);
    return fn ? fn(size) : std::malloc(size);
}

void* rawRealloc(void* p, size_t size)
{
    auto fn = rawReallocFn.load(std::memory_order_acquire);
    return fn ? fn(p, size) : std::realloc(p, size);
}

// malloc(0) may answer null, which would read as a refusal.
size_t atLeastOne(size_t size) { return size == 0 ? 1 : size; }

int hostSize(size_t size) { return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size); }

// Gives up the next reserve block; false when all three are gone.
bool giveUpReserve(int* used)
{
    void* block = nullptr;
    {
        std::lock_guard<SpinLock> lock(reserveLock);
        int n = reserveCount.load(std::memory_order_relaxed);
        if (n >= kReserveCount)
            return false;
        block = reserveBlocks[n];
        reserveBlocks[n] = nullptr;
        reserveCount.store(n + 1, std::memory_order_relaxed);
        *used = n + 1;
    }
    std::free(block);
    return true;
}

// p == nullptr with isRealloc false: plain allocation. After each failure
// recover(host, size) frees what it can, or throws when nothing is left.
template <class Recover>
void* allocRetrying(void* p, size_t size, bool isRealloc, Recover recover)
{
    size = atLeastOne(size);
    for (;;) {
        void* r = isRealloc ? rawRealloc(p, size) : rawAlloc(size);
        if (r)
            return r;
        recover(QVGlobal::hostForThisThread(), size);
    }
}

void* allocWithReserve(void* p, size_t size, bool isRealloc)
{
    return allocRetrying(p, size, isRealloc, [](QVGlobal::Env* host, size_t n) {
        if (host && host->freeMemory(hostSize(n)))
            return;
        int used = 0;
        if (giveUpReserve(&used)) {
            if (host)
                host->memoryWarning(1, used, kReserveCount);
            return;
        }
        if (host)
            host->memoryWarning(2, 0, 0);
        throw OutOfMemory();
    });
}

// After a failure without the reserve: the host may free something,
// otherwise the allocation fails.
void recoverNoReserve(QVGlobal::Env* host, size_t n)
{
    // Without a host there is nothing to wait for: give up at once.
    if (!host)
        throw OutOfMemory();
    if (!host->freeMemory(hostSize(n))) {
        host->memoryWarning(0, 0, 0);
        throw OutOfMemory();
    }
}

void* allocNoReserve(void* p, size_t size, bool isRealloc)
{
    return allocRetrying(p, size, isRealloc, recoverNoReserve);
}

} // namespace

void* memAlloc(size_t size) { return allocWithReserve(nullptr, size, false); }
void* memRealloc(void* p, size_t size) { return allocWithReserve(p, size, true); }
void* memAllocNoReserve(size_t size) { return allocNoReserve(nullptr, size, false); }
void* memReallocNoReserve(void* p, size_t size) { return allocNoReserve(p, size, true); }
void* workAlloc(size_t size) { return allocNoReserve(nullptr, size, false); }
void memFree(void* p) noexcept { std::free(p); }

namespace {

void* heapPages(size_t size) { return rawAlloc(size); }
void heapPagesFree(void* p, size_t) { std::free(p); }

// The pair is set and read as one under its lock: a chunk must be freed by
// the call of the pair that made it.
constinit SpinLock pagesLock;
constinit PageAllocator installedPages{&heapPages, &heapPagesFree};

} // namespace

PageAllocator setPageAllocator(PageAllocator pages) noexcept
{
    if (!pages.alloc || !pages.free)
        pages = PageAllocator{&heapPages, &heapPagesFree};
    std::lock_guard<SpinLock> lock(pagesLock);
    const PageAllocator old = installedPages;
    installedPages = pages;
    return old;
}

PageAllocator pageAllocator() noexcept
{
    std::lock_guard<SpinLock> lock(pagesLock);
    return installedPages;
}

void* pageAlloc(const PageAllocator& pages, size_t size)
{
    size = atLeastOne(size);
    for (;;) {
        if (void* r = pages.alloc(size))
            return r;
        recoverNoReserve(QVGlobal::hostForThisThread(), size);
    }
}

void allocReserve()
{
    bool ok = true;
    {
        std::lock_guard<SpinLock> lock(reserveLock);
        for (int i = reserveCount.load(std::memory_order_relaxed); i < kReserveCount; ++i) {
            if (!reserveBlocks[i])
                reserveBlocks[i] = rawAlloc(kReserveSizes[i]);
            if (!reserveBlocks[i])
                ok = false;
        }
        if (!ok) {
            for (void*& b : reserveBlocks) {
                std::free(b);
                b = nullptr;
            }
        }
    }
    if (ok)
        return;
    // The program cannot promise the user a safe exit: say so and stop.
    if (QVGlobal::Env* host = QVGlobal::hostForThisThread())
        host->memoryWarning(2, 0, 0);
    std::exit(EXIT_FAILURE);
}

void freeReserve() noexcept
{
    std::lock_guard<SpinLock> lock(reserveLock);
    for (void*& b : reserveBlocks) {
        std::free(b);
        b = nullptr;
    }
}

// The reserve and host parts of the global object live here, beside the
// allocator that uses them from the first allocation on.

int QVGlobal::reserveUsed() noexcept { return reserveCount.load(std::memory_order_relaxed); }

QVGlobal::Env* QVGlobal::env() noexcept { return hostEnv.load(std::memory_order_acquire); }

QVGlobal::Env* QVGlobal::hostForThisThread() noexcept
{
    return onHostThread ? hostEnv.load(std::memory_order_acquire) : nullptr;
}

void QVGlobal::install(Env* env)
{
    hostEnv.store(env, std::memory_order_release);
    onHostThread = true;
    allocReserve();
}

void resetAllocatorForTest() noexcept
{
    freeReserve();
    reserveCount.store(0);
    hostEnv.store(nullptr);
}

HeldReserve holdReserveForTest() noexcept
{
    HeldReserve held;
    std::lock_guard<SpinLock> lock(reserveLock);
    for (int i = 0; i < kReserveCount; ++i) {
        held.blocks[i] = reserveBlocks[i];
        reserveBlocks[i] = nullptr;
    }
    reserveCount.store(kReserveCount);
    hostEnv.store(nullptr);
    return held;
}

void restoreReserveForTest(const HeldReserve& held) noexcept
{
    resetAllocatorForTest();
    std::lock_guard<SpinLock> lock(reserveLock);
    for (int i = 0; i < kReserveCount; ++i)
        reserveBlocks[i] = held.blocks[i];
}

RawAllocator setRawAllocator(RawAllocator raw) noexcept
{
    RawAllocator old{rawAllocFn.exchange(raw.alloc), rawReallocFn.exchange(raw.realloc)};
    return old;
}

} // namespace QV

// Every allocation by new in the program goes through the engine allocator.
// Defined beside it so that linking the allocator always brings them in.

void* operator new(size_t size) { return QV::memAlloc(size); }
void* operator new[](size_t size) { return QV::memAlloc(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return QV::memAlloc(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return QV::memAlloc(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { QV::memFree(p); }
void operator delete[](void* p) noexcept { QV::memFree(p); }
void operator delete(void* p, size_t) noexcept { QV::memFree(p); }
void operator delete[](void* p, size_t) noexcept { QV::memFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { QV::memFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { QV::memFree(p); }
