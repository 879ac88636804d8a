// The filter frames on a 4096x4096 48-bit document whose tiles all hold
// pixels, fully selected (Arg 0) or through a soft selection (Arg 1), on one
// thread and on every worker (second Arg), beside the image library's
// operations at the same concurrency (cache off) and memcpy of the layer's
// bytes. Each run starts from the same pixels: the undo of the last run is
// applied between iterations, off the clock.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/IdentityBuff.h"
#include "bench/VipsPeer.h"
#include "bench/VipsResult.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/Pinsel.h"
#include "filters/framework/FilterBuff.h"
#include "filters/framework/FilterMatrix.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

// The identity frame (64 rows a call, kind 2); merged with the mask (kind
// 1), and a frame whose engine writes every sample it is handed (kind 1):
// the write-back's cost when nothing changed and when every block did.
class IdentityMaskBuff : public bench::IdentityBuff {
public:
    IdentityMaskBuff() : IdentityBuff(64, 1) {}
};

class InvertBuff : public IdentityMaskBuff {
public:
    bool rowsIndependent() const override { return true; }
    bool processRows(QV::Pinsel*, const QV::Rect&, int stride, int count, const QV::Point&, uint16_t*, int channels,
                     uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*, const uint8_t*,
                     const uint8_t*) override
    {
        for (int y = 0; y < 64; ++y)
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < count; ++x)
                    destination[c][size_t(y) * stride + x] = uint16_t(~source[c][size_t(y) * stride + x]);
        return true;
    }
};

// A frame whose engine copies each row it is handed, one row a call, and
// reads no plane but the channels: the band cutting and the workers' share
// of it with the least pixel work.
class CopyRowsBuff : public IdentityMaskBuff {
public:
    bool rowsIndependent() const override { return true; }
    bool writesEveryDestination() const override { return true; }
    unsigned planesTouched() const override { return 0; }
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        IdentityMaskBuff::margins(top, bottom, left, right, lines, kind);
        lines = 1;
    }
    bool processRows(QV::Pinsel*, const QV::Rect&, int, int count, const QV::Point&, uint16_t*, int channels,
                     uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*, const uint8_t*,
                     const uint8_t*) override
    {
        for (int c = 0; c < channels; ++c)
            std::memcpy(destination[c], source[c], size_t(count) * sizeof(uint16_t));
        return true;
    }
};

template <class Make>
void runFilter(benchmark::State& state, Make make)
{
    bench::FilterDocument doc(kSide, state.range(0) != 0);
    bench::renderEachIteration(state, doc, bench::workersOf(state.range(1)), make);
}

void BM_Nega(benchmark::State& s) { runFilter(s, [] { return new QV::Pinsel::FilterNega(); }); }
void BM_ToneCurve(benchmark::State& s)
{
    runFilter(s, [] {
        auto* f = new QV::Pinsel::FilterToneCurve();
        int32_t pts[256];
        for (int i = 0; i < 256; ++i)
            pts[i] = (i * i) & 0xFFFF;
        f->setCurve(pts, -1);
        return f;
    });
}
void BM_Matrix3(benchmark::State& s)
{
    runFilter(s, [] {
        static const int16_t k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
        auto* f = new QV::Pinsel::FilterMatrix();
        f->setMatrix(1, 1, 1, 1, 2, k, 1, 0);
        return f;
    });
}
void BM_Matrix5(benchmark::State& s)
{
    runFilter(s, [] {
        int16_t k[25];
        for (int i = 0; i < 25; ++i)
            k[i] = static_cast<int16_t>(1 + (i % 5) * (i / 5));
        auto* f = new QV::Pinsel::FilterMatrix();
        f->setMatrix(2, 2, 2, 2, 2, k, 1, 0);
        return f;
    });
}
void BM_OutFocus2(benchmark::State& s) { runFilter(s, [] { return new QV::Pinsel::FilterOutFocus3(2.0f, 0, 2); }); }
void BM_OutFocus5(benchmark::State& s) { runFilter(s, [] { return new QV::Pinsel::FilterOutFocus3(5.0f, 0, 2); }); }
void BM_Mozaic3(benchmark::State& s) { runFilter(s, [] { return new QV::Pinsel::FilterMozaic3(8, 8); }); }
void BM_IdentityFrame(benchmark::State& s) { runFilter(s, [] { return new bench::IdentityBuff(64, 2); }); }
void BM_IdentityMaskFrame(benchmark::State& s) { runFilter(s, [] { return new IdentityMaskBuff(); }); }
void BM_InvertFrame(benchmark::State& s) { runFilter(s, [] { return new InvertBuff(); }); }
void BM_CopyRowsFrame(benchmark::State& s) { runFilter(s, [] { return new CopyRowsBuff(); }); }

#define FRAME_ARGS ->Args({0, 0})->Args({1, 0})->Args({0, 6})->Args({1, 6})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Nega) FRAME_ARGS;
BENCHMARK(BM_ToneCurve) FRAME_ARGS;
BENCHMARK(BM_Matrix3) FRAME_ARGS;
BENCHMARK(BM_Matrix5) FRAME_ARGS;
BENCHMARK(BM_OutFocus2) FRAME_ARGS;
BENCHMARK(BM_OutFocus5) FRAME_ARGS;
BENCHMARK(BM_Mozaic3) FRAME_ARGS;
BENCHMARK(BM_IdentityFrame) FRAME_ARGS;
BENCHMARK(BM_IdentityMaskFrame) FRAME_ARGS;
BENCHMARK(BM_InvertFrame) FRAME_ARGS;
BENCHMARK(BM_CopyRowsFrame) FRAME_ARGS;

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's operations on the same pixels, 3 x 16-bit.
enum VipsOp { Invert, MapLut, Conv3, Conv5, Gauss2, Gauss5, ShrinkZoom };

void BM_Vips(benchmark::State& state)
{
    if (!bench::startVips(state, "filter_framework_bench", 1))
        return;
    bench::FilterDocument doc(kSide, false);
    std::vector<uint16_t> rgb = bench::rgbOf(doc.layer.get());
    const VipsOp op = VipsOp(state.range(0));
    std::vector<uint16_t> table(65536);
    for (int i = 0; i < 65536; ++i)
        table[size_t(i)] = uint16_t((i >> 8) * (i >> 8));
    bench::vipsOpEachIteration(state, rgb, kSide, [&](VipsImage* in, VipsImage** out, VipsImage*& extra) {
        int rc = 0;
        switch (op) {
        case Invert:
            rc = vips_invert(in, out, nullptr);
            break;
        case MapLut:
            extra = vips_image_new_from_memory(table.data(), table.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT);
            rc = vips_maplut(in, out, extra, nullptr);
            break;
        case Conv3:
        case Conv5: {
            const int n = op == Conv3 ? 3 : 5;
            extra = vips_image_new_matrix(n, n);
            double sum = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const double w = op == Conv3 ? double((i == 1 ? 2 : 1) * (j == 1 ? 2 : 1)) : double(1 + i * j);
                    *VIPS_MATRIX(extra, i, j) = w;
                    sum += w;
                }
            vips_image_set_double(extra, "scale", sum);
            rc = vips_conv(in, out, extra, "precision", VIPS_PRECISION_INTEGER, nullptr);
            break;
        }
        case Gauss2:
        case Gauss5:
            rc = vips_gaussblur(in, out, (op == Gauss2 ? 2.0 : 5.0) / 3.0, nullptr);
            break;
        case ShrinkZoom: {
            VipsImage* small = nullptr;
            rc = vips_shrink(in, &small, 8, 8, nullptr);
            if (rc == 0)
                rc = vips_zoom(small, out, 8, 8, nullptr);
            if (small)
                g_object_unref(small);
            break;
        }
        }
        return rc;
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_Vips)
    ->ArgsProduct({{Invert, MapLut, Conv3, Conv5, Gauss2, Gauss5, ShrinkZoom}, {0, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
