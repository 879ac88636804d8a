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
        // The reserve counts as given up, so the next failure passes on;
        // its blocks wait aside for the next run.
        held_ = holdReserveForTest();
        remaining() = failAt;
        failed() = false;
        old_ = setRawAllocator({alloc, realloc});
    }
    FailingAllocator(const FailingAllocator&) = delete;
    FailingAllocator& operator=(const FailingAllocator&) = delete;
    ~FailingAllocator()
    {
        setRawAllocator(old_);
        restoreReserveForTest(held_);
    }
    // Whether the armed failure happened.
    static bool fired() { return failed(); }

    // Runs `operation` with allocation number failAt failing, an engine
    // error it throws handed to `onError` while the failure is still armed;
    // whether the failure happened.
    template <class Operation, class OnError>
    static bool runFailingAt(long failAt, Operation&& operation, OnError&& onError)
    {
        FailingAllocator fail(failAt);
        try {
            operation();
        } catch (const Err& e) {
            onError(e);
        }
        return fired();
    }
    template <class Operation>
    static bool runFailingAt(long failAt, Operation&& operation)
    {
        FailingAllocator fail(failAt);
        operation();
        return fired();
    }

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
    static void* alloc(size_t n) { return refuse() ? nullptr : std::malloc(n); }
    static void* realloc(void* p, size_t n) { return refuse() ? nullptr : std::realloc(p, n); }

    RawAllocator old_;
    HeldReserve held_;
};

} // namespace QV::testing
