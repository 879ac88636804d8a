// Composition of a whole 4096x4096 document of 48-bit colour, ten layers
// (normal, multiply, screen, overlay; some with masks and opacity), from
// scratch, in bytes of composite per second beside memcpy of the same bytes;
// "document" counts the layer and mask samples read, the work done per byte.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/PixBlkList.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;
constexpr int kLayers = 10;
constexpr int kMasks = 3;   // layers 1, 4 and 7
constexpr int64_t kDocumentBytes = kLayers * kBytes + kMasks * int64_t(kSide) * kSide * 2;

QV::PixBlk16 tileOf(const std::vector<uint16_t>& s)
{
    QV::PixBlk16 t;
    std::memcpy(t.writableDataExpanded(), s.data(), 8192);
    return t;
}

// Tiles of eight photographic variants; the bitmaps share their blocks, as
// copies and fills would.
void paint(QV::FBitmap* plane, int seed)
{
    static std::vector<QV::PixBlk16> variants;
    if (variants.empty())
        for (int k = 0; k < 8; ++k)
            variants.push_back(tileOf(bench::photoTile(k)));
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64)
            plane->storeBlock(variants[size_t((x / 64 + y / 64 * 3 + seed) % 8)], QV::Point(x, y), false);
}

std::unique_ptr<QV::FBitmap> document()
{
    auto root = std::make_unique<QV::FBitmapGroup>(kSide, kSide, 1);
    const int modes[10] = {1, 1, 2, 4, 9, 1, 2, 9, 4, 1};   // normal, multiply, screen, overlay
    for (int i = 0; i < kLayers; ++i) {
        const bool masked = i % 3 == 1;
        QV::FBitmapRGB* layer = QV::FBitmapRGB::create(kSide, kSide, masked, false, 16);
        for (int c = 0; c < 3; ++c)
            paint(layer->channel(c), i * 3 + c);
        if (masked)
            paint(layer->mask, i + 5);
        layer->setBlendMode(modes[i]);
        // Nothing above the base hides what lies below it.
        if (i > 0 && !masked)
            layer->setOpacity(i % 2 ? 0xA000 : 0xE000);
        root->addChild(layer, false);
    }
    return root;
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> a(static_cast<size_t>(kBytes), 1);
    std::vector<uint8_t> b(static_cast<size_t>(kBytes));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_ComposeDocument(benchmark::State& state)
{
    auto root = document();
    QV::ComposeBypassScope fromScratch;
    for (auto _ : state) {
        for (int y = 0; y < kSide; y += 64)
            for (int x = 0; x < kSide; x += 64) {
                QV::PixBlkList list;
                QV::PixBlk16 cov;
                root->composeTile(list, cov, QV::Point(x, y));
                benchmark::DoNotOptimize(list.at(0).data());
            }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    state.counters["document"] =
        benchmark::Counter(double(state.iterations()) * double(kDocumentBytes), benchmark::Counter::kIsRate,
                           benchmark::Counter::kIs1024);
}
BENCHMARK(BM_ComposeDocument)->Unit(benchmark::kMillisecond);

} // namespace

