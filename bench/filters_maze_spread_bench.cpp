// The maze, notch, pileup and spread engines on a 4096x4096 48-bit opaque
// document, on one worker and on every worker (Arg), beside memcpy of the
// layer's bytes and the image library's turn of the same image by the
// spread's angle with bilinear interpolation at the same concurrency. Each
// run starts from the same pixels (the undo is applied between iterations,
// off the clock); the maze and the notch draw from a fixed clock.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/patterns/FilterMaze.h"
#include "filters/engines/patterns/FilterNotch.h"
#include "filters/engines/patterns/FilterPileup.h"
#include "filters/engines/patterns/FilterSpread.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

template <class Make>
void runFilter(benchmark::State& state, Make make)
{
    QV::FilterClock::setForTest(1000);
    bench::renderOnSquare(state, kSide, make);
    QV::FilterClock::clearForTest();
}

void BM_Maze(benchmark::State& s)
{
    runFilter(s, [] { return new QV::FilterMazeWithData(0, 0, 8, 10, 50, QV::Color16(0, 0, 0, 0xFFFF)); });
}
void BM_Notch(benchmark::State& s)
{
    const int curved = int(s.range(1));
    runFilter(s, [curved] { return new QV::FilterNotchWithData(curved, 16, 50, 0); });
}
void BM_Pileup(benchmark::State& s)
{
    const int varied = int(s.range(1));
    runFilter(s, [varied] { return new QV::FilterPileupWithData(0, 24, varied, QV::Color16(0, 0, 0, 0xFFFF)); });
}
void BM_Spread(benchmark::State& s)
{
    const int scale = int(s.range(1)), angle = int(s.range(2));
    runFilter(s, [scale, angle] { return new QV::FilterSpreadWithData(scale, angle); });
}

BENCHMARK(BM_Maze)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Notch)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pileup)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Spread)
    ->Args({0, 20, 30})
    ->Args({1, 20, 30})
    ->Args({0, 100, 45})
    ->Args({1, 100, 45})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Memcpy(benchmark::State& s) { bench::memcpyEachIteration(s, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same image turned by 30 degrees, bilinear, same size out.
void BM_VipsSimilarity(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_maze_spread_bench"))
        return;
    bench::FilterDocument doc(kSide, false);
    std::vector<uint16_t> pixels = bench::rgbaOf(doc.layer.get());
    VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
    bench::vipsEachIteration(state, pixels, kSide, kSide, 4, [&](VipsImage* in, VipsImage** out) {
        return vips_similarity(in, out, "angle", 30.0, "interpolate", bilinear, nullptr);
    });
    g_object_unref(bilinear);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_VipsSimilarity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
