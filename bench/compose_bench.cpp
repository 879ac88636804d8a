// Composition of a whole 4096x4096 document of 48-bit colour, ten layers
// (normal, multiply, screen, overlay; some with masks and opacity), from
// scratch, in bytes of composite per second beside memcpy of the same bytes;
// "document" counts the layer and mask samples read, the work done per byte.
//
// Three documents: the benchmark's (tiles shared among eight variants, as
// copies and fills share them), one of distinct tiles in every layer (the
// whole document streams from memory), and one whose base layer has holes
// (partial coverage on both sides of the combine). Each runs on one thread
// in the baseline and the 256-bit vector form, and on all workers; a
// library composite of the same ten layers is the peer (its formulas
// differ: premultiplied floating point, so it compares work, not pixels).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "bench/MemcpyPeer.h"
#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/simd/SimdLevel.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;
constexpr int kLayers = 10;
constexpr int kMasks = 3;   // layers 1, 4 and 7
constexpr int64_t kDocumentBytes = kLayers * kBytes + kMasks * int64_t(kSide) * kSide * 2;
const int kModes[kLayers] = {1, 1, 2, 4, 9, 1, 2, 9, 4, 1};   // normal, multiply, screen, overlay

enum DocumentKind { SharedTiles = 0, DistinctTiles = 1, BaseWithHoles = 2 };

QV::PixBlk16 tileOf(const std::vector<uint16_t>& s)
{
    QV::PixBlk16 t;
    std::memcpy(t.writableDataExpanded(), s.data(), 8192);
    return t;
}

const std::vector<QV::PixBlk16>& variants()
{
    static std::vector<QV::PixBlk16> v;
    if (v.empty())
        for (int k = 0; k < 8; ++k)
            v.push_back(tileOf(bench::photoTile(k)));
    return v;
}

// Shared: the bitmaps share the variants' blocks. Distinct: every tile its
// own block, the variant with a few samples changed.
void paint(QV::FBitmap* plane, int seed, bool distinct)
{
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64) {
            const QV::PixBlk16& v = variants()[size_t((x / 64 + y / 64 * 3 + seed) % 8)];
            if (!distinct) {
                plane->storeBlock(v, QV::Point(x, y), false);
                continue;
            }
            QV::PixBlk16 own = QV::PixBlk16::duplicate(v);
            uint16_t* s = own.writableData();
            s[(x / 64) % 4096] ^= 1;
            s[(y / 64 + 7) % 4096] ^= 2;
            plane->storeBlock(own, QV::Point(x, y), false);
        }
}

// Coverage of the base with holes: fully clear and partly covered tiles
// among opaque ones, and soft edges inside tiles.
void paintHoles(QV::FBitmap* plane)
{
    std::vector<uint16_t> soft(4096);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            soft[size_t(j * 64 + i)] = uint16_t(i < 16 ? 0 : std::min(65535, (i - 16) * 1400 + j * 90));
    const QV::PixBlk16 edge = tileOf(soft);
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64) {
            const int k = (x / 64 * 7 + y / 64 * 5) % 4;
            plane->storeBlock(k == 0 ? QV::PixBlk16(0xFFFF) : k == 1 ? QV::PixBlk16(0) : edge, QV::Point(x, y), false);
        }
}

std::unique_ptr<QV::FBitmap> makeDocument(DocumentKind kind)
{
    auto root = std::make_unique<QV::FBitmapGroup>(kSide, kSide, 1);
    for (int i = 0; i < kLayers; ++i) {
        const bool masked = i % 3 == 1 || (kind == BaseWithHoles && i == 0);
        QV::FBitmapRGB* layer = QV::FBitmapRGB::create(kSide, kSide, masked, false, 16);
        for (int c = 0; c < 3; ++c)
            paint(layer->channel(c), i * 3 + c, kind == DistinctTiles);
        if (masked && i == 0)
            paintHoles(layer->mask);
        else if (masked)
            paint(layer->mask, i + 5, kind == DistinctTiles);
        layer->setBlendMode(kModes[i]);
        // Nothing above the base hides what lies below it.
        if (i > 0 && !masked)
            layer->setOpacity(i % 2 ? 0xA000 : 0xE000);
        root->addChild(layer, false);
    }
    return root;
}

QV::FBitmap* document(DocumentKind kind)
{
    static std::unique_ptr<QV::FBitmap> docs[3];
    if (!docs[kind])
        docs[kind] = makeDocument(kind);
    return docs[kind].get();
}

// The processors this process may run on (the pinned set).
int allowedProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: document kind, vector form (0 baseline, 1 256-bit), workers (0 all).
void BM_ComposeDocument(benchmark::State& state)
{
    const auto kind = static_cast<DocumentKind>(state.range(0));
    const auto form = state.range(1) ? QV::SimdLevel::Avx2 : QV::SimdLevel::Baseline;
    if (form == QV::SimdLevel::Avx2 && !QV::simdAvx2Supported()) {
        state.SkipWithError("no 256-bit vectors on this processor");
        return;
    }
    const int workers = state.range(2) ? int(state.range(2)) : allowedProcessors();
    QV::FBitmap* root = document(kind);
    QV::setSimdLevel(form);
    QV::setWorkerCount(workers);
    QV::Rect all;
    all.set(0, 0, kSide / 64 - 1, kSide / 64 - 1, false);
    const auto keep = [](const QV::Point&, QV::PixBlkList& list, QV::PixBlk16&) {
        benchmark::DoNotOptimize(list.at(0).data());
    };
    const double cpuBefore = processSeconds();
    for (auto _ : state)
        QV::composeTilesOnWorkers(root, all, keep);
    // Processor time of every thread per composite: on a machine shared
    // with other work the workers' wall time says less than this.
    state.counters["cpu_ms"] = (processSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
    QV::resetSimdLevel();
    QV::setWorkerCount(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    state.counters["document"] =
        benchmark::Counter(double(state.iterations()) * double(kDocumentBytes), benchmark::Counter::kIsRate,
                           benchmark::Counter::kIs1024);
    state.counters["workers"] = workers;
}
BENCHMARK(BM_ComposeDocument)
    ->ArgNames({"doc", "avx2", "workers"})
    ->Args({SharedTiles, 0, 1})
    ->Args({SharedTiles, 1, 1})
    ->Args({SharedTiles, 1, 0})
    ->Args({DistinctTiles, 0, 1})
    ->Args({DistinctTiles, 1, 1})
    ->Args({DistinctTiles, 1, 0})
    ->Args({BaseWithHoles, 0, 1})
    ->Args({BaseWithHoles, 1, 1})
    ->Args({BaseWithHoles, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ten layers as 16-bit RGBA with mask times opacity in alpha.
std::vector<uint16_t> rgbaOf(QV::FBitmapRGB* n)
{
    std::vector<uint16_t> out(size_t(kSide) * kSide * 4);
    QV::FBitmap* planes[3] = {n->channel(0), n->channel(1), n->channel(2)};
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64) {
            QV::PixBlk16 c[3], m(0xFFFF);
            for (int k = 0; k < 3; ++k)
                planes[k]->getBlock(c[k], QV::Point(x, y));
            if (n->mask)
                n->mask->getBlock(m, QV::Point(x, y));
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i) {
                    uint16_t* p = &out[(size_t(y + j) * kSide + x + i) * 4];
                    for (int k = 0; k < 3; ++k)
                        p[k] = c[k].hasBlock() ? c[k].data()[j * 64 + i] : c[k].fill;
                    const uint32_t mv = m.hasBlock() ? m.data()[j * 64 + i] : m.fill;
                    p[3] = uint16_t(mv * (uint32_t(n->opacity) + 1) >> 16);
                }
        }
    return out;
}

VipsBlendMode vipsMode(int mode)
{
    switch (mode) {
    case 2: return VIPS_BLEND_MODE_MULTIPLY;
    case 4: return VIPS_BLEND_MODE_SCREEN;
    case 9: return VIPS_BLEND_MODE_OVERLAY;
    default: return VIPS_BLEND_MODE_OVER;
    }
}

// Argument: threads (0 all).
void BM_VipsComposite(benchmark::State& state)
{
    static const bool started = VIPS_INIT("compose_bench") == 0;
    if (!started) {
        state.SkipWithError("the image library does not start");
        return;
    }
    static std::vector<std::vector<uint16_t>> layers;
    if (layers.empty()) {
        QV::FBitmap* root = document(SharedTiles);
        for (int i = 0; i < kLayers; ++i)
            layers.push_back(rgbaOf(static_cast<QV::FBitmapRGB*>((*root)[i])));
    }
    const int threads = state.range(0) ? int(state.range(0)) : allowedProcessors();
    vips_concurrency_set(threads);
    vips_cache_set_max(0);
    static std::vector<uint16_t> target(size_t(kSide) * kSide * 4);
    int modes[kLayers - 1];
    for (int i = 1; i < kLayers; ++i)
        modes[i - 1] = vipsMode(kModes[i]);
    for (auto _ : state) {
        VipsImage* in[kLayers];
        for (int i = 0; i < kLayers; ++i) {
            VipsImage* raw = vips_image_new_from_memory(layers[size_t(i)].data(), layers[size_t(i)].size() * 2, kSide,
                                                        kSide, 4, VIPS_FORMAT_USHORT);
            vips_copy(raw, &in[i], "interpretation", VIPS_INTERPRETATION_RGB16, nullptr);
            g_object_unref(raw);
        }
        VipsImage* out = nullptr;
        VipsImage* cast = nullptr;
        if (vips_composite(in, &out, kLayers, modes, nullptr) != 0 ||
            vips_cast(out, &cast, VIPS_FORMAT_USHORT, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        VipsImage* sink = vips_image_new_from_memory(target.data(), target.size() * 2, kSide, kSide, 4,
                                                     VIPS_FORMAT_USHORT);
        if (vips_image_write(cast, sink) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        benchmark::DoNotOptimize(target.data());
        g_object_unref(sink);
        g_object_unref(cast);
        g_object_unref(out);
        for (VipsImage* im : in)
            g_object_unref(im);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_VipsComposite)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
