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
#include "filters/framework/FilterCommonBuff.h"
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

// The diffusion rows alone at radius 16 on one thread, each through the
// engine's own call (its jump to the row's first draw included), over planes
// laid out as the framework's band buffer, with the radius's rows above and
// below.
void BM_DiffusionRows16(benchmark::State& state)
{
    const int r = 16, rows = kSide + 2 * r;
    const size_t cells = size_t(kSide) * rows;
    std::vector<uint16_t> src[4], dst[4];
    QV::CrtRand fill;
    for (int c = 0; c < 4; ++c) {
        src[c].resize(cells);
        for (auto& v : src[c])
            v = c == 3 ? 0xFFFF : static_cast<uint16_t>(fill.next() * 2);
        dst[c] = src[c];
    }
    QV::FilterDiffusionWithData engine(r);
    QV::Rect area;
    area.set(0, 0, kSide - 1, kSide - 1, false);
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y) {
            const size_t at = size_t(y + r) * kSide;
            uint16_t* s[3] = {src[0].data() + at, src[1].data() + at, src[2].data() + at};
            uint16_t* d[3] = {dst[0].data() + at, dst[1].data() + at, dst[2].data() + at};
            engine.processBuffer(nullptr, area, kSide, kSide, QV::Point(0, y), src[3].data() + at, 3, s,
                                 src[3].data() + at, d, dst[3].data() + at, nullptr);
        }
        benchmark::DoNotOptimize(dst[0].data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

// What the framework costs a band engine with diffusion's margins at radius
// 16 whose rows change nothing: the floor under BM_Diffusion16.
class BandsOnly : public QV::FilterCommonBuff {
public:
    BandsOnly() : FilterCommonBuff(0, 0) {}
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override
    {
        top = bottom = 16;
        left = right = 0;
        linesPerCall = 1;
        mergeKind = 1;
    }
    bool processBuffer(QV::Pinsel*, const QV::Rect&, int, int, const QV::Point&, uint16_t*, int, uint16_t* const*,
                       uint16_t*, uint16_t* const*, uint16_t*, const uint8_t*) override
    {
        return true;
    }
    bool rowsIndependent() const override { return true; }
};
void BM_BandsOnly16(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new BandsOnly(); }); }

// The framework's own cost against memcpy: an engine that copies its input
// channel rows to its output rows, no margins, one row a call, and says it
// touches no other plane. CopyRowsAndMask also copies the mask and leaves
// the planes it touches undeclared (every one): the frame's full cost.
class CopyRowsAndMask : public QV::FilterCommonBuff {
public:
    CopyRowsAndMask() : FilterCommonBuff(0, 0) {}
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override
    {
        top = bottom = left = right = 0;
        linesPerCall = 1;
        mergeKind = 1;
    }
    bool processBuffer(QV::Pinsel*, const QV::Rect&, int, int count, const QV::Point&, uint16_t*, int channels,
                       uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                       uint16_t* destinationMask, const uint8_t*) override
    {
        for (int c = 0; c < channels; ++c)
            std::memcpy(destination[c], source[c], size_t(count) * sizeof(uint16_t));
        if (copiesMask_)
            std::memcpy(destinationMask, sourceMask, size_t(count) * sizeof(uint16_t));
        return true;
    }
    bool rowsIndependent() const override { return true; }
    bool writesEveryDestination() const override { return true; }

protected:
    bool copiesMask_ = true;
};
class CopyRows : public CopyRowsAndMask {
public:
    CopyRows() { copiesMask_ = false; }
    unsigned planesTouched() const override { return 0; }
};
void BM_CopyRows(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new CopyRows(); }); }
void BM_CopyRowsAndMask(benchmark::State& s) { bench::renderOnSquare(s, kSide, [] { return new CopyRowsAndMask(); }); }

BENCHMARK(BM_Emboss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffusionPlain16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DiffusionRows16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BandsOnly16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyRowsAndMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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
