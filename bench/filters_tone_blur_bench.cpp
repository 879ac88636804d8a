// The tone, blur and sharpen and other filter engines on a 2048x2048 48-bit
// layer, fully selected, on one thread and on every worker (second Arg),
// each beside the image library's operation of the same kind at the same
// concurrency (cache off), or memcpy of the layer's bytes. Each run starts
// from the same pixels: the undo of the last run is applied between
// iterations, off the clock. The library writes into one output buffer
// made once.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/IdentityBuff.h"
#include "bench/VipsPeer.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/geometry/tone/Histogram.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/engines/artistic/FilterEmboss.h"
#include "filters/engines/blur/BlurEngines.h"
#include "filters/engines/noise/FilterMedian.h"
#include "filters/engines/other/FilterCustum.h"
#include "filters/engines/other/FilterInterlace.h"
#include "filters/engines/other/FilterMaxOfLight.h"
#include "filters/engines/other/FilterScroll.h"
#include "filters/engines/tone/AutoCorrection.h"
#include "filters/engines/tone/FilterNichi.h"
#include "filters/engines/tone/FilterPostalization.h"
#include "filters/framework/FilterBuff.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterMono.h"

namespace {

// Runs each value of Case on two sides: BM_Ours renders a filter from engineOf on a document, and
// BM_Peer has peerOf build the libvips operation on the pixels of a like document. The settings of
// the two switches are paired by hand, so one changed on one side has to change on the other.
// libvips may compute an operation only when its pixels are asked for, so the helper images and
// the lookup table have to outlive the call to peerOf. Both benchmarks take their arguments from
// cases, which lets their rows be matched by number.
constexpr int kSide = 2048;
// The brightness and contrast case's settings, on both sides.
constexpr int32_t kBrightness = 40, kContrast = 60;
// Three 16-bit channels a pixel: 2048 * 2048 * 6 = 25165824 bytes. The peer reports its throughput
// from this, whatever size its own output has.
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

// The value is the first Arg and so the number in a benchmark's name: a case put in the middle
// renumbers those after it. CaseCount has to stay last, as cases loops up to it.
enum Case {
    Gauss2, Gauss5, Gauss10, Gauss25, Gauss50, Gauss100, Unsharp5, Unsharp25, Sharp, Custom, Max1, Max5, Max10,
    Min1, Min5, Min10, Threshold, Posterise, AutoLevels, Grey, ScrollWrap, Interlace, Diffusion, Emboss, Median,
    BrightContrast,
    // The frame alone: copied in, nothing changed, written back through the undo.
    Frame, CaseCount
};

// The engine of a case, as its menu command builds it.
QV::Pinsel::Filter* engineOf(Case c)
{
    // Each call allocates a new engine. AutoLevels gives null here because it needs the document's
    // histogram, which BM_Ours takes itself.
    switch (c) {
    case Gauss2: return new QV::FilterShadingGaussWithData(2.0f);
    case Gauss5: return new QV::FilterShadingGaussWithData(5.0f);
    case Gauss10: return new QV::FilterShadingGaussWithData(10.0f);
    case Gauss25: return new QV::FilterShadingGaussWithData(25.0f);
    case Gauss50: return new QV::FilterShadingGaussWithData(50.0f);
    case Gauss100: return new QV::FilterShadingGaussWithData(100.0f);
    case Unsharp5: return new QV::FilterUnSharpMaskWithData(5.0f);
    case Unsharp25: return new QV::FilterUnSharpMaskWithData(25.0f);
    case Sharp: return QV::makeSharp();
    case Custom: {
        auto* f = new QV::FilterCustumWithData();
        // A five in the centre and minus one at its four neighbours add up to 1, so a flat area
        // keeps its value. peerOf holds the same 25 weights.
        const int32_t k[25] = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 5, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0};
        f->configure(1, 0, k);
        return f;
    }
    case Max1: return new QV::FilterMaxOfLightWithData(1);
    case Max5: return new QV::FilterMaxOfLightWithData(5);
    case Max10: return new QV::FilterMaxOfLightWithData(10);
    case Min1: return new QV::FilterMinOfLightWithData(1);
    case Min5: return new QV::FilterMinOfLightWithData(5);
    case Min10: return new QV::FilterMinOfLightWithData(10);
    case Threshold: {
        auto* f = new QV::FilterNichiWithData();
        f->method = QV::FilterNichi::Threshold;
        return f;
    }
    case Posterise: return new QV::FilterPostalizationWithData(16);
    case Grey: return new QV::Pinsel::FilterMono();
    // The offsets 37 and 23 are repeated in the vips_wrap call of peerOf.
    case ScrollWrap: {
        auto* f = new QV::FilterScrollWithData();
        f->dx = 37;
        f->dy = 23;
        f->background = QV::FilterScroll::Wrap;
        return f;
    }
    case Interlace: return new QV::FilterInterlaceWithData(0, QV::FilterInterlace::Average);
    case Diffusion: {
        auto* f = new QV::FilterNichiWithData();
        f->method = QV::FilterNichi::ErrorDiffusion;
        return f;
    }
    case Emboss: return new QV::FilterEmbossWithData(0);
    case Median: return new QV::FilterMedian(1, 3);
    case BrightContrast: {
        auto* f = new QV::Pinsel::FilterBrightContrast();
        f->brightness = kBrightness;
        f->contrast = kContrast;
        return f;
    }
    case Frame: return new bench::IdentityBuff(32, 1);
    case AutoLevels:
    case CaseCount: break;
    }
    return nullptr;
}

void BM_Ours(benchmark::State& state)
{
    const Case c = Case(state.range(0));
    bench::FilterDocument doc(kSide, false);
    // Made once and reused, so that no run pays for the allocation.
    std::vector<int32_t> bins(QV::kHistogramBins * 8);
    bench::renderEachIteration(state, doc, bench::workersOf(state.range(1)), [&]() -> QV::Pinsel::Filter* {
        if (c != AutoLevels)
            return engineOf(c);
        // Automatic correction's histogram is part of its run.
        int tables = 0, pixels = 0;
        // Counted anew for each engine, from the pixels the document holds at that moment; the
        // correction's filter is then made from these bins.
        QV::histogram(*doc.layer, bins.data(), tables, pixels, false, nullptr, nullptr);
        return QV::AutoCorrection::fromHistogram(bins.data()).makeFilter();
    });
}

// The peer's operation of a case; false when the case has none (memcpy).
bool peerOf(Case c, VipsImage* in, VipsImage** out, std::vector<VipsImage*>& extra, std::vector<uint16_t>& table)
{
    // Convolves with an n by n kernel given row by row: weight w[j * n + i] lands in column i, row
    // j. libvips divides the weighted sum by scale and then adds offset. The matrix goes into
    // extra instead of being released here, since the output may still have to read it.
    auto conv = [&](int n, const int* w, double scale, double offset = 0) {
        VipsImage* m = vips_image_new_matrix(n, n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                *VIPS_MATRIX(m, i, j) = w[j * n + i];
        vips_image_set_double(m, "scale", scale);
        vips_image_set_double(m, "offset", offset);
        extra.push_back(m);
        return vips_conv(in, out, m, "precision", VIPS_PRECISION_INTEGER, nullptr);
    };
    // Wraps the table as an image of 65536 by 1 with one band, which maplut applies to every band
    // of the input. The memory is used in place, not copied, so the table must stay alive and
    // unchanged until the output has been computed.
    auto lut = [&](VipsImage* from) {
        VipsImage* t = vips_image_new_from_memory(table.data(), table.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT);
        extra.push_back(t);
        return vips_maplut(from, out, t, nullptr);
    };
    // The window has side 2r + 1, and the index picks from its sorted samples: 0 is the smallest,
    // n * n - 1 the largest. Radius 5 gives 11 by 11 samples, so the maximum is index 120.
    auto rank = [&](int r, bool max) {
        const int n = 2 * r + 1;
        return vips_rank(in, out, n, n, max ? n * n - 1 : 0, nullptr);
    };
    // libvips returns 0 on success, hence the comparisons. The Gaussian and sharpening cases pass
    // a third of the engine's setting as sigma: 5 becomes about 1.67.
    switch (c) {
    case Gauss2: return vips_gaussblur(in, out, 2.0 / 3.0, nullptr) == 0;
    case Gauss5: return vips_gaussblur(in, out, 5.0 / 3.0, nullptr) == 0;
    case Gauss10: return vips_gaussblur(in, out, 10.0 / 3.0, nullptr) == 0;
    case Gauss25: return vips_gaussblur(in, out, 25.0 / 3.0, nullptr) == 0;
    case Gauss50: return vips_gaussblur(in, out, 50.0 / 3.0, nullptr) == 0;
    case Gauss100: return vips_gaussblur(in, out, 100.0 / 3.0, nullptr) == 0;
    case Unsharp5: return vips_sharpen(in, out, "sigma", 5.0 / 3.0, nullptr) == 0;
    case Unsharp25: return vips_sharpen(in, out, "sigma", 25.0 / 3.0, nullptr) == 0;
    case Sharp: {
        // The weights add up to 21 - 8 = 13, the same as the scale, so a flat area comes out
        // unchanged.
        static const int w[9] = {-1, -1, -1, -1, 21, -1, -1, -1, -1};
        return conv(3, w, 13.0) == 0;
    }
    case Custom: {
        static const int w[25] = {0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 5, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0};
        return conv(5, w, 1.0) == 0;
    }
    case Max1: return rank(1, true) == 0;
    case Max5: return rank(5, true) == 0;
    case Max10: return rank(10, true) == 0;
    case Min1: return rank(1, false) == 0;
    case Min5: return rank(5, false) == 0;
    case Min10: return rank(10, false) == 0;
    case Threshold:
        // The limit is 128 * 257 = 32896: that value still gives 0, and 32897 gives 65535.
        for (int i = 0; i < 65536; ++i)
            table[size_t(i)] = i > 128 * 257 ? 0xFFFF : 0;
        return lut(in) == 0;
    case Posterise:
        // Filled through the engine's own map, with 16 levels and a step of 65536 / 16 = 4096, so
        // both sides share one rule for the levels.
        for (int i = 0; i < 65536; ++i)
            table[size_t(i)] = QV::FilterPostalization::map(uint16_t(i), 16, 65536.0f / 16);
        return lut(in) == 0;
    case AutoLevels: {
        // The counts are not read afterwards. The table below is the identity, so the peer's work
        // is one histogram and one lookup pass, and the pixels keep their values.
        VipsImage* hist = nullptr;
        if (vips_hist_find(in, &hist, nullptr) != 0)
            return false;
        extra.push_back(hist);
        for (int i = 0; i < 65536; ++i)
            table[size_t(i)] = uint16_t(i);
        return lut(in) == 0;
    }
    case Grey: {
        // The copy changes only the header, marking the samples as 16-bit RGB, so that the
        // conversion to grey starts from the right colour space and range.
        VipsImage* rgb = nullptr;
        if (vips_copy(in, &rgb, "interpretation", VIPS_INTERPRETATION_RGB16, nullptr) != 0)
            return false;
        extra.push_back(rgb);
        return vips_colourspace(rgb, out, VIPS_INTERPRETATION_GREY16, nullptr) == 0;
    }
    case ScrollWrap: return vips_wrap(in, out, "x", 37, "y", 23, nullptr) == 0;
    case Emboss: {
        // Direction 0's kernel plus mid grey, clipped to 16 bits as ours.
        static const int w[9] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
        return conv(3, w, 1.0, 32768.0) == 0;
    }
    case Median: return vips_median(in, out, 3, nullptr) == 0;
    case BrightContrast: {
        // The same straight line, (b+256)/256 * ((c+256)/256 * (s - 32768) + 32768),
        // computed per sample and cast back to 16 bits with clipping.
        const double g = (kBrightness + 256) / 256.0, k = (kContrast + 256) / 256.0;
        VipsImage* line = nullptr;
        if (vips_linear1(in, &line, g * k, g * 32768.0 * (1.0 - k), nullptr) != 0)
            return false;
        extra.push_back(line);
        return vips_cast(line, out, VIPS_FORMAT_USHORT, nullptr) == 0;
    }
    case Interlace:
    case Diffusion:
    case Frame:
    case CaseCount: break;
    }
    return false;
}

void BM_Peer(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_tone_blur_bench", 1))
        return;
    const Case c = Case(state.range(0));
    bench::FilterDocument doc(kSide, false);
    std::vector<uint16_t> rgb = bench::rgbOf(doc.layer.get());
    // Allocated before the loop and larger than the input by four samples a pixel, which leaves
    // room for an output with more bytes a pixel than the input.
    std::vector<uint16_t> result(rgb.size() + size_t(kSide) * kSide * 4);
    // One entry for each 16-bit value. It lives here because libvips reads it in place after
    // peerOf has returned.
    std::vector<uint16_t> table(65536);
    bench::vipsPeerEachIteration(state, rgb, result, kSide, [&](VipsImage* in, VipsImage** out,
                                                                std::vector<VipsImage*>& extra) {
        return peerOf(c, in, out, extra, table);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

// Pairs each of the 27 cases with the thread arguments 0 and 6, which makes 54 rows for each
// benchmark. Real time is measured because the main thread's CPU time would leave out work done on
// other threads.
void cases(benchmark::internal::Benchmark* b)
{
    for (int c = 0; c < CaseCount; ++c)
        for (int threads : {0, 6})
            b->Args({c, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_Ours)->Apply(cases);
BENCHMARK(BM_Peer)->Apply(cases);

} // namespace
