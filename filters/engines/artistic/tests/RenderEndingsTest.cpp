// A render of the stroke and relief engines that ends early: out of memory
// at any allocation of the engine's render, or stopped by the progress
// receiver through the framework. It ends with its error, the layer is as
// before (through the framework once the pushed undo list is applied back),
// nothing leaks (the sanitizer's leak check), and a later render gives what
// a render that never failed gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/artistic/FilterWrinkles.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::render_endings_test {
namespace {

using testkit::PlainImage;

constexpr uint16_t kInk[4] = {50000, 1234, 30000, 0xFFFF};

struct Engine {
    const char* name;
    std::function<Pinsel::Filter*()> make;
};

const std::vector<Engine>& engines()
{
    static const std::vector<Engine> all = {
        {"wind", [] { return new FilterWindWithData(1, 70); }},
        {"wrinkles", [] { return new FilterWrinklesWithData(5, 60, true, 4); }},
        {"light and shadow", [] { return new FilterLightAndShadowWithData(4, 1, 60); }},
        {"thorn", [] { return new FilterThornWithData(8, 2, 40); }},
        {"plaster", [] { return new FilterBumpyWithData(3, 2); }},
        {"woodcut", [] { return new FilterWoodcutWithData(3, 4, kInk); }},
        {"oil", [] { return new FilterOilpictureWithData(5); }},
        {"scratch", [] { return new FilterScratchWithData(6); }},
        {"line drawing", [] { return new FilterByLineWithData(20, 12, 33); }},
    };
    return all;
}

// Three bands and more of a randomly filled, partly transparent layer with
// a soft selection.
PlainImage fixture()
{
    PlainImage img(70, 150, 3);
    img.fillRandom(41, true);
    img.select(5, 9, 60, 140, 0x9000);
    return img;
}

class RenderEndings : public ::testing::Test {
protected:
    void SetUp() override { setWorkerCount(1); }
    void TearDown() override { setWorkerCount(0); }
};

// The engine allocator fails from the n-th allocation on.
std::atomic<int> gAllocations{0};
std::atomic<int> gFailAt{0};
void* countingAlloc(size_t n) { return ++gAllocations >= gFailAt ? nullptr : std::malloc(n); }
void* countingRealloc(void* p, size_t n) { return ++gAllocations >= gFailAt ? nullptr : std::realloc(p, n); }

// Renders through the band kit with allocations failing from failAt on;
// answers the error code (0: done).
int renderFailingAt(Pinsel::FilterBuff& engine, PlainImage& img, int failAt)
{
    resetAllocatorForTest();
    gAllocations = 0;
    gFailAt = failAt;
    const RawAllocator previous = setRawAllocator({countingAlloc, countingRealloc});
    int code = 0;
    try {
        testkit::BandRun run;
        testkit::runBands(engine, img, run);
    } catch (const Err& e) {
        code = e.code();
    } catch (const std::bad_alloc&) {
        code = -2;
    }
    setRawAllocator(previous);
    resetAllocatorForTest();
    return code;
}

TEST_F(RenderEndings, OutOfMemoryAtEveryAllocationLeavesTheLayer)
{
    const PlainImage base = fixture();
    for (const Engine& e : engines()) {
        PlainImage whole = base;
        {
            std::unique_ptr<Pinsel::Filter> engine(e.make());
            testkit::BandRun run;
            testkit::runBands(dynamic_cast<Pinsel::FilterBuff&>(*engine), whole, run);
        }
        ASSERT_FALSE(whole == base) << e.name << " changed nothing";
        // Every allocation of the render fails in turn, up to the first
        // render that needs none beyond the failing one; the same engine
        // then renders whole.
        std::unique_ptr<Pinsel::Filter> engine(e.make());
        auto& buff = dynamic_cast<Pinsel::FilterBuff&>(*engine);
        int failAt = 1;
        for (; failAt <= 400; ++failAt) {
            PlainImage img = base;
            const int code = renderFailingAt(buff, img, failAt);
            if (code == 0) {
                EXPECT_TRUE(img == whole) << e.name << ": a render with enough memory at " << failAt;
                break;
            }
            EXPECT_EQ(code, ErrNoMemory) << e.name << " failing at allocation " << failAt;
            EXPECT_TRUE(img == base) << e.name << ": the layer after failing at allocation " << failAt;
        }
        EXPECT_GT(failAt, 1) << e.name << " took nothing from the engine allocator";
        EXPECT_LE(failAt, 400) << e.name << " still failed at allocation 400";
        PlainImage again = base;
        testkit::BandRun run;
        testkit::runBands(buff, again, run);
        EXPECT_TRUE(again == whole) << e.name << ": a render after the failures";
    }
}

TEST_F(RenderEndings, StoppedMidRenderLeavesTheLayer)
{
    const PlainImage base = fixture();
    for (const Engine& e : engines()) {
        PlainImage whole = base;
        ASSERT_EQ(testkit::runThroughFrameworkStopped(e.make(), whole, 0), 0) << e.name;
        int stopped = 0;
        for (int stopAt : {1, 2, 3, 5, 8, 13, 21, 34}) {
            PlainImage img = base;
            const int code = testkit::runThroughFrameworkStopped(e.make(), img, stopAt);
            if (code == 0) {
                EXPECT_TRUE(img == whole) << e.name << ": a run not stopped at step " << stopAt;
                break;
            }
            ++stopped;
            EXPECT_EQ(code, ErrStopped) << e.name << " stopped at step " << stopAt;
            EXPECT_TRUE(img == base) << e.name << ": the layer after a stop at step " << stopAt;
        }
        EXPECT_GT(stopped, 0) << e.name << " never asked the receiver whether to go on";
    }
}

} // namespace
} // namespace QV::render_endings_test
