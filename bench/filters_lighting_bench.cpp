// Lighting, line gradation and the kaleidoscope on a 4096x4096 48-bit
// document, fully selected, on one worker and on every worker (Arg),
// beside memcpy of the layer's bytes in the same run. The pixels of every
// worker count equal one worker's (the engines' tests check it).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/FilterBench.h"
#include "filters/dialogs/model/LightingEngineFactory.h"
#include "filters/dialogs/model/LightingStyles.h"
#include "filters/engines/artistic/FilterKaleidoscope.h"
#include "filters/engines/artistic/FilterLineGradation.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 8;   // three channels and the opacity

// A style's block as the dialog derives it for a 4096-pixel-wide work area
// on a 120-pixel thumbnail.
QV::Pinsel::Filter* styled(int style)
{
    QV::FilterLightingParam block = QV::FilterLightingParam::defaults();
    QV::LightingStyles::apply(style, QV::LightPanelScale{244, 120, 169, float(kSide) / 120.0f}, block);
    return QV::LightingEngineFactory::engineFor(&block);
}

void BM_LightingSpot3(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return styled(2); }); }
void BM_LightingParallel3(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return styled(5); }); }
void BM_LightingPoint3(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return styled(8); }); }
BENCHMARK(BM_LightingSpot3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightingParallel3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightingPoint3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Line gradation at size 30: vertical, 45 degrees, squares and spirals.
void BM_LineGradation(benchmark::State& s)
{
    const int type = int(s.range(1));
    bench::renderOnSquare(s, kSide, [type] { return new QV::FilterLineGradationWithData(type, 30); });
}
BENCHMARK(BM_LineGradation)
    ->ArgsProduct({{0, 1}, {0, 2, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The kaleidoscope at 4 divisions without and with reflection.
void BM_Kaleidoscope4(benchmark::State& s)
{
    const int reflection = int(s.range(1));
    bench::renderOnSquare(s, kSide, [reflection] { return new QV::FilterKaleidoscopeWithData(4, 45, reflection); });
}
BENCHMARK(BM_Kaleidoscope4)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
