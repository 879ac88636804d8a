// The fractal's final render: iterations per second of the default view at
// 1,024² and 4,096² with 100, 1,000 and 9,999 as maximum, on one thread and
// on every core, beside a plain scalar loop of the same formula and beside
// the render into the layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchWorkers.h"
#include "generators/common/BandRender.h"
#include "generators/fractal/FractalRender.h"

namespace {

// Measures how fast escape-time iterations run, with one parameter set shared by the benchmarks so
// that their rates can be compared. view() keeps the default region and changes only the maximum,
// and totalIterations() scans the image once off the clock to learn what one pass costs. The rates
// rest on that count, not on pixels, so a deeper maximum does not look slower merely for doing
// more work. sizes() fixes the argument order the bodies read: side, maximum, workers.
QV::FractalParams view(int max)
{
    QV::FractalParams p;
    p.maxIterations = max;
    return p;
}

// Iterations the view costs: escaped points their count, the rest the maximum.
double totalIterations(int side, int max)
{
    const QV::FractalParams p = view(max);
    QV::FractalScan scan;
    scan.Begin(p, side, side, 1);
    double total = 0;
    for (int i = 0; i < side * side; ++i) {
        const int n = scan.Iterate();
        // A result of 0 means the point never escaped, yet it cost the full maximum: with max
        // 1,000, results of 0 and 7 add 1,007.
        total += n == 0 ? max : n;
    }
    return total;
}

void BM_FractalEvaluate(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0)), max = static_cast<int>(state.range(1));
    const bench::BenchWorkers workers(state.range(2));
    const QV::FractalRender render(view(max), QV::FractalColours(), side);
    for (auto _ : state) {
        // The second callback drops the finished rows, so the time covers evaluation and banding
        // but no layer storage.
        QV::BandRender::run(
            side, side, [&](int y, int n, uint16_t* r, uint16_t* g, uint16_t* b) { render.rows(y, n, r, g, b); },
            [](int, int, const uint16_t*, const uint16_t*, const uint16_t*) {}, nullptr);
    }
    workers.report(state, "iterations/s", totalIterations(side, max));
}

void BM_FractalRenderLayer(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0)), max = static_cast<int>(state.range(1));
    const bench::BenchWorkers workers(state.range(2));
    for (auto _ : state) {
        auto layer = QV::FractalRender::render(view(max), QV::FractalColours(), side, side, nullptr, nullptr);
        benchmark::DoNotOptimize(layer.get());
    }
    workers.report(state, "iterations/s", totalIterations(side, max));
}

// z <- z^2 + c over the same grid, one thread, nothing else.
void BM_FractalPlainLoop(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0)), max = static_cast<int>(state.range(1));
    const QV::FractalParams p = view(max);
    // One step serves both axes, so pixels are square and yMax is not consulted.
    const double d = (p.xMax - p.xMin) / side;
    std::vector<int> counts(static_cast<size_t>(side) * side);
    for (auto _ : state) {
        double y = p.yMin;
        for (int row = 0; row < side; ++row, y += d) {
            double x = p.xMin;
            for (int col = 0; col < side; ++col, x += d) {
                double zr = 0, zi = 0;
                int n = 0;
                // Counting from 1 leaves 0 free to mean "never escaped". For c = 3 the first step
                // gives z = 3, and 9 > 4 stores 1.
                for (int k = 1; k <= max; ++k) {
                    const double t = zr * zr - zi * zi + x;
                    zi = 2 * zr * zi + y;
                    zr = t;
                    if (zr * zr + zi * zi > 4) {
                        n = k;
                        break;
                    }
                }
                counts[static_cast<size_t>(row) * side + col] = n;
            }
        }
        benchmark::DoNotOptimize(counts.data());
    }
    state.counters["iterations/s"] =
        benchmark::Counter(totalIterations(side, max) * state.iterations(), benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark* b, bool threads)
{
    // Two sides by three maxima make 6 runs, or 12 with both worker settings, where 1 is one
    // thread and 0 every core.
    for (int side : {1024, 4096})
        for (int max : {100, 1000, 9999})
            for (int t : threads ? std::vector<int>{1, 0} : std::vector<int>{1})
                b->Args({side, max, t});
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_FractalPlainLoop)->Apply([](auto* b) { sizes(b, false); });
BENCHMARK(BM_FractalEvaluate)->Apply([](auto* b) { sizes(b, true); });
BENCHMARK(BM_FractalRenderLayer)->Apply([](auto* b) { sizes(b, true); });

} // namespace
