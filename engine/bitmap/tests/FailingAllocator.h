#pragma once
// Injects one allocation failure: the raw allocation number `failAt`
// (counting from 0 once armed) fails, every other one succeeds. The
// emergency reserve is given up first, so that the failure is final.
#include <cstdlib>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"

namespace QV::testing {

class FailingAllocator {
public:
    explicit FailingAllocator(long failAt)
    {
        resetAllocatorForTest();
        old_ = setRawAllocator({refuseAll, nullptr});
        try {
            memFree(memAlloc(1));
        } catch (const OutOfMemory&) {
            // The reserve is gone: the next failure passes on.
        }
        remaining() = failAt;
        failed() = false;
        setRawAllocator({alloc, realloc});
    }
    FailingAllocator(const FailingAllocator&) = delete;
    FailingAllocator& operator=(const FailingAllocator&) = delete;
    ~FailingAllocator()
    {
        setRawAllocator(old_);
        resetAllocatorForTest();
    }
    // Whether the armed failure happened.
    static bool fired() { return failed(); }

private:
    static long& remaining()
    {
        static long n = -1;
        return n;
    }
    static bool& failed()
    {
        static bool f = false;
        return f;
    }
    static bool refuse()
    {
        if (remaining() < 0)
            return false;
        if (remaining()-- == 0) {
            failed() = true;
            return true;
        }
        return false;
    }
    static void* refuseAll(size_t) { return nullptr; }
    static void* alloc(size_t n) { return refuse() ? nullptr : std::malloc(n); }
    static void* realloc(void* p, size_t n) { return refuse() ? nullptr : std::realloc(p, n); }

    RawAllocator old_;
};

} // namespace QV::testing
