// Emboss and diffusion on a 4096x4096 48-bit document whose tiles all hold
// pixels, fully selected, on one thread and on every worker (Arg), beside
// the image library's 3x3 convolution with the same kernel at the same
// concurrency (cache off) and memcpy of the layer's bytes. Diffusion's rows
// start their draws where the one-thread order has them, so they run on
// every worker. Each run starts from the same pixels: the undo of the last
// run is applied between iterations, off the clock.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tools/Pinsel.h"
#include "filters/engines/artistic/FilterDiffusion.h"
#include "filters/engines/artistic/FilterEmboss.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

void BM_Emboss(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterEmbossWithData(2); }); }
void BM_Diffusion3(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterDiffusionWithData(3); }); }
void BM_Diffusion16(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterDiffusionWithData(16); }); }
void BM_Diffusion40(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new QV::FilterDiffusionWithData(40); }); }

// The plain form of diffusion at radius 16: the row loop pixel by pixel
// through the layer's own value access, into a second layer.
void BM_DiffusionPlain16(benchmark::State& state)
{
    bench::FilterDocument doc(kSide, false), out(kSide, false);
    const int r = 16, n = 2 * r + 1;
    QV::FBitmap* planes[4] = {doc.layer->channel(0), doc.layer->channel(1), doc.layer->channel(2), doc.layer->mask};
    QV::FBitmap* into[4] = {out.layer->channel(0), out.layer->channel(1), out.layer->channel(2), out.layer->mask};
    for (auto _ : state) {
        QV::CrtRand random;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int a = random.next(), b = random.next();
                const int sx = x + a % n - r, sy = y + b % n - r;
                if (sx < 0 || sx >= kSide || sy < 0 || sy >= kSide)
                    continue;
                for (int c = 0; c < 4; ++c)
                    into[c]->setValueAt(QV::Point(x, y), planes[c]->valueAt(QV::Point(sx, sy)), false);
            }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

BENCHMARK(BM_Emboss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffusionPlain16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Diffusion3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Diffusion16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Diffusion40)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: a 3x3 integer convolution of a 16-bit RGB image with an offset,
// written to memory (the emboss kernel of one direction).
void BM_VipsConv3(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_artistic_bench"))
        return;
    std::vector<uint16_t> pixels(size_t(kSide) * kSide * 3, 0x7777);
    VipsImage* mask = vips_image_new_matrixv(3, 3, -1.0, -1.0, 0.0, -1.0, 0.0, 1.0, 0.0, 1.0, 1.0);
    vips_image_set_double(mask, "offset", 32768.0);
    bench::vipsEachIteration(state, pixels, kSide, kSide, 3, [&](VipsImage* in, VipsImage** out) {
        return vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
    });
    g_object_unref(mask);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_VipsConv3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
