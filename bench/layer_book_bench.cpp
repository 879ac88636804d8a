// The layer book's merge of the visible layers and flatten on a 4000x3000
// 48-bit document of ten photographic layers with soft masks, each run as
// the program runs it (a new node, its composite, one undo step), beside
// bare mergeFrom calls of the same ten layers into a new white 48-bit node;
// and the selection book's recall of a soft 4000x3000 saved selection
// beside memcpy of its bytes; an adjustment layer of each kind composed
// over the background beside the background composed alone. One worker or all of them on both sides; the
// undo of each run is applied between iterations, off the clock.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/QuietFrame.h"
#include "bench/QuietHost.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/SelectionOps.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "ui/books/layers/AdjustmentLayers.h"
#include "ui/books/layers/LayerOperations.h"
#include "ui/books/selections/SelectionOperations.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kLayers = 10;
constexpr int64_t kRgbBytes = int64_t(kWidth) * kHeight * 6;
constexpr int64_t kCoverageBytes = int64_t(kWidth) * kHeight * 2;

using bench::QuietFrame;
using bench::QuietHost;

// A soft coverage over the whole document, by 64x64 tiles.
void storeCoverage(QV::FBitmap* plane, int shift)
{
    for (int y = 0; y < plane->height; y += 64)
        for (int x = 0; x < plane->width; x += 64) {
            QV::PixBlk16 b;
            uint16_t* out = b.writableDataExpanded();
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    out[j * 64 + i] = bench::softCoverage(x + i + shift, y + j, plane->width, plane->height);
            plane->storeBlock(b, QV::Point(x, y), false);
        }
}

// A document of ten visible layers over a background, its engine and
// hooks; the layers are also kept as copies for the bare merges.
struct LayerDocument {
    QuietHost host;
    QuietFrame frame;
    TvkPinsel engine;
    DocImage image;
    std::vector<std::unique_ptr<QV::FBitmap>> copies;

    LayerDocument()
    {
        QV::QVGlobal::install(&host);
        appHooks().engine = &engine;
        appHooks().mainFrame = &frame;
        QV::FBitmapRoot* root = QV::newDocumentTree(kWidth, kHeight, false, 16);
        QV::FBitmap* data = (*root)[0];
        (*data)[0]->setName("bg");
        for (int k = 1; k < kLayers; ++k) {
            std::unique_ptr<QV::FBitmap> n = bench::photoLayer(kWidth, kHeight);
            storeCoverage(n->mask, k * 97);
            n->setName("layer");
            copies.emplace_back(QV::copyTree(n.get(), -1, -1, -1));
            data->addChild(n.release(), false);
        }
        // The background: opaque photographic colour.
        std::unique_ptr<QV::FBitmap> bg = bench::photoLayer(kWidth, kHeight);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kHeight; y += 64)
                for (int x = 0; x < kWidth; x += 64) {
                    QV::PixBlk16 b;
                    bg->channel(c)->getBlock(b, QV::Point(x, y));
                    (*data)[0]->channel(c)->storeBlock(b, QV::Point(x, y), false);
                }
        copies.insert(copies.begin(), std::unique_ptr<QV::FBitmap>(QV::copyTree((*data)[0], -1, -1, -1)));
        image.SetDepth(2);
        image.BindTree(root);
        image.SelectTarget(0, 0);
    }
    ~LayerDocument()
    {
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    // As the view undoes: the engine's target follows the index.
    void undo()
    {
        image.undo.Undo();
        image.SelectTarget(-1, -1);
    }
    tv::books::layers::LayerTarget target()
    {
        tv::books::layers::LayerTarget t;
        t.image = &image;
        t.engine = &engine;
        t.group = image.layerGroup();
        t.selected = 0;
        return t;
    }
};

LayerDocument& documentOnce()
{
    static LayerDocument doc;
    return doc;
}

// Argument 0: the operation (0 merge visible, 1 flatten); 1: all workers.
void BM_LayerBook(benchmark::State& state)
{
    LayerDocument& doc = documentOnce();
    QV::setWorkerCount(bench::workersOf(state.range(1)));
    const auto op = state.range(0) == 0 ? tv::books::layers::MergeVisibleLayers : tv::books::layers::FlattenImage;
    for (auto _ : state) {
        tv::books::layers::LayerTarget t = doc.target();
        if (op(t) != tv::books::layers::kDone) {
            state.SkipWithError("the operation did not run");
            break;
        }
        state.PauseTiming();
        doc.undo();
        state.ResumeTiming();
    }
    if (doc.image.layerGroup()->count() != kLayers)
        state.SkipWithError("the undo did not give the layers back");
    state.SetBytesProcessed(int64_t(state.iterations()) * kRgbBytes * kLayers);
    QV::setWorkerCount(0);
}

// The same layers merged one by one into a new white 48-bit node.
void BM_BareMergeFrom(benchmark::State& state)
{
    LayerDocument& doc = documentOnce();
    QV::setWorkerCount(bench::workersOf(state.range(0)));
    const QV::Array<QV::FBitmap*> none;
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> out(QV::FBitmapRGB::create(kWidth, kHeight, false, false, 16));
        out->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        for (const auto& layer : doc.copies)
            out->mergeFrom(1, layer.get(), none, true, false, false, nullptr);
        benchmark::DoNotOptimize(out.get());
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRgbBytes * kLayers);
    QV::setWorkerCount(0);
}

// Recalling a saved soft selection of the document's size.
void BM_RecallSelection(benchmark::State& state)
{
    LayerDocument& doc = documentOnce();
    QV::setWorkerCount(bench::workersOf(state.range(0)));
    if (doc.image.selectGroup->count() == 0) {
        QV::FBitmap* entry = QV::newCoverageMask(kWidth, kHeight);
        storeCoverage(entry, 0);
        entry->setName("saved");
        doc.image.selectGroup->addChild(entry, false);
        doc.image.selectIndex = 0;
    }
    for (auto _ : state) {
        if (tv::books::selections::RecallSelection(&doc.image, &doc.engine) != tv::books::selections::kDone) {
            state.SkipWithError("the recall did not run");
            break;
        }
        state.PauseTiming();
        doc.undo();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kCoverageBytes);
    QV::setWorkerCount(0);
}

// Argument 0: the adjustment kind, -1 for none; 1: all workers.
void BM_AdjustmentComposite(benchmark::State& state)
{
    LayerDocument& doc = documentOnce();
    QV::installFilterLayers();
    QV::setWorkerCount(bench::workersOf(state.range(1)));
    std::unique_ptr<QV::FBitmap> group(QV::newFBitmapGroup(kWidth, kHeight));
    group->addChild(QV::copyTree(doc.copies[0].get(), -1, -1, -1), false);
    if (state.range(0) >= 0) {
        QV::FBitmap* adjustment = tv::books::layers::NewAdjustmentLayerNode(
            tv::books::layers::AdjustmentKind(state.range(0)), kWidth, kHeight, 2);
        if (!adjustment) {
            state.SkipWithError("no adjustment layer");
            return;
        }
        group->addChild(adjustment, false);
    }
    const QV::Array<QV::FBitmap*> none;
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> out(QV::FBitmapRGB::create(kWidth, kHeight, false, false, 16));
        out->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        out->mergeFrom(1, group.get(), none, true, false, false, nullptr);
        benchmark::DoNotOptimize(out.get());
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRgbBytes);
    QV::setWorkerCount(0);
}

void BM_MemcpyDocument(benchmark::State& state) { bench::memcpyEachIteration(state, kRgbBytes); }
void BM_MemcpySelection(benchmark::State& state) { bench::memcpyEachIteration(state, kCoverageBytes); }

BENCHMARK(BM_MemcpyDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerBook)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareMergeFrom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustmentComposite)
    ->ArgsProduct({{-1, 0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MemcpySelection)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecallSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
