// The gradation's final render at 4,096²: pixels per second of every type
// on one thread and on every core, beside the plain per-pixel reference
// (one thread), memcpy of the layer's bytes, the render into the layer, and
// a 2D pixel library's linear gradient of two stops.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "bench/BenchWorkers.h"
#include "bench/MemcpyPeer.h"
#include "generators/common/BandRender.h"
#include "generators/gradation/GradationRender.h"
#include "generators/gradation/tests/GradationReference.h"

namespace {

// Times gradient rendering on a square image of this side and reports pixels per second
// throughout, so renderers, reference, copy and pixman can be read side by side. stopsOf() is the
// single source of colours: modelOf() turns them into the renderer's model, while the reference
// gets both the stops and the model's parameters. The models are built before the timed loops. The
// bodies read their arguments as type, then workers, the order everyType() registers.
constexpr int kSide = 4096;

std::vector<QV::test::RefStop> stopsOf(int type)
{
    // Type 10 alone gets stops at different positions, 0 and 1000; the others share four colours,
    // all at position 0.
    if (type == 10)
        return {{65535, 0, 0, 0}, {65535, 65535, 0, 1000}};
    return {{65535, 0, 0, 0}, {65535, 65535, 0, 0}, {0, 0, 65535, 0}, {65535, 65535, 65535, 0}};
}

QV::ToolGradation modelOf(int type)
{
    QV::ToolGradation g;
    g.type = type;
    for (const auto& s : stopsOf(type))
        g.stops.push_back(QV::GradationStop{uint16_t(s.r), uint16_t(s.g), uint16_t(s.b), s.pos, 0xFFFF});
    // Type 7 gets 2 and 1, type 9 gets 5 and 10, type 10 gets 0 and 20, and the remaining types
    // 360 and 20. The reference reads the same two values, so a change here reaches both sides.
    g.param1 = type == 7 ? 2 : (type == 9 ? 5 : (type == 10 ? 0 : 360));
    g.param2 = type == 7 ? 1 : (type == 9 ? 10 : 20);
    g.width = g.height = kSide;
    return g;
}

void BM_GradationEvaluate(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const bench::BenchWorkers workers(state.range(1));
    const QV::ToolGradation g = modelOf(type);
    for (auto _ : state) {
        // Rows are computed and then dropped by the empty second callback, which leaves layer
        // storage out of the time.
        QV::BandRender::run(
            kSide, kSide,
            [&](int y, int n, uint16_t* r, uint16_t* gr, uint16_t* b) { QV::GradationRender::rows(g, y, n, r, gr, b); },
            [](int, int, const uint16_t*, const uint16_t*, const uint16_t*) {}, nullptr);
    }
    workers.report(state, "pixels/s", double(kSide) * kSide);
}

void BM_GradationRenderLayer(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const bench::BenchWorkers workers(state.range(1));
    const QV::ToolGradation g = modelOf(type);
    for (auto _ : state) {
        // The layer is created and released within each pass, so both count.
        auto layer = QV::GradationRender::render(g, kSide, kSide, nullptr, nullptr);
        benchmark::DoNotOptimize(layer.get());
    }
    workers.report(state, "pixels/s", double(kSide) * kSide);
}

void BM_GradationPlainReference(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const auto stops = stopsOf(type);
    const QV::ToolGradation g = modelOf(type);
    // One row of 24,576 bytes is reused for the whole image, so the figure shows the cost of the
    // colour formula and not of memory traffic.
    std::vector<uint16_t> row(size_t(kSide) * 3);
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const QV::GradationRgb c =
                    QV::test::referenceColour(type, stops, g.param1, g.param2, kSide, kSide, x, y, x ^ y);
                row[size_t(x) * 3] = c.red;
                row[size_t(x) * 3 + 1] = c.green;
                row[size_t(x) * 3 + 2] = c.blue;
            }
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.counters["pixels/s"] = benchmark::Counter(double(kSide) * kSide * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LayerMemcpy(benchmark::State& state)
{
    // Four bytes a pixel, 67,108,864 in all.
    bench::memcpyEachIteration(state, int64_t(kSide) * kSide * 4);
    state.counters["pixels/s"] = benchmark::Counter(double(kSide) * kSide * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PixmanLinear(benchmark::State& state)
{
    std::vector<uint32_t> bits(size_t(kSide) * kSide);
    // pixman draws into the caller's buffer and does not own it, so bits must outlive the image.
    // The stride is in bytes, 16,384 a row.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, bits.data(), kSide * 4);
    pixman_gradient_stop_t stops[2] = {{pixman_int_to_fixed(0), {0xFFFF, 0, 0, 0xFFFF}},
                                       {pixman_int_to_fixed(1), {0xFFFF, 0xFFFF, 0, 0xFFFF}}};
    // Coordinates are 16.16 fixed point, whose whole part ends at 32,767, so 4095 fits. The
    // gradient runs along x only.
    pixman_point_fixed_t p1 = {0, 0}, p2 = {pixman_int_to_fixed(kSide - 1), 0};
    pixman_image_t* src = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(bits.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    // The counter holds the pixels of all passes, and kIsRate divides it by the elapsed time.
    state.counters["pixels/s"] = benchmark::Counter(double(kSide) * kSide * state.iterations(), benchmark::Counter::kIsRate);
}

void everyType(benchmark::internal::Benchmark* b, bool threads)
{
    // Types 0 to 10 make 11 runs, or 22 with both worker settings.
    for (int type = 0; type <= 10; ++type)
        for (int t : threads ? std::vector<int>{1, 0} : std::vector<int>{1})
            b->Args({type, t});
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_LayerMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GradationPlainReference)->Apply([](auto* b) { everyType(b, false); });
BENCHMARK(BM_GradationEvaluate)->Apply([](auto* b) { everyType(b, true); });
// Only types 10 and 0 are rendered into a layer, each with both worker settings.
BENCHMARK(BM_GradationRenderLayer)->Args({10, 1})->Args({10, 0})->Args({0, 1})->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
