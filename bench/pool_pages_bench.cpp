// Tiles made and dropped again and again, as a preview does, beside a
// memcpy of the same bytes: each round takes 100 8-bit tiles (three 128 KB
// chunks and part of a fourth) and drops them, so that chunks empty and are
// needed again every round. On Windows with the system's page calls the
// host installs (each chunk made or freed there is a system call) and with
// the plain heap.
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk8.h"

#ifdef _WIN32
#include "engine/host/WGlobalEnv.h"
#endif

#include <benchmark/benchmark.h>

#include <vector>

#include "MemcpyPeer.h"

namespace {

constexpr int kTiles = 100;
constexpr int64_t kBytes = int64_t(kTiles) * 4096;

void Memcpy400K(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(Memcpy400K);

void previewRounds(benchmark::State& state, QV::PageAllocator pages)
{
    const QV::PageAllocator old = QV::setPageAllocator(pages);
    QV::drainBlockRings();
    std::vector<QV::PixBlk8> tiles(kTiles, QV::PixBlk8(0));
    for (auto _ : state) {
        for (QV::PixBlk8& t : tiles)
            t.allocData();
        benchmark::DoNotOptimize(tiles.front().data());
        for (QV::PixBlk8& t : tiles)
            t.freeData();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    QV::drainBlockRings();
    QV::setPageAllocator(old);
}

void PreviewTilesHeap(benchmark::State& state) { previewRounds(state, QV::PageAllocator{}); }
BENCHMARK(PreviewTilesHeap);

#ifdef _WIN32
void PreviewTilesSystemPages(benchmark::State& state) { previewRounds(state, QV::WGlobalEnv::systemPages()); }
BENCHMARK(PreviewTilesSystemPages);
#endif

} // namespace
