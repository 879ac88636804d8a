// The 3D mapping generator's final render: pixels per second of the sphere,
// the cube and the disc at 400² and 4,000² with a 1,024² picture, tiling on
// and off, on one thread and on every core; beside the plain reference
// renderer of the tests (one thread), the render into the layer, and memcpy
// of the output's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/BenchWorkers.h"
#include "bench/MemcpyPeer.h"
#include "filters/framework/ParallelRows.h"
#include "generators/mapping3d/MappingRender.h"
#include "generators/mapping3d/Tool3DMapping.h"
#include "generators/mapping3d/tests/MappingReference.h"

namespace {

// Compares ways of producing the same mapped picture, as pixels per second. This function makes
// the shared source once: its bytes vary with column and row, so pixel 1025 (row 1, column 1)
// starts 1, 1, 224, and the fourth byte is 0 in the first 100 columns of each row and 255
// elsewhere. Each rendering benchmark passes its arguments through setup, which ends with prepare,
// before its timed loop. The static vector outlives every tool that is handed its pointer.
const std::vector<uint8_t>& picture()
{
    static const std::vector<uint8_t> p = [] {
        std::vector<uint8_t> v(1024 * 1024 * 4);
        for (size_t i = 0; i < 1024 * 1024; ++i) {
            v[i * 4] = uint8_t(i), v[i * 4 + 1] = uint8_t(i >> 10), v[i * 4 + 2] = uint8_t(i * 7 >> 5);
            v[i * 4 + 3] = (i & 1023) < 100 ? 0 : 255;
        }
        return v;
    }();
    return p;
}

// Arguments: shape, size, tiling (and the worker count, read apart).
void setup(QV::Tool3DMapping& m, const benchmark::State& state)
{
    const int shape = int(state.range(0)), size = int(state.range(1));
    const bool tile = state.range(2) != 0;
    QV::LightSettings light;
    light.lightVector = QV::Vector3(-1000, 1000, 1000);
    m.setup(shape, size, size, 20, -15, 0, 4, tile ? 1 : 0, QV::Color16(0x8000, 0x4000, 0x2000, 0xFFFF), light, 1024,
            1024, picture().data());
    m.cancelState = -1;
    m.prepare();
}

double pixelsOf(const QV::Tool3DMapping& m) { return double(m.outWidth) * m.outHeight; }

// The render alone: bands of 64 rows into one reused buffer.
void BM_MappingRender(benchmark::State& state)
{
    // The fourth argument is the worker count: 1 for one thread, 0 for every core.
    const bench::BenchWorkers workers(state.range(3));
    QV::Tool3DMapping m;
    setup(m, state);
    // Holds one full band: 4000 x 64 x 4 = 1,024,000 bytes at the larger size, instead of
    // 64,000,000 for the whole output.
    std::vector<uint8_t> band(size_t(m.outWidth) * 64 * 4);
    for (auto _ : state) {
        for (int top = 0; top < m.outHeight; top += 64) {
            // The last band may be shorter: 400 rows make six bands of 64 and one of 16.
            const int rows = std::min(64, m.outHeight - top);
            // The buffer still holds the previous band's pixels, so the rows about to be drawn are
            // cleared first; this is part of the measured time.
            std::fill(band.begin(), band.begin() + ptrdiff_t(m.outWidth) * rows * 4, uint8_t(0));
            QV::ParallelRows::run(rows, 1, [&](int first, int last) {
                QV::MappingWindow w;
                // The pixel pointer counts rows within the band, while the window's top counts
                // them within the output. Both ends of the row range are inclusive: with top 64,
                // first 16 and last 31, the window starts at output row 80 and is 16 rows high.
                w.pixels = band.data() + size_t(first) * m.outWidth * 4;
                w.left = 0, w.top = top + first, w.width = m.outWidth, w.height = last - first + 1;
                m.renderWindow(w);
            });
            benchmark::DoNotOptimize(band.data());
        }
    }
    workers.report(state, "pixels/s", pixelsOf(m));
}

void BM_MappingReference(benchmark::State& state)
{
    QV::Tool3DMapping m;
    setup(m, state);
    for (auto _ : state) {
        // A new vector comes back in each pass, so its allocation and release are timed too,
        // unlike the reused band above.
        std::vector<uint8_t> out = QV::reference::render(m);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels/s"] = benchmark::Counter(pixelsOf(m) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = 1;
}

void BM_MappingLayer(benchmark::State& state)
{
    const bench::BenchWorkers workers(state.range(3));
    QV::Tool3DMapping m;
    setup(m, state);
    for (auto _ : state) {
        // The outcome goes out of scope inside the loop, so releasing the layer counts towards
        // each pass.
        QV::Render3D::Outcome o = QV::MappingRender::renderLayer(m, int(state.range(1)), int(state.range(1)), nullptr, nullptr);
        benchmark::DoNotOptimize(o.layer.get());
    }
    workers.report(state, "pixels/s", pixelsOf(m));
}

void BM_MappingMemcpy(benchmark::State& state)
{
    // The argument is the side of a square at 4 bytes per pixel: 400 gives 640,000 bytes.
    bench::memcpyEachIteration(state, state.range(0) * state.range(0) * 4);
    state.counters["pixels/s"] =
        benchmark::Counter(double(state.range(0)) * state.range(0) * state.iterations(), benchmark::Counter::kIsRate);
}

// Registers 3 shapes x 2 sizes x 2 tilings = 12 runs, or 24 with both worker counts. The order of
// the values must match the range indices read in setup and the benchmarks.
void shapes(benchmark::internal::Benchmark* b, bool withThreads)
{
    for (int shape : {0, 1, 5})
        for (int size : {400, 4000})
            for (int tile : {1, 0}) {
                if (withThreads) {
                    b->Args({shape, size, tile, 1});
                    b->Args({shape, size, tile, 0});
                } else {
                    b->Args({shape, size, tile});
                }
            }
}

} // namespace

// Wall time is used because the rows may run on other threads, whose work the main thread's CPU
// time would miss.
BENCHMARK(BM_MappingRender)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, true); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MappingReference)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, false); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MappingLayer)->Apply([](benchmark::internal::Benchmark* b) { shapes(b, true); })
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MappingMemcpy)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
