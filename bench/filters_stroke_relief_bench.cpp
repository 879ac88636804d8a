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

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
