// The stroke and relief filters on a 4096x4096 48-bit document whose tiles
// all hold pixels, fully selected, on one worker and on every worker (Arg),
// beside memcpy of the layer's bytes in the same run. Each run starts from
// the same pixels: the undo of the last run is applied between
// iterations, off the clock.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/artistic/FilterByLine.h"
#include "filters/engines/artistic/FilterOilpicture.h"
#include "filters/engines/artistic/FilterLightAndShadow.h"
#include "filters/engines/artistic/FilterScratch.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWind.h"
#include "filters/engines/artistic/FilterWrinkles.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 8;   // three channels and the opacity

// At the dialogs' defaults, the oil painting also at its largest touch;
// wind, light and shadow and thorn at their defaults, wrinkles at level 9
// with correction, thorn also at size 8 outward.
[[maybe_unused]] const bool registered = [] {
    bench::registerOnSquare("BM_Oilpicture5", kSide, [] { return new QV::FilterOilpictureWithData(5); });
    bench::registerOnSquare("BM_Oilpicture10", kSide, [] { return new QV::FilterOilpictureWithData(10); });
    bench::registerOnSquare("BM_Scratch7", kSide, [] { return new QV::FilterScratchWithData(7); });
    bench::registerOnSquare("BM_ByLine30", kSide, [] { return new QV::FilterByLineWithData(30, 16, 0); });
    bench::registerOnSquare("BM_Bumpy4", kSide, [] { return new QV::FilterBumpyWithData(4, 1); });
    bench::registerOnSquare("BM_Wind20", kSide, [] { return new QV::FilterWindWithData(2, 20); });
    bench::registerOnSquare("BM_LightAndShadow5", kSide, [] { return new QV::FilterLightAndShadowWithData(5, 0, 50); });
    bench::registerOnSquare("BM_Wrinkles9", kSide, [] { return new QV::FilterWrinklesWithData(9, 30, true, 1); });
    bench::registerOnSquare("BM_Thorn8", kSide, [] { return new QV::FilterThornWithData(8, 2, 15); });
    bench::registerOnSquare("BM_Thorn8Outward", kSide, [] { return new QV::FilterThornWithData(8, 0, 15); });
    return true;
}();

// The oil painting's own work on planes already filled (the frame's fill and
// write-back left out), at the dialog's default and largest touch, one
// worker (Arg 0) and every worker: a photographic-like picture, opaque.
void BM_OilpictureEngine(benchmark::State& state)
{
    const int touch = int(state.range(1));
    QV::setWorkerCount(bench::workersOf(state.range(0)));
    const size_t n = size_t(kSide) * kSide;
    std::vector<uint16_t> planes(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t x = uint32_t(i % kSide), y = uint32_t(i / kSide);
        for (int c = 0; c < 3; ++c)
            planes[size_t(c) * n + i] = uint16_t((x * (97 + c * 13) + y * (61 + c * 7) + ((x * y) >> 5)) * 37);
        planes[3 * n + i] = 0xFFFF;
    }
    std::memcpy(planes.data() + 4 * n, planes.data(), 4 * n * sizeof(uint16_t));
    uint16_t* source[3] = {planes.data(), planes.data() + n, planes.data() + 2 * n};
    uint16_t* destination[3] = {planes.data() + 4 * n, planes.data() + 5 * n, planes.data() + 6 * n};
    QV::Rect rect;
    rect.set(0, 0, kSide - 1, kSide - 1, false);
    for (auto _ : state) {
        QV::FilterOilpictureWithData engine(touch);
        engine.processBuffer(nullptr, rect, kSide, kSide, QV::Point(0, 0), nullptr, 3, source, planes.data() + 3 * n,
                             destination, planes.data() + 7 * n, nullptr);
        benchmark::DoNotOptimize(planes.data());
    }
    QV::setWorkerCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_OilpictureEngine)->ArgsProduct({{0, 1}, {5, 10}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
