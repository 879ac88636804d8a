// "記録" of the undo book (flatten, thumbnail, header, document stream)
// beside its parts in the same run: the document writer alone on the same
// tree and the flatten alone. Goal: the snapshot at most 1.15 x the sum.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/BenchLayer.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/PixBlk16.h"
#include "ui/books/undo/UndoBookEntry.h"
#include "ui/books/undo/UndoBookSnapshot.h"

namespace {

// A tree of n 48-bit layers, half opaque, built once per size.
QV::FBitmap* treeOf(int w, int h, int layers)
{
    static std::unique_ptr<QV::FBitmap> tree;
    static int key = -1;
    const int k = w * 7 + h * 13 + layers;
    if (!tree || key != k) {
        QV::FStroke::installDocumentPaths();
        tree.reset(QV::newDocumentRootTree(w, h));
        for (int i = 0; i < layers; ++i) {
            QV::FBitmap* l = QV::FBitmapRGB::create(w, h, false, false, 16);
            bench::paintPhotoLayer(l, i * 31);
            if (i % 2)
                l->setOpacity(0x8000);
            (*tree)[0]->addChild(l, false);
        }
        key = k;
    }
    return tree.get();
}

// One output buffer for every benchmark, grown before any is timed: the
// first touch of fresh memory would go to whichever runs first.
QV::BuffArc& sharedOut(QV::FBitmap* root)
{
    static QV::BuffArc out;
    if (out.size == 0) {
        root->writeDocument(out, nullptr, nullptr, -1, 0x10000, 1);
        out.size = 0;
        UndoBookEntry warm;
        warm.writeTo(out, root);
    }
    out.size = 0;
    return out;
}

int64_t sampleBytes(int w, int h, int layers) { return int64_t(w) * h * 3 * 2 * layers; }

void BM_UndoSnapshot(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    QV::FBitmap* root = treeOf(w, h, n);
    QV::BuffArc& out = sharedOut(root);
    std::unique_ptr<QV::FBitmap>(books::makeSnapshotThumbnail(root, "warm"));
    for (auto _ : state) {
        out.size = 0;
        UndoBookEntry entry;
        entry.setPath("TUB0000.TUB");
        entry.setLabel("2026/01/01 00:00");
        std::unique_ptr<QV::FBitmap> thumb(books::makeSnapshotThumbnail(root, entry.label));
        entry.writeTo(out, root);
        benchmark::DoNotOptimize(thumb.get());
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
}

void BM_DocumentWriterAlone(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    QV::FBitmap* root = treeOf(w, h, n);
    QV::BuffArc& out = sharedOut(root);
    for (auto _ : state) {
        out.size = 0;
        root->writeDocument(out, nullptr, nullptr, -1, 0x10000, 1);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
}

void BM_FlattenAlone(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    QV::FBitmap* root = treeOf(w, h, n);
    std::unique_ptr<QV::FBitmap>(books::flattenTree(root));
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> flat(books::flattenTree(root));
        benchmark::DoNotOptimize(flat.get());
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
}

// The thumbnail alone (flatten and the 128 x 128 reduction), to tell the
// parts of a slow snapshot apart.
void BM_ThumbnailAlone(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    QV::FBitmap* root = treeOf(w, h, n);
    std::unique_ptr<QV::FBitmap>(books::makeSnapshotThumbnail(root, "warm"));
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> thumb(books::makeSnapshotThumbnail(root, "x"));
        benchmark::DoNotOptimize(thumb.get());
    }
    state.SetBytesProcessed(state.iterations() * sampleBytes(w, h, n));
}

#define UNDO_SIZES Args({4000, 3000, 10})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_UndoSnapshot)->UNDO_SIZES;
BENCHMARK(BM_DocumentWriterAlone)->UNDO_SIZES;
BENCHMARK(BM_FlattenAlone)->UNDO_SIZES;
BENCHMARK(BM_ThumbnailAlone)->UNDO_SIZES;

} // namespace
