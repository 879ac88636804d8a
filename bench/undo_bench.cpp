// Tile undo per 64x64 tile of a 16-bit layer: saving a tile before its
// first change and exchanging it back on apply, beside memcpy of the same
// 8 KB. Saving and exchanging only share blocks, so both should cost less
// than the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/PixBlk16.h"

namespace {

constexpr int kSide = 1024;
constexpr int kTiles = (kSide / 64) * (kSide / 64);
constexpr int64_t kTileBytes = 8192;

std::unique_ptr<QV::FBitmap> layer()
{
    std::unique_ptr<QV::FBitmap> n(QV::FBitmap::createNBit(kSide, kSide, 1, 16, nullptr));
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64) {
            QV::PixBlk16 t;
            std::memcpy(t.writableDataExpanded(), bench::photoTile(x / 64 + y / 64).data(), kTileBytes);
            n->storeBlock(t, QV::Point(x, y), false);
        }
    return n;
}

void report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kTiles);
    state.SetBytesProcessed(state.iterations() * kTiles * kTileBytes);
}

void BM_TileUndoSave(benchmark::State& state)
{
    auto n = layer();
    QV::FBitmap::Undo unit(n.get(), true);
    for (auto _ : state) {
        for (int r = 0; r < kSide / 64; ++r)
            for (int c = 0; c < kSide / 64; ++c)
                unit.willModifyBlock(c, r);
        state.PauseTiming();
        unit.discard();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_TileUndoSave);

void BM_TileUndoApply(benchmark::State& state)
{
    auto n = layer();
    QV::FBitmap::Undo unit(n.get(), true);
    for (int r = 0; r < kSide / 64; ++r)
        for (int c = 0; c < kSide / 64; ++c)
            unit.willModifyBlock(c, r);
    for (auto _ : state)
        unit.apply(false);
    report(state);
}
BENCHMARK(BM_TileUndoApply);

void BM_Memcpy8K(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kTiles) * kTileBytes, 0x5A), to(size_t(kTiles) * kTileBytes);
    for (auto _ : state) {
        for (int i = 0; i < kTiles; ++i)
            std::memcpy(to.data() + size_t(i) * kTileBytes, from.data() + size_t(i) * kTileBytes, kTileBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(BM_Memcpy8K);

} // namespace
