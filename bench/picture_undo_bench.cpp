// Undo and redo of an inversion of a 6000x4000 8-bit photo as the program
// runs them (the engine's compose into the document's ring, the ring's
// undo and redo), with the ring holding 20 inversions as with undo memory
// for 20 steps, beside the inversion itself and a memcpy of the layer's
// tiles, in the same run. Argument: compression on (1, the layer's and the
// undone step's tiles packed, as the idle compressor leaves them) or off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "bench/QuietFrame.h"
#include "bench/QuietHost.h"
#include "document/AppGlobals.h"
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "document/TvkUndoDraw.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/ComposeFilter.h"
#include "filters/framework/point/FilterNega.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSteps = 20;
constexpr int kTiles = ((kWidth + 63) / 64) * ((kHeight + 63) / 64);
constexpr int64_t kTileBytes = int64_t(kTiles) * 3 * 4096;

using bench::QuietFrame;
using bench::QuietHost;

struct PictureDocument {
    QuietHost host;
    QuietFrame frame;
    TvkPinsel engine;
    DocImage image;
    QV::FBitmap* layer = nullptr;

    PictureDocument()
    {
        QV::QVGlobal::install(&host);
        appHooks().engine = &engine;
        appHooks().mainFrame = &frame;
        QV::FBitmapRoot* root = QV::newDocumentTree(kWidth, kHeight, false, 8);
        layer = (*(*root)[0])[0];
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kHeight; y += 64)
                for (int x = 0; x < kWidth; x += 64) {
                    QV::PixBlk16 t;
                    const std::vector<uint16_t> s = bench::photoTile(c + x / 64 + y / 64);
                    uint16_t* out = t.writableDataExpanded();
                    for (int i = 0; i < 4096; ++i)
                        out[i] = uint16_t((s[size_t(i)] >> 8) * 257);
                    layer->channel(c)->storeBlock(t, QV::Point(x, y), false);
                }
        image.BindTree(root);
        image.SelectTarget(0, 0);
        // Undo memory for the 20 steps and the one each benchmark adds.
        appGlobals().setUndoCacheMB(int64_t(kSteps + 2) * kTileBytes >> 20);
        for (int i = 0; i < kSteps; ++i)
            invert();
    }
    ~PictureDocument()
    {
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    void invert()
    {
        QV::Pinsel::ComposeFilter compose(new QV::Pinsel::FilterNega());
        engine.applyCompose(&image, &compose, nullptr);
    }
    // As the idle compressor leaves them: the layer's tiles and those of
    // the step that the ring undoes or redoes next.
    void pack(bool on, bool redo)
    {
        if (!on)
            return;
        QV::FBitmap::packTree(layer);
        const int slot = redo ? image.undo.next : UndoRing::prevSlot(image.undo.next);
        if (auto* r = dynamic_cast<TvkUndoDraw*>(image.undo.slots[slot]))
            r->unit()->finish();
    }
};

PictureDocument& document()
{
    static PictureDocument doc;
    return doc;
}

void label(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * kTileBytes);
    state.SetLabel(state.range(0) ? "compression on" : "compression off");
}

// The step: its undo and the redo record it leaves are dropped off the clock.
void BM_InvertStep(benchmark::State& state)
{
    PictureDocument& doc = document();
    for (auto _ : state) {
        doc.invert();
        state.PauseTiming();
        doc.image.undo.Undo();
        doc.image.undo.dropRedo();
        doc.pack(state.range(0) != 0, false);
        state.ResumeTiming();
    }
    label(state);
}
BENCHMARK(BM_InvertStep)->Arg(0)->Arg(1)->MinTime(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoInvert(benchmark::State& state)
{
    PictureDocument& doc = document();
    for (auto _ : state) {
        state.PauseTiming();
        doc.pack(state.range(0) != 0, false);
        state.ResumeTiming();
        doc.image.undo.Undo();
        state.PauseTiming();
        doc.image.undo.Redo();
        state.ResumeTiming();
    }
    label(state);
}
BENCHMARK(BM_UndoInvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedoInvert(benchmark::State& state)
{
    PictureDocument& doc = document();
    for (auto _ : state) {
        state.PauseTiming();
        doc.image.undo.Undo();
        doc.pack(state.range(0) != 0, true);
        state.ResumeTiming();
        doc.image.undo.Redo();
    }
    label(state);
}
BENCHMARK(BM_RedoInvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layer's 3 x 5,922 tiles copied tile by tile.
void BM_MemcpyLayerTiles(benchmark::State& state)
{
    std::vector<uint8_t> from(static_cast<size_t>(kTileBytes), 0x5A), to(static_cast<size_t>(kTileBytes), 0);
    for (auto _ : state) {
        for (int64_t i = 0; i < kTileBytes; i += 4096)
            std::memcpy(to.data() + i, from.data() + i, 4096);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kTileBytes);
}
BENCHMARK(BM_MemcpyLayerTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
