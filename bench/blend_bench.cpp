// Blend kernels over whole tiles, in bytes of backdrop per second, beside memcpy.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/BenchTiles.h"
#include "bench/MemcpyPeer.h"
#include "engine/bitmap/BlendKernels.h"

namespace {

// Copies exactly 8,192 bytes, so s must hold at least 4,096 samples; memcpy does not check. The
// block is returned by value, and both benchmarks build all their tiles before their loops, so
// this copy is not timed.
QV::PixBlk16 tileOf(const std::vector<uint16_t>& s)
{
    QV::PixBlk16 t;
    std::memcpy(t.writableDataExpanded(), s.data(), 8192);
    return t;
}

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, 8192); }
BENCHMARK(BM_Memcpy);

// Coverage 0: both coverages full (the blended value everywhere);
// 1: partial coverage blocks (the whole combine per sample).
void BM_Channel(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const QV::PixBlk16 back = tileOf(bench::photoTile(0));
    const QV::PixBlk16 layer = tileOf(bench::photoTile(1));
    const QV::PixBlk16 cb = state.range(1) ? tileOf(bench::photoTile(2)) : QV::PixBlk16(0xFFFF);
    const QV::PixBlk16 cl = state.range(1) ? tileOf(bench::photoTile(3)) : QV::PixBlk16(0xFFFF);
    const QV::PixBlk16 mask = tileOf(bench::photoTile(2));
    for (auto _ : state) {
        // A new copy of the backdrop is made on every pass, because b is the tile blended into and
        // then observed. Reusing it would blend onto the previous result. The copy counts in the
        // measured time.
        QV::PixBlk16 b(back);
        QV::blendChannel(b, layer, mask, mode, cb, cl);
        benchmark::DoNotOptimize(b.data());
    }
    // Counts the 8,192 bytes of backdrop only, though layer, mask and coverage are inputs too.
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
}
// Nine modes times two coverage settings give 18 runs.
BENCHMARK(BM_Channel)->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}});

void BM_Rgb(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const QV::PixBlk16 br = tileOf(bench::photoTile(0)), bg = tileOf(bench::photoTile(4)), bb = tileOf(bench::photoTile(5));
    const QV::PixBlk16 lr = tileOf(bench::photoTile(1)), lg = tileOf(bench::photoTile(6)), lb = tileOf(bench::photoTile(7));
    const QV::PixBlk16 cb = state.range(1) ? tileOf(bench::photoTile(2)) : QV::PixBlk16(0xFFFF);
    const QV::PixBlk16 cl = state.range(1) ? tileOf(bench::photoTile(3)) : QV::PixBlk16(0xFFFF);
    for (auto _ : state) {
        QV::PixBlk16 r(br), g(bg), b(bb);
        QV::blendRGB(r, g, b, lr, lg, lb, QV::PixBlk16(0), mode, cb, cl);
        benchmark::DoNotOptimize(r.data());
    }
    // Three backdrop tiles, 24,576 bytes an iteration, which keeps the rate comparable with the
    // single-channel runs.
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * 8192);
}
BENCHMARK(BM_Rgb)->ArgsProduct({{1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032}, {0, 1}});

} // namespace
