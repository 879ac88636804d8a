// The mosaic and block filters on a 4096x4096 48-bit opaque document, fully
// selected, on one thread and on every worker (Arg): mosaic rectangles of
// 16x16 beside the image library's shrink then zoom by 16 at the same
// concurrency; the other mosaic kinds, patchwork, beads and circle on their
// own; tile and twist beside memcpy of the layer's bytes. Every run starts
// from the same pixels (FilterBench applies the last undo off the clock).
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "filters/engines/blocks/FilterBead.h"
#include "filters/engines/blocks/FilterCircle.h"
#include "filters/engines/blocks/FilterMozaics.h"
#include "filters/engines/blocks/FilterPatchwork.h"
#include "filters/engines/blocks/FilterTile.h"
#include "filters/engines/blocks/FilterTwist.h"
#include "filters/engines/blocks/tools/MozPatternMaker.h"
#include "filters/engines/common/FilterClock.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

using QV::FilterMozaics;

void BM_MosaicRectangles16(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return new QV::FilterMozaicWithData(FilterMozaics::Rectangles, 16, 16, 0, 0); });
}
void BM_MosaicTriangles(benchmark::State& s)
{
    const int style = int(s.range(1));
    bench::renderOnSquare(s, kSide, [style] { return new QV::FilterMozaicWithData(FilterMozaics::Triangles, 16, 16, style, 0); });
}
void BM_MosaicHexagons(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return new QV::FilterMozaicWithData(FilterMozaics::Hexagons, 5, 5, 0, 0); });
}
void BM_MosaicPattern(benchmark::State& s)
{
    const bool shaded = s.range(1) != 0;
    auto all = shaded ? QV::mozmaker::gradationPatterns() : QV::mozmaker::polygonPatterns();
    auto pattern = std::make_shared<QV::MozPattern>(all[4]);
    bench::renderOnSquare(s, kSide, [shaded, pattern] {
        return new QV::FilterMozaicWithData(shaded ? FilterMozaics::Gradations : FilterMozaics::Polygons, 5, 32, 0, 0,
                                            pattern);
    });
}
void BM_Patchwork(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return new QV::FilterPatchworkWithData(1, 16, 0, 50, QV::FilterPatchwork::kVariation); });
}
void BM_Beads(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterBeadWithData(16, false, true); }); }
void BM_Circle(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterCircleWithData(16, 2); }); }
void BM_Tile(benchmark::State& s)
{
    QV::FilterClock::setForTest(1);
    bench::renderOnSquare(s, kSide, [] { return new QV::FilterTileWithData(20, 10, 4, QV::FilterTile::Squares, {}, {}); });
    QV::FilterClock::clearForTest();
}
void BM_Twist(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterTwistWithData(0, 20); }); }

BENCHMARK(BM_MosaicRectangles16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MosaicTriangles)->Args({0, 0})->Args({0, 1})->Args({0, 2})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MosaicHexagons)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MosaicPattern)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Patchwork)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Beads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Circle)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tile)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Twist)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer of the rectangles: a 16-bit RGB image shrunk by 16 (box means)
// and zoomed back, written to memory.
void BM_VipsShrinkZoom16(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_blocks_bench"))
        return;
    std::vector<uint16_t> pixels(size_t(kSide) * kSide * 3, 0x7777);
    bench::vipsEachIteration(state, pixels, kSide, kSide, 3, [](VipsImage* in, VipsImage** out) {
        VipsImage* small = nullptr;
        int rc = vips_shrink(in, &small, 16.0, 16.0, nullptr);
        if (rc == 0)
            rc = vips_zoom(small, out, 16, 16, nullptr);
        if (small)
            g_object_unref(small);
        return rc;
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_VipsShrinkZoom16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
