// The colour adjustments on a 4096x4096 48-bit layer, with no selection, a
// full selection and a random half of the pixels selected, on one thread and
// on every worker, each beside the
// image library's operation of the same kind at the same concurrency
// (cache off) or, where the library has none, memcpy of the layer's bytes:
// the tone curve and colour balance against a 16-bit lookup table (one per
// band for the balance), brightness and contrast against a linear map
// clipped to 16 bits, every hue turned against a turn of h in LCh. The
// runs are the program's whole render (engine, merge and undo); the undo of
// the last run is applied between iterations, off the clock. Each engine's
// own pass over the layer's blocks (no merge, no undo) is also timed on one
// thread, beside memcpy of the layer's colour bytes; the colour replacement
// also beside the plain per-pixel form of its formulas on the same blocks.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tiles/PixBlkList.h"
#include "filters/engines/color/tests/ColourReplaceReference.h"
#include "filters/framework/point/FilterToneCurve.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/HueBlocks.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

enum Case { Tone, Balance, Contrast, HueAll, Colourise, Replace, CaseCount };

// A curve that lifts the shadows and presses the highlights.
void curveOf(int32_t out[256])
{
    for (int i = 0; i < 256; ++i)
        out[i] = i < 128 ? i * 257 * 3 / 2 : 49344 + (i - 128) * 126;
}

QV::Pinsel::Filter* engineOf(Case c)
{
    switch (c) {
    case Tone: {
        auto* f = new QV::Pinsel::FilterToneCurve();
        int32_t curve[256];
        curveOf(curve);
        f->setCurve(curve, -1);
        return f;
    }
    case Balance: {
        QV::FilterColorBalanceParam r;
        r.range = 1;
        r.cyanRed = 40;
        r.magentaGreen = -25;
        r.yellowBlue = 10;
        return QV::colorBalanceEngine(r);
    }
    case Contrast: {
        QV::FilterContrastParam r;
        r.contrast = 80;
        r.brightness = -30;
        return QV::contrastEngine(r);
    }
    case HueAll: {
        QV::HueShiftParams p;
        p.hue = 60;
        p.saturation = 20;
        return QV::hueShiftEngine(p, QV::FilterHLS::Relative);
    }
    case Colourise: {
        QV::HueShiftParams p;
        p.hue = 30;
        p.saturation = 50;
        return QV::hueShiftEngine(p, QV::FilterHLS::Absolute);
    }
    case Replace: {
        QV::HueReplaceParams p;
        p.sourceHue = 20;
        p.sourceSaturation = 60;
        p.sourceLightness = 50;
        p.targetHue = 200;
        p.targetSaturation = 60;
        p.targetLightness = 50;
        p.tolerance = 80;
        return QV::hueReplaceEngine(p);
    }
    case CaseCount: break;
    }
    return nullptr;
}

enum Selection { NoSelection, FullSelection, RandomHalf };

// A selection plane of the layer's size; every pixel selected, or each
// pixel selected or not by a fixed-seed draw.
QV::FBitmap* selectionOf(Selection kind)
{
    QV::FBitmap* plane = QV::FBitmap::createNBit(kSide, kSide, 1, 16, nullptr);
    QV::CrtRand random(12345);
    for (int y = 0; y < kSide; y += 64)
        for (int x = 0; x < kSide; x += 64) {
            QV::PixBlk16 b;
            uint16_t* out = b.writableDataExpanded();
            for (int i = 0; i < 4096; ++i)
                out[i] = kind == FullSelection || (random.next() & 1) ? 0xFFFF : 0;
            plane->storeBlock(b, QV::Point(x, y), false);
        }
    return plane;
}

void BM_Ours(benchmark::State& state)
{
    const Case c = Case(state.range(0));
    bench::FilterDocument doc(kSide, false);
    if (const Selection kind = Selection(state.range(2)); kind != NoSelection)
        doc.selection.reset(selectionOf(kind));
    bench::renderEachIteration(state, doc, bench::workersOf(state.range(1)), [c] { return engineOf(c); });
}

// The engine's own block pass on one thread: each tile's colour blocks
// taken from the layer, processed under a full mask and coverage, dropped.
void BM_OwnPass(benchmark::State& state)
{
    const Case c = Case(state.range(0));
    bench::FilterDocument doc(kSide, false);
    std::unique_ptr<QV::Pinsel::Filter> filter(engineOf(c));
    auto* engine = dynamic_cast<QV::Pinsel::FilterPixBlk*>(filter.get());
    if (!engine) {
        state.SkipWithError("not a block filter");
        return;
    }
    QV::PixBlkList list;
    for (auto _ : state) {
        for (int y = 0; y < kSide; y += 64)
            for (int x = 0; x < kSide; x += 64) {
                list.empty();
                for (int k = 0; k < 3; ++k) {
                    QV::PixBlk16 b;
                    doc.layer->channel(k)->getBlock(b, QV::Point(x, y));
                    list.add(b);
                }
                QV::PixBlk16 mask(0xFFFF), coverage(0xFFFF);
                engine->processBlock(nullptr, QV::Point(x, y), list, mask, coverage);
                benchmark::DoNotOptimize(list.at(0).data());
            }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

// The peer's operation of a case; false when the library has none.
bool peerOf(Case c, VipsImage* in, VipsImage** out, std::vector<VipsImage*>& extra, std::vector<uint16_t>& table)
{
    auto keep = [&](VipsImage* i) {
        extra.push_back(i);
        return i;
    };
    switch (c) {
    case Tone: {
        int32_t curve[256];
        curveOf(curve);
        QV::Pinsel::FilterToneCurve f;
        f.setCurve(curve, -1);
        table.resize(65536);
        for (int i = 0; i < 65536; ++i)
            table[size_t(i)] = f.map(uint16_t(i));
        VipsImage* t = keep(vips_image_new_from_memory(table.data(), 65536 * 2, 65536, 1, 1, VIPS_FORMAT_USHORT));
        return vips_maplut(in, out, t, nullptr) == 0;
    }
    case Balance: {
        // One table per band, interleaved as the library reads a 3-band table.
        const int32_t amounts[3] = {QV::balanceAmount(40), QV::balanceAmount(-25), QV::balanceAmount(10)};
        table.resize(65536 * 3);
        for (int i = 0; i < 65536; ++i)
            for (int b = 0; b < 3; ++b)
                table[size_t(i) * 3 + size_t(b)] =
                    QV::Pinsel::FilterColorBrance3::balanced(1, amounts[b], uint16_t(i));
        VipsImage* t = keep(vips_image_new_from_memory(table.data(), 65536 * 6, 65536, 1, 3, VIPS_FORMAT_USHORT));
        return vips_maplut(in, out, t, nullptr) == 0;
    }
    case Contrast: {
        VipsImage* lin = nullptr;
        const double a = 1.0 + 80.0 / 256.0, b = 32768.0 * (1.0 - a) - 30.0 * 256.0;
        if (vips_linear1(in, &lin, a, b, nullptr) != 0)
            return false;
        keep(lin);
        return vips_cast(lin, out, VIPS_FORMAT_USHORT, nullptr) == 0;
    }
    case HueAll: {
        VipsImage *rgb = nullptr, *lch = nullptr, *turned = nullptr, *back = nullptr;
        if (vips_copy(in, &rgb, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr) != 0)
            return false;
        keep(rgb);
        if (vips_colourspace(rgb, &lch, VIPS_INTERPRETATION_LCH, nullptr) != 0)
            return false;
        keep(lch);
        const double mul[3] = {1, 1.2, 1}, add[3] = {0, 0, 60};
        if (vips_linear(lch, &turned, mul, add, 3, nullptr) != 0)
            return false;
        keep(turned);
        if (vips_colourspace(turned, &back, VIPS_INTERPRETATION_RGB16, nullptr) != 0)
            return false;
        keep(back);
        return vips_cast(back, out, VIPS_FORMAT_USHORT, nullptr) == 0;
    }
    case Colourise:
    case Replace:
    case CaseCount: break;
    }
    return false;
}

// The plain per-pixel replacement over the same blocks on one thread, each
// block's colour copied out first as the engine's pass copies it.
void BM_ReplacePlain(benchmark::State& state)
{
    namespace ref = QV::replace_ref;
    bench::FilterDocument doc(kSide, false);
    std::unique_ptr<QV::Pinsel::Filter> filter(engineOf(Replace));
    const QV::ReplaceSpec& spec = static_cast<QV::FilterReplace*>(filter.get())->spec;
    ref::Block b;
    auto uniform = [](std::vector<uint16_t>& plane, uint16_t value) { plane.assign(ref::kN, value); };
    for (int c = 0; c < 3; ++c) {
        uniform(b.src[c], *spec.source->values.at(c));
        uniform(b.tgt[c], *spec.target->values.at(c));
        b.p[c].resize(ref::kN);
    }
    uniform(b.srcAlpha, spec.source->values.count() > 3 ? *spec.source->values.at(3) : 0xFFFF);
    uniform(b.tgtAlpha, spec.target->values.count() > 3 ? *spec.target->values.at(3) : 0xFFFF);
    uniform(b.mask, 0xFFFF);
    for (auto _ : state) {
        for (int y = 0; y < kSide; y += 64)
            for (int x = 0; x < kSide; x += 64) {
                for (int c = 0; c < 3; ++c) {
                    QV::PixBlk16 block;
                    doc.layer->channel(c)->getBlock(block, QV::Point(x, y));
                    std::memcpy(b.p[c].data(), block.data(), ref::kN * 2);
                }
                uniform(b.alpha, 0xFFFF);
                ref::replaceRef(b, true, false, spec.tolerance, spec.softness);
                benchmark::DoNotOptimize(b.p[0].data());
            }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_Peer(benchmark::State& state)
{
    if (!bench::startVips(state, "color_adjust_bench", 1))
        return;
    const Case c = Case(state.range(0));
    bench::FilterDocument doc(kSide, false);
    std::vector<uint16_t> rgb = bench::rgbOf(doc.layer.get());
    std::vector<uint16_t> result(rgb.size());
    std::vector<uint16_t> table;
    bench::vipsPeerEachIteration(state, rgb, result, kSide, [&](VipsImage* in, VipsImage** out,
                                                                std::vector<VipsImage*>& extra) {
        return peerOf(c, in, out, extra, table);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }

// Case, all workers (1) or one (0), the selection.
void ours(benchmark::internal::Benchmark* b)
{
    for (int c = 0; c < CaseCount; ++c)
        for (int threads : {0, 1})
            for (int selection : {NoSelection, FullSelection, RandomHalf})
                b->Args({c, threads, selection});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
void peers(benchmark::internal::Benchmark* b)
{
    for (int c = 0; c < CaseCount; ++c)
        for (int threads : {0, 1})
            b->Args({c, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Ours)->Apply(ours);
BENCHMARK(BM_Peer)->Apply(peers);
BENCHMARK(BM_OwnPass)->DenseRange(0, CaseCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplacePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
