#pragma once
// The filter benchmarks' set-up: a photographic 48-bit layer whose tiles all
// hold pixels, opaque or with transparent holes, fully selected or through a
// soft selection; one render through ComposeFilter per iteration, its undo
// applied between iterations off the clock, so every run starts from the
// same pixels and reuses the same tiles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/MemcpyPeer.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"

namespace bench {

// Arg 0: one worker; 1: the machine's count; above 1: that many workers.
inline int workersOf(int64_t arg)
{
    return arg > 1 ? static_cast<int>(arg) : arg ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
}

// Keeps the undo record of the last render instead of a document's list.
class KeepUndo : public QV::Pinsel {
public:
    explicit KeepUndo(QV::FBitmap* target) : QV::Pinsel(target, nullptr) {}
    void pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list) override { last.reset(list); }
    std::unique_ptr<QV::FBitmap::UndoAry> last;
};

enum class Opacity { Opaque, Holes };

struct FilterDocument {
    const int side;
    std::unique_ptr<QV::FBitmap> layer;
    std::unique_ptr<QV::FBitmap> selection;   // null: everything selected

    FilterDocument(int sideLength, bool softSelection, Opacity opacity = Opacity::Opaque)
        : side(sideLength), layer(photoLayer(sideLength, sideLength))
    {
        if (softSelection) {
            selection.reset(QV::FBitmap::createNBit(side, side, 1, 16, nullptr));
            storeBlocks(selection.get(), [&](int x, int y) { return softCoverage(x, y, side, side); });
        }
        layer->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        if (opacity == Opacity::Holes)
            storeBlocks(layer->mask,
                        [](int x, int y) -> uint16_t { return (x / 7 + y / 5) % 4 == 0 ? 0 : 0xFFFF; });
    }
    int64_t rgbBytes() const { return int64_t(side) * side * 6; }

private:
    template <class Value>
    void storeBlocks(QV::FBitmap* plane, Value value)
    {
        for (int y = 0; y < side; y += 64)
            for (int x = 0; x < side; x += 64) {
                QV::PixBlk16 b;
                uint16_t* out = b.writableDataExpanded();
                for (int j = 0; j < 64; ++j)
                    for (int i = 0; i < 64; ++i)
                        out[j * 64 + i] = value(x + i, y + j);
                plane->storeBlock(b, QV::Point(x, y), false);
            }
    }
};

// Renders make()'s engine on the document once per iteration with the
// given number of workers.
template <class Make>
void renderEachIteration(benchmark::State& state, FilterDocument& doc, int workers, Make make)
{
    QV::setWorkerCount(workers);
    KeepUndo engine(doc.layer.get());
    for (auto _ : state) {
        QV::Pinsel::ComposeFilter compose(make());
        engine.applyCompose(nullptr, &compose, doc.selection.get());
        state.PauseTiming();
        if (engine.last)
            engine.last->apply(false);
        engine.last.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * doc.rgbBytes());
    QV::setWorkerCount(0);
}

// make()'s engine on an opaque side x side document, on one worker
// (argument 0) or on all of them.
template <class Make>
void renderOnSquare(benchmark::State& state, int side, Make make)
{
    FilterDocument doc(side, false);
    renderEachIteration(state, doc, workersOf(state.range(0)), make);
}

// Registers `name`: renderOnSquare of make()'s engine, on one worker and on
// all of them.
template <class Make>
void registerOnSquare(const char* name, int side, Make make)
{
    benchmark::RegisterBenchmark(name, [side, make](benchmark::State& state) { renderOnSquare(state, side, make); })
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace bench
