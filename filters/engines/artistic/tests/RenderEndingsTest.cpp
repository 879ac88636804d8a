// A render of the stroke and relief engines that ends early: out of memory
// at any allocation of the engine's render, or stopped by the progress
// receiver through the framework. It ends with its error, the layer is as
// before (through the framework once the pushed undo list is applied back),
// nothing leaks (the sanitizer's leak check), and a later render gives what
// a render that never failed gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/artistic/FilterWoodcut.h"
#include "filters/engines/artistic/FilterWrinkles.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/engines/testing/RenderEndings.h"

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

TEST_F(RenderEndings, OutOfMemoryAtEveryAllocationLeavesTheLayer)
{
    const PlainImage base = fixture();
    for (const Engine& e : engines())
        testkit::expectOutOfMemoryLeavesTheImage(e.name, e.make, base);
}

TEST_F(RenderEndings, StoppedMidRenderLeavesTheLayer)
{
    const PlainImage base = fixture();
    for (const Engine& e : engines())
        testkit::expectStopLeavesTheImage(e.name, e.make, base);
}

} // namespace
} // namespace QV::render_endings_test
