// The photo, edge and noise filters on a 4096x4096 48-bit document whose
// tiles all hold pixels, fully selected (first Arg 0) or through a soft
// selection (1), on one thread and on every worker (second Arg), each
// engine from its menu record through ComposeFilter; beside the image
// library's nearest operations at the same concurrency (cache off) and
// memcpy of the layer's bytes, in the same run. The undo of the last run is
// applied between iterations, off the clock, so every run starts from the
// same pixels.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "bench/VipsResult.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

using bench::Opacity;

template <class Make>
void runFilter(benchmark::State& state, Make make, Opacity opacity = Opacity::Opaque)
{
    bench::FilterDocument doc(kSide, state.range(0) != 0, opacity);
    bench::renderEachIteration(state, doc, bench::workersOf(state.range(1)), make);
}

template <class Record>
QV::Pinsel::Filter* photo(const Record& r)
{
    return QV::PhotoEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* noise(const Record& r)
{
    return QV::NoiseEngineFactory::engineFor(&r);
}
// A record at its defaults but for one field.
template <class Record, class Field>
Record with(Field Record::*field, std::type_identity_t<Field> value)
{
    Record r;
    r.*field = value;
    return r;
}

void BM_NoiseRemoval(benchmark::State& s) { runFilter(s, [] { return QV::NoiseEngineFactory::medianEngine(); }); }
void BM_NoiseRemovalHoles(benchmark::State& s)
{
    runFilter(s, [] { return QV::NoiseEngineFactory::medianEngine(); }, Opacity::Holes);
}
void BM_AddNoiseMono(benchmark::State& s) { runFilter(s, [] { return noise(QV::FilterNoiseParam{}); }); }
void BM_AddNoiseColour(benchmark::State& s)
{
    runFilter(s, [] { return noise(with(&QV::FilterNoiseParam::colour, 1)); });
}
void BM_OutlineSobel(benchmark::State& s)
{
    runFilter(s, [] { return noise(with(&QV::FilterOutlineSamplingParam::method, 2)); });
}
void BM_Solarization(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterSolarizationParam{}); }); }
void BM_Soft5(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterSoftParam{}); }); }
void BM_Soft10(benchmark::State& s) { runFilter(s, [] { return photo(with(&QV::FilterSoftParam::radius, 10)); }); }
void BM_CameraShake(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterBlurParam{}); }); }
void BM_Mirage4(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterMirrageParam{}); }); }
void BM_MotionBlur13(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterMotionBlurParam{}); }); }
void BM_MotionBlur100(benchmark::State& s)
{
    runFilter(s, [] { return photo(with(&QV::FilterMotionBlurParam::strength, 100)); });
}
void BM_OutlineEmphasis(benchmark::State& s) { runFilter(s, [] { return noise(QV::FilterOutlineEmphasisParam{}); }); }
void BM_Scratchnoise(benchmark::State& s) { runFilter(s, [] { return noise(QV::FilterScratchnoiseParam{}); }); }
void BM_Zoom(benchmark::State& s)
{
    const int precision = int(s.range(2));
    runFilter(s, [precision] { return photo(with(&QV::FilterDashParam::precision, precision)); });
}
void BM_Backlight(benchmark::State& s) { runFilter(s, [] { return photo(QV::FilterLensFlareParam{}); }); }
void BM_CrossLight(benchmark::State& s)
{
    // A band that lights the photo's bright pixels (a few in a hundred).
    runFilter(s, [] { return photo(with(&QV::FilterCrossLightParam::thresholdA, 75)); });
}

#define FRAME_ARGS ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime()
#define WORKER_ARGS ->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_NoiseRemoval) FRAME_ARGS;
BENCHMARK(BM_NoiseRemovalHoles) FRAME_ARGS;
BENCHMARK(BM_AddNoiseMono) FRAME_ARGS;
BENCHMARK(BM_AddNoiseColour) FRAME_ARGS;
BENCHMARK(BM_OutlineSobel) FRAME_ARGS;
BENCHMARK(BM_Solarization) FRAME_ARGS;
BENCHMARK(BM_Soft5) FRAME_ARGS;
BENCHMARK(BM_Soft10) FRAME_ARGS;
BENCHMARK(BM_CameraShake) FRAME_ARGS;
BENCHMARK(BM_Mirage4) FRAME_ARGS;
BENCHMARK(BM_MotionBlur13) FRAME_ARGS;
BENCHMARK(BM_MotionBlur100) FRAME_ARGS;
BENCHMARK(BM_OutlineEmphasis) FRAME_ARGS;
BENCHMARK(BM_Scratchnoise) FRAME_ARGS;
BENCHMARK(BM_Zoom)->ArgsProduct({{0}, {0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backlight) WORKER_ARGS;
BENCHMARK(BM_CrossLight) WORKER_ARGS;

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's operations on the same pixels, 3 x 16-bit.
enum VipsOp { Median3, NoiseAdd, Sobel, SolarizeLut };

void BM_Vips(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_photo_noise_bench", 1))
        return;
    bench::FilterDocument doc(kSide, false);
    std::vector<uint16_t> rgb = bench::rgbOf(doc.layer.get());
    const VipsOp op = VipsOp(state.range(0));
    // Solarisation towards bright: values up to the middle inverted.
    std::vector<uint16_t> table(65536);
    for (int i = 0; i < 65536; ++i)
        table[size_t(i)] = uint16_t(i <= 32768 ? 65535 - i : i);
    VipsImage* lut = vips_image_new_from_memory(table.data(), table.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT);
    bench::vipsOpEachIteration(state, rgb, kSide, [&](VipsImage* in, VipsImage** out, VipsImage*&) {
        int rc = 0;
        switch (op) {
        case Median3:
            rc = vips_median(in, out, 3, nullptr);
            break;
        case NoiseAdd: {
            VipsImage *gauss = nullptr, *sum = nullptr;
            rc = vips_gaussnoise(&gauss, kSide, kSide, "sigma", 2000.0, nullptr);
            if (rc == 0)
                rc = vips_add(in, gauss, &sum, nullptr);
            if (rc == 0)
                rc = vips_cast(sum, out, VIPS_FORMAT_USHORT, nullptr);
            if (gauss)
                g_object_unref(gauss);
            if (sum)
                g_object_unref(sum);
            break;
        }
        case Sobel:
            rc = vips_sobel(in, out, nullptr);
            break;
        case SolarizeLut:
            rc = vips_maplut(in, out, lut, nullptr);
            break;
        }
        return rc;
    });
    g_object_unref(lut);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_Vips)->ArgsProduct({{Median3, NoiseAdd, Sobel, SolarizeLut}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
