// The four pattern engines through the test kit against their plain forms,
// and through the framework against the kit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PatternReference.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/engines/blocks/tests/BlockTestKit.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/patterns/FilterMaze.h"
#include "filters/engines/patterns/FilterNotch.h"
#include "filters/engines/patterns/FilterPileup.h"
#include "filters/engines/patterns/FilterSpread.h"
#include "filters/engines/testing/FrameworkRun.h"

namespace QV {
namespace {

using blocktest::Area;
using blocktest::expectSame;
using blocktest::renderChecked;
using testkit::PlainImage;

// One layer to render. Selection 1 goes into randomLayer as its last argument, while 2 is laid on
// afterwards by layerOf; an area with r below l stands for the whole layer.
struct LayerCase {
    int w, h;
    bool holes;
    int selection;   // 0 none, 1 soft, 2 hard rectangle
    Area area;
};

// The layers are smaller than the largest sizes tried below (cells of 100, teeth and pieces of
// 200), so each engine also meets a single cell or piece that overhangs the work area.
const LayerCase kLayers[] = {
    {61, 47, false, 0, {}},
    {61, 47, true, 1, {}},
    {70, 53, true, 2, {}},
    {70, 53, true, 0, {7, 5, 63, 49}},
};

PlainImage layerOf(const LayerCase& l, uint32_t seed)
{
    PlainImage img = blocktest::randomLayer(l.w, l.h, 3, seed, l.holes, l.selection == 1);
    // For the 70 by 53 layer the call gets 9, 6, 58, 45, which keeps the selection's edges off the
    // layer's edges.
    if (l.selection == 2)
        img.select(9, 6, l.w - 12, l.h - 8);
    return img;
}

// Gives the reference the same work area as the engine, with inclusive bounds: an empty area on a
// 61 by 47 layer becomes {0, 0, 60, 46}.
patternref::Box boxOf(const PlainImage& img, const Area& a)
{
    if (a.r < a.l)
        return {0, 0, img.width - 1, img.height - 1};
    return {a.l, a.t, a.r, a.b};
}

std::string name(const LayerCase& l)
{
    return std::to_string(l.w) + "x" + std::to_string(l.h) + (l.holes ? " holes" : "") + " sel " +
           std::to_string(l.selection) + (l.area.r >= l.area.l ? " in a rectangle" : "");
}

class PatternEngines : public ::testing::Test {
protected:
    // Worker count, clock and triangle counter live outside the fixture, so a value left over
    // would leak into the next test. GoogleTest also runs this after a failed ASSERT.
    void TearDown() override
    {
        setWorkerCount(0);
        FilterClock::clearForTest();
        FilterPileup::setTriangleCounterForTest(0);
    }
};

// ---- maze ----

TEST_F(PatternEngines, MazeEqualsItsPlainForm)
{
    const Color16 wall(0x2000, 0x9000, 0xF000, 0xFFFF);
    // The maze takes its random seed from the clock. The same number must go to patternref::maze
    // below, or the two grow different mazes.
    FilterClock::setForTest(1234567);
    for (const LayerCase& l : kLayers)
        for (int kind : {0, 1})
            for (int cs : {4, 7, 16, 100})
                for (int fill : {0, 5, 10})
                    for (int ratio : {0, 50, 100})
                        for (int only : {0, 1}) {
                            // With only set, the reference mixes the wall colour with itself, so
                            // the other ratios would add next to nothing; one ratio is enough.
                            if (only && ratio != 50)
                                continue;
                            // The seed depends on size and fill alone, so kinds and ratios are
                            // compared on the same pixels and a failure can be repeated.
                            const PlainImage in = layerOf(l, uint32_t(cs * 31 + fill));
                            const std::string what = "maze " + name(l) + " kind " + std::to_string(kind) + " size " +
                                                     std::to_string(cs) + " fill " + std::to_string(fill) +
                                                     " ratio " + std::to_string(ratio) + " only " +
                                                     std::to_string(only);
                            // The kit renders more than once, so it gets a factory and not an
                            // engine; each call builds a fresh one.
                            const PlainImage got = renderChecked(in, l.area, [&] {
                                return std::make_unique<FilterMazeWithData>(kind, only, cs, fill, ratio, wall);
                            }, what);
                            const patternref::MazeArgs args{kind, only, cs, fill, ratio, wall};
                            expectSame(got, patternref::maze(in, boxOf(in, l.area), args, 1234567), what);
                        }
}

// A maze many bands and columns wide, split over one and three workers,
// over odd sizes, a soft selection and holes.
TEST_F(PatternEngines, MazeEqualsItsPlainFormOnEveryWorkerCount)
{
    // Green near zero and blue at the top let the relief's darkening and lightening run into both
    // clamps where a pixel shows the pure wall colour.
    const Color16 wall(0x4000, 0x0100, 0xFFFF, 0xFFFF);
    FilterClock::setForTest(424242);
    // With cells of 5 the first layer gives a grid of W 42 and H 34, the latter rounded up from
    // 33.
    const LayerCase layers[] = {
        {203, 157, true, 1, {}},
        {131, 97, false, 0, {3, 4, 120, 90}},
    };
    for (const LayerCase& l : layers)
        for (int kind : {0, 1})
            for (int cs : {5, 16})
                for (int workers : {1, 3}) {
                    setWorkerCount(workers);
                    // The worker count stays out of the seed: both counts must match one and the
                    // same reference picture.
                    const PlainImage in = layerOf(l, uint32_t(cs * 13 + kind));
                    const std::string what = "maze " + name(l) + " kind " + std::to_string(kind) + " size " +
                                             std::to_string(cs) + " workers " + std::to_string(workers);
                    const PlainImage got = renderChecked(in, l.area, [&] {
                        return std::make_unique<FilterMazeWithData>(kind, 0, cs, 7, 30, wall);
                    }, what);
                    const patternref::MazeArgs args{kind, 0, cs, 7, 30, wall};
                    expectSame(got, patternref::maze(in, boxOf(in, l.area), args, 424242), what);
                }
}

// ---- notch ----

TEST_F(PatternEngines, NotchEqualsItsPlainForm)
{
    FilterClock::setForTest(987654);
    // Variation 0 reaches the smallest height range of 2. Sway 0 draws two random numbers fewer
    // per tooth, so it checks the draw order as well as the peak's place.
    for (const LayerCase& l : kLayers)
        for (int curved : {0, 1})
            for (int s : {8, 9, 10, 16, 200})
                for (int variation : {0, 37, 100})
                    for (int sway : {0, 100}) {
                        // The largest teeth once per form and layer kind.
                        if (s == 200 && (variation == 37 || sway == 0))
                            continue;
                        const PlainImage in = layerOf(l, uint32_t(s + variation));
                        const std::string what = "notch " + name(l) + " curved " + std::to_string(curved) + " size " +
                                                 std::to_string(s) + " variation " + std::to_string(variation) +
                                                 " sway " + std::to_string(sway);
                        const PlainImage got = renderChecked(in, l.area, [&] {
                            return std::make_unique<FilterNotchWithData>(curved, s, variation, sway);
                        }, what);
                        const patternref::NotchArgs args{curved, s, variation, sway};
                        expectSame(got, patternref::notch(in, boxOf(in, l.area), args, 987654), what);
                    }
}

// ---- pileup ----

TEST_F(PatternEngines, PileupEqualsItsPlainForm)
{
    const Color16 ground(0x1234, 0x5678, 0x9ABC, 0xFFFF);
    // The value 0x100 has an empty low byte, and the reference looks at that byte only, so it must
    // render like 0. Size 6 is the lower clamp, and 7 takes the odd-size branches of squares and
    // triangles.
    for (const LayerCase& l : kLayers)
        for (int shape : {0, 1, 2})
            for (int s : {6, 7, 24, 200})
                for (int varied : {0, 1, 0x100}) {
                    const PlainImage in = layerOf(l, uint32_t(s * 7 + shape));
                    const std::string what = "pileup " + name(l) + " shape " + std::to_string(shape) + " size " +
                                             std::to_string(s) + " varied " + std::to_string(varied);
                    // Each of the kit's two renders starts from the same count.
                    int counter = 5;
                    const PlainImage got = renderChecked(in, l.area, [&] {
                        // The reset sits inside the factory because a render moves the counter on;
                        // done once outside, the second render would start with other triangle
                        // directions.
                        FilterPileup::setTriangleCounterForTest(5);
                        return std::make_unique<FilterPileupWithData>(shape, s, varied, ground);
                    }, what);
                    const patternref::PileupArgs args{shape, s, varied, ground};
                    expectSame(got, patternref::pileup(in, boxOf(in, l.area), args, counter), what);
                    // The reference has advanced its own counter by one per triangle. The engine's
                    // must have moved equally far from 5, and must still be 5 for circles and
                    // squares.
                    EXPECT_EQ(FilterPileup::triangleCounter(), counter) << what;
                }
}

// ---- spread ----

TEST_F(PatternEngines, SpreadEqualsItsPlainForm)
{
    // On a width of 61, scale 50 gives a tile of 30 (ratio 2.03, shrunk first) and 51 gives 31
    // (ratio 1.97, sampled directly), while 20 gives 12 (ratio 5.08, four samples averaged). The
    // angles -90, 270 and 630 are one direction.
    for (const LayerCase& l : kLayers)
        for (int scale : {0, 1, 20, 50, 51, 100})
            for (int angle : {-90, 0, 30, 270, 630}) {
                const PlainImage in = layerOf(l, uint32_t(scale + 400));
                const std::string what =
                    "spread " + name(l) + " scale " + std::to_string(scale) + " angle " + std::to_string(angle);
                const PlainImage got = renderChecked(in, l.area, [&] {
                    return std::make_unique<FilterSpreadWithData>(scale, angle);
                }, what);
                expectSame(got, patternref::spread(in, boxOf(in, l.area), scale, angle), what);
            }
}

// ---- through the framework ----

// Bands that straddle the 64-row blocks: rows written above a band (teeth,
// pieces, shifted paths) must survive the buffer's move.
TEST_F(PatternEngines, FrameworkEqualsTheKitOnOneAndEveryWorker)
{
    // Held for the kit run and the framework runs alike, so that maze and notch draw the same
    // random numbers in each.
    FilterClock::setForTest(424242);
    const Color16 colour(0x7000, 0x1000, 0xC000, 0xFFFF);
    // Holds a factory because every run needs an engine of its own.
    struct Make {
        const char* what;
        std::function<Pinsel::FilterBuff*()> make;
    };
    // On a width of 97 the spread cases take three routes: scale 20 shrinks with averaging, 100
    // turns the source at full size, and 51 samples it with a step of about 1.98.
    const Make makes[] = {
        {"maze free", [&] { return new FilterMazeWithData(0, 0, 9, 10, 40, colour); }},
        {"maze lattice", [&] { return new FilterMazeWithData(1, 0, 6, 5, 70, colour); }},
        {"notch straight", [] { return new FilterNotchWithData(0, 23, 80, 60); }},
        {"notch curved", [] { return new FilterNotchWithData(1, 17, 100, 0); }},
        {"pileup circles", [&] { return new FilterPileupWithData(0, 24, 0, colour); }},
        {"pileup varied squares", [&] { return new FilterPileupWithData(1, 20, 1, colour); }},
        {"pileup triangles", [&] { return new FilterPileupWithData(2, 13, 0, colour); }},
        {"spread 20/30", [] { return new FilterSpreadWithData(20, 30); }},
        {"spread 100/45", [] { return new FilterSpreadWithData(100, 45); }},
        {"spread 51/-90", [] { return new FilterSpreadWithData(51, -90); }},
    };
    for (bool holes : {false, true}) {
        // With 150 rows the layer fills two blocks of 64 and leaves a third one partly used.
        PlainImage in(97, 150, 3);
        in.fillRandom(77, holes);
        for (const Make& m : makes) {
            PlainImage kit = in;
            FilterPileup::setTriangleCounterForTest(0);
            std::unique_ptr<Pinsel::FilterBuff> engine(m.make());
            testkit::BandRun run;
            // Stops the test at once, since a refused kit run would leave nothing worth comparing.
            ASSERT_TRUE(testkit::runBands(*engine, kit, run)) << m.what;
            // One kit result serves both worker counts; 0 is the value that TearDown puts back.
            for (int workers : {1, 0}) {
                setWorkerCount(workers);
                PlainImage got = in;
                // Has to match the reset before the kit run, or the triangles would point the
                // other way after an odd count.
                FilterPileup::setTriangleCounterForTest(0);
                testkit::runThroughFramework(m.make(), got);
                expectSame(got, kit, std::string(m.what) + (holes ? " holes" : "") + " workers " +
                                         std::to_string(workers));
            }
        }
    }
}

// Each engine must refuse a single-channel layer, and must do so before it writes anything.
TEST_F(PatternEngines, OnlyThreeChannelLayersAreChanged)
{
    FilterClock::setForTest(5);
    const Color16 c(1, 2, 3, 0xFFFF);
    std::unique_ptr<Pinsel::FilterBuff> engines[] = {
        std::make_unique<FilterMazeWithData>(0, 0, 8, 5, 50, c), std::make_unique<FilterNotchWithData>(0, 8, 50, 50),
        std::make_unique<FilterPileupWithData>(0, 8, 0, c), std::make_unique<FilterSpreadWithData>(20, 30)};
    for (auto& e : engines) {
        EXPECT_EQ(e->capabilities(), 4) << e->className();
        EXPECT_FALSE(e->usesMask()) << e->className();
        PlainImage grey(40, 30, 1);
        grey.fillRandom(3, true);
        PlainImage got = grey;
        testkit::BandRun run;
        EXPECT_FALSE(testkit::runBands(*e, got, run)) << e->className();
        // Checked apart from the return value: an engine that wrote some pixels and then refused
        // would pass the line above and fail here.
        EXPECT_TRUE(got == grey) << e->className();
    }
}

} // namespace
} // namespace QV
