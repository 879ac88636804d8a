// Geometry of a 4000x3000 48-bit layer with a soft mask beside an
// image-processing library (16-bit RGBA, one thread, its cache off), in
// the same run:
// - a turn by 30 degrees, bilinear and nearest, beside its similarity
//   transform with the same interpolators;
// - a trapezoid, bilinear, beside its map through an index image holding
//   the same inverse map (built once, outside the timing);
// - scaled copies at 50, 200, 13 and 1 percent beside its resize with the
//   linear kernel;
// - left-right and top-bottom flips in place and a quarter turn beside
//   memcpy of the layer's bytes and the library's flip and turn;
// - the 128x128 thumbnail of a 12-megapixel document, alone.
// Every operation of ours makes a new node and deletes it, as the library
// makes and frees its output.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/MemcpyPeer.h"
#include "bench/VipsResult.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/QuadTransform.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/geometry/transform/ReducedCopies.h"
#include "engine/geometry/transform/ScaledCopy.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int64_t kLayerBytes = int64_t(kWidth) * kHeight * 8;   // colour and mask
constexpr float kTrapezoidInset = 800;

QV::FBitmap* theLayer()
{
    static std::unique_ptr<QV::FBitmap> layer = bench::photoLayer(kWidth, kHeight);
    return layer.get();
}

const std::vector<uint16_t>& theRgba()
{
    static const std::vector<uint16_t> bytes = bench::rgbaOf(theLayer());
    return bytes;
}

bool vipsReady(benchmark::State& state)
{
    static const bool started = VIPS_INIT("transform_bench") == 0;
    if (!started) {
        state.SkipWithError("the image library does not start");
        return false;
    }
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
}

// The library's image of the layer (not copied: it reads the bytes).
VipsImage* vipsLayer()
{
    const std::vector<uint16_t>& rgba = theRgba();
    return vips_image_new_from_memory(rgba.data(), rgba.size() * 2, kWidth, kHeight, 4, VIPS_FORMAT_USHORT);
}

// Runs one library operation per iteration, writing its output to memory.
template <class Op>
void runVips(benchmark::State& state, Op op)
{
    if (!vipsReady(state))
        return;
    VipsImage* in = vipsLayer();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (op(in, &out) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        bench::writeVipsResult(out);
    }
    g_object_unref(in);
    state.SetBytesProcessed(int64_t(state.iterations()) * kLayerBytes);
}

template <class Op>
void runOurs(benchmark::State& state, Op op)
{
    QV::FBitmap* layer = theLayer();
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> out(op(layer));
        if (!out) {
            state.SkipWithError("no copy");
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLayerBytes);
}

// ------------------------------------------------------------- rotation

const float kSin30 = std::sin(30.0f * 0.017453292f), kCos30 = std::cos(30.0f * 0.017453292f);

// Argument: 1 nearest, 0 bilinear.
void BM_RotatedCopy(benchmark::State& state)
{
    const bool nearest = state.range(0) != 0;
    runOurs(state, [&](QV::FBitmap* n) { return QV::rotatedCopy(n, kSin30, kCos30, true, nearest, nullptr); });
}
BENCHMARK(BM_RotatedCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsSimilarity(benchmark::State& state)
{
    if (!vipsReady(state))
        return;
    VipsInterpolate* interpolate = vips_interpolate_new(state.range(0) ? "nearest" : "bilinear");
    runVips(state, [&](VipsImage* in, VipsImage** out) {
        return vips_similarity(in, out, "angle", 30.0, "interpolate", interpolate, nullptr);
    });
    g_object_unref(interpolate);
}
BENCHMARK(BM_VipsSimilarity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------ trapezoid

// Top edge inset on both sides, bottom edge the full width.
void trapezoid(QV::TmpPoint<float> quad[4])
{
    quad[0] = QV::TmpPoint<float>(kTrapezoidInset, 0);
    quad[1] = QV::TmpPoint<float>(kWidth - kTrapezoidInset, 0);
    quad[2] = QV::TmpPoint<float>(kWidth, kHeight);
    quad[3] = QV::TmpPoint<float>(0, kHeight);
}

void BM_QuadCopyTrapezoid(benchmark::State& state)
{
    QV::TmpPoint<float> quad[4];
    trapezoid(quad);
    runOurs(state, [&](QV::FBitmap* n) { return QV::quadCopy(n, quad, true, false, nullptr); });
}
BENCHMARK(BM_QuadCopyTrapezoid)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same inverse map as source coordinates per destination pixel: row y
// spans the trapezoid's edges at v = y / H, u runs linearly across it.
void BM_VipsMapimTrapezoid(benchmark::State& state)
{
    if (!vipsReady(state))
        return;
    std::vector<float> index(size_t(kWidth) * kHeight * 2);
    for (int y = 0; y < kHeight; ++y) {
        const float v = (y + 0.5f) / kHeight;
        const float left = kTrapezoidInset * (1 - v), right = kWidth - kTrapezoidInset * (1 - v);
        for (int x = 0; x < kWidth; ++x) {
            const float u = (x + 0.5f - left) / (right - left);
            float* at = &index[(size_t(y) * kWidth + size_t(x)) * 2];
            at[0] = u * kWidth - 0.5f;
            at[1] = v * kHeight - 0.5f;
        }
    }
    VipsImage* map = vips_image_new_from_memory(index.data(), index.size() * 4, kWidth, kHeight, 2,
                                                VIPS_FORMAT_FLOAT);
    VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
    runVips(state, [&](VipsImage* in, VipsImage** out) {
        return vips_mapim(in, out, map, "interpolate", bilinear, nullptr);
    });
    g_object_unref(bilinear);
    g_object_unref(map);
}
BENCHMARK(BM_VipsMapimTrapezoid)->Unit(benchmark::kMillisecond)->UseRealTime();

// -------------------------------------------------------------- scaling

// Argument: the new size in percent of the old.
void BM_ScaledCopy(benchmark::State& state)
{
    const int percent = int(state.range(0));
    runOurs(state, [&](QV::FBitmap* n) {
        return QV::scaledCopy(n, kWidth * percent / 100, kHeight * percent / 100, true, QV::ScaleAverage, nullptr);
    });
}
BENCHMARK(BM_ScaledCopy)->Arg(50)->Arg(200)->Arg(13)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsResize(benchmark::State& state)
{
    const double scale = double(state.range(0)) / 100;
    runVips(state, [&](VipsImage* in, VipsImage** out) {
        return vips_resize(in, out, scale, "kernel", VIPS_KERNEL_LINEAR, nullptr);
    });
}
BENCHMARK(BM_VipsResize)->Arg(50)->Arg(200)->Arg(13)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------ flips and turns

void BM_MemcpyLayer(benchmark::State& state) { bench::memcpyEachIteration(state, kLayerBytes); }
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// In place, so each run flips the layer back. Argument: 0 left-right,
// 1 top-bottom.
void BM_Flip(benchmark::State& state)
{
    const bool vertical = state.range(0) != 0;
    QV::FBitmap* layer = theLayer();
    for (auto _ : state) {
        QV::flip(layer, vertical, !vertical, true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLayerBytes);
}
BENCHMARK(BM_Flip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsFlip(benchmark::State& state)
{
    const VipsDirection direction = state.range(0) ? VIPS_DIRECTION_VERTICAL : VIPS_DIRECTION_HORIZONTAL;
    runVips(state, [&](VipsImage* in, VipsImage** out) { return vips_flip(in, out, direction, nullptr); });
}
BENCHMARK(BM_VipsFlip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuarterTurn(benchmark::State& state)
{
    runOurs(state, [](QV::FBitmap* n) { return QV::rotated90(n, 1, true); });
}
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsRot90(benchmark::State& state)
{
    runVips(state, [](VipsImage* in, VipsImage** out) { return vips_rot(in, out, VIPS_ANGLE_D90, nullptr); });
}
BENCHMARK(BM_VipsRot90)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------ thumbnail

// A background and the soft-masked layer above it.
void BM_DocumentThumbnail(benchmark::State& state)
{
    std::unique_ptr<QV::FBitmap> document(bench::photoLayer(kWidth, kHeight));
    document->insertChild(0, bench::photoLayer(kWidth, kHeight).release(), false);
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap> t(QV::thumbnail(document.get(), 128, 128));
        if (!t) {
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_DocumentThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
