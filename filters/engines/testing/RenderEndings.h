#pragma once
// A render that ends early: out of memory at any allocation of the engine's
// render, or stopped by the progress receiver through the framework. It
// ends with its error, the image is as before (through the framework once
// the pushed undo list is applied back), and a later render gives what a
// render that never failed gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::testkit {

using MakeEngine = std::function<Pinsel::Filter*()>;

namespace render_endings {

// The engine allocator fails from the n-th allocation on.
inline std::atomic<int> allocations{0};
inline std::atomic<int> failAt{0};
inline void* countingAlloc(size_t n) { return ++allocations >= failAt ? nullptr : std::malloc(n); }
inline void* countingRealloc(void* p, size_t n) { return ++allocations >= failAt ? nullptr : std::realloc(p, n); }

} // namespace render_endings

// Renders through the band kit on the given engine allocator; answers the
// error code (0: done, -2: a std::bad_alloc).
inline int renderWithAllocator(Pinsel::FilterBuff& engine, PlainImage& img, RawAllocator allocator)
{
    resetAllocatorForTest();
    const RawAllocator previous = setRawAllocator(allocator);
    int code = 0;
    try {
        BandRun run;
        runBands(engine, img, run);
    } catch (const Err& e) {
        code = e.code();
    } catch (const std::bad_alloc&) {
        code = -2;
    }
    setRawAllocator(previous);
    resetAllocatorForTest();
    return code;
}

// Renders through the band kit with allocations failing from the
// failAt-th on; answers the error code as renderWithAllocator does.
inline int renderFailingAt(Pinsel::FilterBuff& engine, PlainImage& img, int failAt)
{
    render_endings::allocations = 0;
    render_endings::failAt = failAt;
    return renderWithAllocator(engine, img, {render_endings::countingAlloc, render_endings::countingRealloc});
}

// Every allocation of a render fails in turn, up to the first render that
// needs none beyond the failing one; the same engine then renders whole.
inline void expectOutOfMemoryLeavesTheImage(const char* name, const MakeEngine& make, const PlainImage& base)
{
    PlainImage whole = base;
    {
        std::unique_ptr<Pinsel::Filter> engine(make());
        BandRun run;
        runBands(dynamic_cast<Pinsel::FilterBuff&>(*engine), whole, run);
    }
    ASSERT_FALSE(whole == base) << name << " changed nothing";
    std::unique_ptr<Pinsel::Filter> engine(make());
    auto& buff = dynamic_cast<Pinsel::FilterBuff&>(*engine);
    int failAt = 1;
    for (; failAt <= 400; ++failAt) {
        PlainImage img = base;
        const int code = renderFailingAt(buff, img, failAt);
        if (code == 0) {
            EXPECT_TRUE(img == whole) << name << ": a render with enough memory at " << failAt;
            break;
        }
        EXPECT_EQ(code, ErrNoMemory) << name << " failing at allocation " << failAt;
        EXPECT_TRUE(img == base) << name << ": the layer after failing at allocation " << failAt;
    }
    EXPECT_GT(failAt, 1) << name << " took nothing from the engine allocator";
    EXPECT_LE(failAt, 400) << name << " still failed at allocation 400";
    PlainImage again = base;
    BandRun run;
    runBands(buff, again, run);
    EXPECT_TRUE(again == whole) << name << ": a render after the failures";
}

// Stopped through the framework at several steps: each stop ends with
// ErrStopped and the layer as before.
inline void expectStopLeavesTheImage(const char* name, const MakeEngine& make, const PlainImage& base)
{
    PlainImage whole = base;
    ASSERT_EQ(runThroughFrameworkStopped(make(), whole, 0), 0) << name;
    int stopped = 0;
    for (int stopAt : {1, 2, 3, 5, 8, 13, 21, 34}) {
        PlainImage img = base;
        const int code = runThroughFrameworkStopped(make(), img, stopAt);
        if (code == 0) {
            EXPECT_TRUE(img == whole) << name << ": a run not stopped at step " << stopAt;
            break;
        }
        ++stopped;
        EXPECT_EQ(code, ErrStopped) << name << " stopped at step " << stopAt;
        EXPECT_TRUE(img == base) << name << ": the layer after a stop at step " << stopAt;
    }
    EXPECT_GT(stopped, 0) << name << " never asked the receiver whether to go on";
}

} // namespace QV::testkit
