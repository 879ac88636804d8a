// Merging a 4096x4096 layer of 48-bit colour with a soft mask into a
// 48-bit layer with a mask target, under tile undo, in bytes of layer per
// second; beside memcpy of the same bytes and an over composite of the same
// pixels (16-bit RGBA, one thread) by an image-processing library. Also a
// stroke of 1,000 stamps with a 64x64 soft brush.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/BenchTiles.h"
#include "bench/MemcpyPeer.h"
#include "bench/VipsResult.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/PixBlk16.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

QV::PixBlk16 tileOf(const std::vector<uint16_t>& s)
{
    QV::PixBlk16 t;
    std::memcpy(t.writableDataExpanded(), s.data(), 8192);
    return t;
}

// A soft round coverage tile: full inside, falling to 0 at the rim.
QV::PixBlk16 softTile(int shift)
{
    std::vector<uint16_t> s(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = 2 * x - 63 + shift, dy = 2 * y - 63;
            const int d = dx * dx + dy * dy, r = 64 * 64;
            s[size_t(y * 64 + x)] = d < r / 4 ? 0xFFFF : d < r ? uint16_t(int64_t(r - d) * 0xFFFF / (r * 3 / 4)) : 0;
        }
    return tileOf(s);
}

// Tiles of photographic variants, shared between the bitmaps as copies
// would share them.
void paint(QV::FBitmap* plane, int seed, bool soft)
{
    std::vector<QV::PixBlk16> variants;
    for (int k = 0; k < 8; ++k)
        variants.push_back(soft ? softTile(k * 5) : tileOf(bench::photoTile(k)));
    for (int y = 0; y < plane->height; y += 64)
        for (int x = 0; x < plane->width; x += 64)
            plane->storeBlock(variants[size_t((x / 64 + y / 64 * 3 + seed) % 8)], QV::Point(x, y), false);
}

std::unique_ptr<QV::FBitmap> layer(int seed, int side)
{
    std::unique_ptr<QV::FBitmap> n(QV::FBitmapRGB::create(side, side, true, false, 16));
    for (int c = 0; c < 3; ++c)
        paint(n->channel(c), seed + c, false);
    paint(n->mask, seed, true);
    return n;
}

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: the blend mode (1 normal, 2 multiply).
void BM_MergeFrom(benchmark::State& state)
{
    auto target = layer(0, kSide);
    auto source = layer(3, kSide);
    const QV::Array<QV::FBitmap*> none;
    for (auto _ : state) {
        auto* undo = new QV::FBitmap::Undo(target.get(), true);
        target->undoRecorder = undo;
        target->mergeFrom(int(state.range(0)), source.get(), none, true, false, false, nullptr);
        state.PauseTiming();
        target->undoRecorder = nullptr;
        undo->apply(false);   // back to the first pixels
        delete undo;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_MergeFrom)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsCompositeOver(benchmark::State& state)
{
    static const bool started = VIPS_INIT("merge_bench") == 0;
    if (!started) {
        state.SkipWithError("the image library does not start");
        return;
    }
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    auto target = layer(0, kSide);
    auto source = layer(3, kSide);
    std::vector<uint16_t> below = bench::rgbaOf(target.get()), above = bench::rgbaOf(source.get());
    const size_t bytes = below.size() * 2;
    for (auto _ : state) {
        VipsImage* a = vips_image_new_from_memory(below.data(), bytes, kSide, kSide, 4, VIPS_FORMAT_USHORT);
        VipsImage* b = vips_image_new_from_memory(above.data(), bytes, kSide, kSide, 4, VIPS_FORMAT_USHORT);
        VipsImage *a16 = nullptr, *b16 = nullptr, *out = nullptr;
        vips_copy(a, &a16, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr);
        vips_copy(b, &b16, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr);
        if (vips_composite2(a16, b16, &out, VIPS_BLEND_MODE_OVER, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        bench::writeVipsResult(out);
        g_object_unref(a16);
        g_object_unref(b16);
        g_object_unref(a);
        g_object_unref(b);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_VipsCompositeOver)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 dabs of a 64x64 soft brush along a diagonal wave, each stamping the
// layer onto itself displaced, under tile undo; items are dabs.
void BM_StampStroke(benchmark::State& state)
{
    auto target = layer(0, 1024);
    std::unique_ptr<QV::FBitmap> brush(QV::FBitmap::createNBit(64, 64, 1, 16, nullptr));
    brush->storeBlock(softTile(0), QV::Point(0, 0), false);
    const QV::Array<QV::FBitmap*> none;
    for (auto _ : state) {
        auto* undo = new QV::FBitmap::Undo(target.get(), true);
        target->undoRecorder = undo;
        for (int i = 0; i < 1000; ++i) {
            const QV::Point at(100 + i * 3 / 4, 100 + (i * 7) % 300 + i / 2);
            brush->setOffset(at);
            target->stampFrom(QV::Point(at.x - 23, at.y - 11), none, brush.get(), nullptr, false, true, false);
        }
        state.PauseTiming();
        target->undoRecorder = nullptr;
        undo->apply(false);
        delete undo;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_StampStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
