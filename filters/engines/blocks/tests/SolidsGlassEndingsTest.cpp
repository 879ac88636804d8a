// 3D geometry and stained glass ending early: out of memory at every
// allocation of a render, or stopped through the framework, leave the
// layer as it was.
#include <gtest/gtest.h>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/engines/blocks/Filter3DGeometry.h"
#include "filters/engines/blocks/FilterStainedGlass.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/testing/RenderEndings.h"

namespace QV {
namespace {

using testkit::PlainImage;

// Checks that a 3D geometry or stained glass render which ends early leaves the layer untouched.
// One noisy, partly selected picture serves as the base for each run, and small factories build a
// configured filter on demand. The testkit helpers take the factory rather than a filter, so they
// can start a render afresh. SetUp must fix the worker count and clock before anything renders.
PlainImage fixture()
{
    PlainImage img(70, 150, 3);
    img.fillRandom(43, true);
    img.select(5, 9, 60, 140, 0x9000);
    return img;
}

Pinsel::Filter* solids(int shape)
{
    // The filter goes out as a raw owning pointer, so whoever calls the factory takes over its
    // lifetime.
    auto* e = new Filter3DGeometryWithData;
    e->shape = shape;
    e->setSize(12);
    e->setDensity(5);
    e->setRatio(5);
    e->scatter = 1;
    e->lightColour = Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    e->lightVector = Vector3(-0.35f, 0.35f, 0.25f);
    return e;
}

Pinsel::Filter* glass()
{
    auto* e = new FilterStainedGlassWithData;
    e->setSize(12);
    e->setRatio(20);
    e->jitter = 1;
    return e;
}

class SolidsGlassEndings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One worker and a fixed clock make repeated renders allocate in the same order, which
        // failing one chosen allocation after another depends on.
        setWorkerCount(1);
        FilterClock::setForTest(2024);
    }
    void TearDown() override
    {
        FilterClock::clearForTest();
        setWorkerCount(0);
    }
};

TEST_F(SolidsGlassEndings, OutOfMemoryAtEveryAllocationLeavesTheLayer)
{
    const PlainImage base = fixture();
    // The factory takes no arguments, so the lambda binds the shape.
    testkit::expectOutOfMemoryLeavesTheImage("spheres", [] { return solids(Filter3DGeometry::Sphere); }, base);
    testkit::expectOutOfMemoryLeavesTheImage("cubes", [] { return solids(Filter3DGeometry::Cube); }, base);
    testkit::expectOutOfMemoryLeavesTheImage("pyramids", [] { return solids(Filter3DGeometry::Pyramid); }, base);
    testkit::expectOutOfMemoryLeavesTheImage("stained glass", glass, base);
}

TEST_F(SolidsGlassEndings, StoppedMidRenderLeavesTheLayer)
{
    const PlainImage base = fixture();
    testkit::expectStopLeavesTheImage("spheres", [] { return solids(Filter3DGeometry::Sphere); }, base);
    testkit::expectStopLeavesTheImage("cubes", [] { return solids(Filter3DGeometry::Cube); }, base);
    testkit::expectStopLeavesTheImage("stained glass", glass, base);
}

} // namespace
} // namespace QV
