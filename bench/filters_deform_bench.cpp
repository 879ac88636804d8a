// The deformation engines on a 4096x4096 48-bit opaque document, on one
// thread and on every worker (Arg), beside a plain per-pixel form (the
// engine's own mapping, the bilinear sample through the layer's value
// access), the image library's map-and-interpolate over a precomputed map of
// the same mapping at the same concurrency (it samples only; the engines map
// and sample), and memcpy of the layer's bytes. Each run starts from the
// same pixels (the undo is applied between iterations, off the clock).
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BenchLayer.h"
#include "bench/FilterBench.h"
#include "bench/VipsPeer.h"
#include "filters/engines/deform/FilterEddy.h"
#include "filters/engines/deform/FilterGlass.h"
#include "filters/engines/deform/FilterPipe.h"
#include "filters/engines/deform/FilterRaster.h"
#include "filters/engines/deform/FilterRipple.h"
#include "filters/engines/deform/FilterRippleQuarter.h"
#include "filters/engines/deform/FilterShake.h"
#include "filters/engines/deform/FilterSpherize.h"
#include "filters/engines/deform/FilterZigzag.h"

namespace {

// Times deformation engines by full render, by plain pixel loop and, for spherize, against the
// image library. Small factories build configured engines for the shared bench helpers, which
// drive the full render. The plain forms build an engine themselves and ask only its mapping where
// each pixel comes from, leaving plainDeform to sample that spot. The library peer uses the
// mapping once, to fill a coordinate map before its timed loop. Figures compare only while an
// engine has the same parameters in each form.
constexpr int kSide = 4096;
// Three 16-bit channels per pixel: 4096 * 4096 * 6 = 100,663,296 bytes. The plain loops and the
// map peer also carry a fourth channel that is not counted, so their rates share one base with the
// memcpy figure.
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

// The record defaults of each sub-type, as the mapping makes them.
QV::Pinsel::Filter* spherize()
{
    auto* f = new QV::FilterSpherizeWithData;
    // The same pair is set in BM_SpherizePlain and BM_VipsMapimSpherize; change all three together
    // or the timings describe different mappings.
    f->setParams(0, 100);
    return f;
}
QV::Pinsel::Filter* ripple()
{
    auto* f = new QV::FilterRippleWithData;
    f->setParams(10, 20, 0, true);
    return f;
}
QV::Pinsel::Filter* quarter()
{
    auto* f = new QV::FilterRippleQuarterWithData;
    f->setParams(10, 20, 0, 0);
    return f;
}
QV::Pinsel::Filter* zigzag()
{
    auto* f = new QV::FilterZigzagWithData;
    f->setParams(45, 10);
    return f;
}
QV::Pinsel::Filter* eddy()
{
    auto* f = new QV::FilterEddyWithData;
    f->setAngle(180);
    return f;
}
QV::Pinsel::Filter* pipe()
{
    auto* f = new QV::FilterPipeWithData;
    f->direction = 0;
    f->wall = 0;
    f->curvature = 100;
    f->viewpoint = 100;
    return f;
}
QV::Pinsel::Filter* raster()
{
    auto* f = new QV::FilterRasterWithData;
    f->setParams(5, 20, 5, 20, 1, 0, {}, {});
    return f;
}
QV::Pinsel::Filter* shake()
{
    auto* f = new QV::FilterShakeWithData;
    f->amplitude = 16;
    f->frequency = 8;
    return f;
}
// Returns the concrete type, not the filter base, because BM_GlassPlain calls sourcePoint on it.
// The caller owns the engine.
QV::FilterGlassWithData* glass(int type)
{
    // Both tables are indexed by type without a check, so type must stay within 0 to 8.
    static const int first[9] = {50, 50, 50, 50, 50, 15, 30, 76, 20};
    static const int second[9] = {0, 0, 30, 180, 90, 15, 20, 25, 15};
    auto* f = new QV::FilterGlassWithData;
    f->type = type;
    f->size = 50;
    f->first = first[type];
    // For type 2 the float product is about 25.5 and truncates to 25, giving 5 + 25 = 30.
    f->second = type == 2 ? 5 + int(0.85000002f * 30) : second[type];
    f->third = 3;
    f->fourth = 4;
    return f;
}

void BM_Glass(benchmark::State& s)
{
    const int type = int(s.range(1));
    bench::renderOnSquare(s, kSide, [type] { return glass(type); });
}

// Initialising this constant registers the runs as a side effect during static initialisation;
// nothing reads the value. Glass is absent because its factory needs a type, which it takes from a
// second benchmark argument instead.
[[maybe_unused]] const bool registered = [] {
    bench::registerOnSquare("BM_Spherize", kSide, spherize);
    bench::registerOnSquare("BM_Ripple", kSide, ripple);
    bench::registerOnSquare("BM_RippleQuarter", kSide, quarter);
    bench::registerOnSquare("BM_Zigzag", kSide, zigzag);
    bench::registerOnSquare("BM_Eddy", kSide, eddy);
    bench::registerOnSquare("BM_Pipe", kSide, pipe);
    bench::registerOnSquare("BM_Raster", kSide, raster);
    bench::registerOnSquare("BM_Shake", kSide, shake);
    return true;
}();
// Two thread settings times five glass types gives ten runs; the type is the second argument.
BENCHMARK(BM_Glass)->ArgsProduct({{0, 1}, {0, 2, 3, 5, 7}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain form: per pixel, the source from the engine's mapping, the
// four neighbours through the layer's value access, the bilinear sum.
template <class Source>
void plainDeform(benchmark::State& state, Source source)
{
    // Reads and writes go to separate documents, since a pixel written in place could later be
    // read as another pixel's source. The source is never written, so each pass starts from the
    // same pixels without an undo.
    bench::FilterDocument doc(kSide, false), out(kSide, false);
    QV::FBitmap* from[4] = {doc.layer->channel(0), doc.layer->channel(1), doc.layer->channel(2), doc.layer->mask};
    QV::FBitmap* into[4] = {out.layer->channel(0), out.layer->channel(1), out.layer->channel(2), out.layer->mask};
    for (auto _ : state)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float sx, sy;
                // A false return means the pixel has no mapped source; its destination keeps what
                // it held.
                if (!source(x, y, sx, sy))
                    continue;
                // The upper limit is 4094, not 4095, so that x0 + 1 and y0 + 1 stay inside the
                // layer. fmax also turns a NaN coordinate into 0 before the conversion to int,
                // which would be undefined for NaN.
                sx = std::fmin(std::fmax(sx, 0.0f), float(kSide - 2));
                sy = std::fmin(std::fmax(sy, 0.0f), float(kSide - 2));
                const int x0 = int(sx), y0 = int(sy);
                // Weights of the left column and upper row in 14-bit fixed point, where 16384 is
                // one. A source of (10.25, 20.5) gives wx = 12288 and wy = 8192.
                const int wx = int(16384.0f - (sx - float(x0)) * 16384.0f), wy = int(16384.0f - (sy - float(y0)) * 16384.0f);
                // The other three weights are differences from w0, so the four sum to exactly
                // 16384 despite the truncating shift. The example gives 6144, 2048, 6144 and 2048.
                // A full-scale sum is 65535 * 16384, which still fits in 31 bits.
                const int w0 = (wx * wy) >> 14, w[4] = {w0, wy - w0, wx - w0, 16384 - wx - wy + w0};
                for (int c = 0; c < 4; ++c) {
                    const uint32_t v = (from[c]->valueAt(QV::Point(x0, y0)) * w[0] + from[c]->valueAt(QV::Point(x0 + 1, y0)) * w[1] +
                                        from[c]->valueAt(QV::Point(x0, y0 + 1)) * w[2] +
                                        from[c]->valueAt(QV::Point(x0 + 1, y0 + 1)) * w[3]) >> 14;
                    into[c]->setValueAt(QV::Point(x, y), uint16_t(v), false);
                }
            }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void BM_SpherizePlain(benchmark::State& state)
{
    QV::FilterSpherizeWithData e;
    e.setParams(0, 100);
    const int h = kSide / 2;
    plainDeform(state, [&](int x, int y, float& sx, float& sy) {
        if (!QV::FilterCommonFunction::insideEllipse(x, y, h, h))
            return false;
        const auto o = e.mapPoint(x, y, h, h);
        // mapPoint's result is subtracted from the centre to get the source, whereas the shake
        // offset is added to the pixel and glass returns the source itself.
        sx = float(h) - o.x, sy = float(h) - o.y;
        return true;
    });
}
void BM_ShakePlain(benchmark::State& state)
{
    QV::FilterShakeWithData e;
    const int h = kSide / 2;
    plainDeform(state, [&](int x, int y, float& sx, float& sy) {
        const auto o = e.offset(x, y, h, h);
        sx = float(x) + o.x, sy = float(y) + o.y;
        return true;
    });
}
void BM_GlassPlain(benchmark::State& state)
{
    // Argument 0 is the glass type here, as the plain loop has no thread setting; in BM_Glass it
    // is argument 1.
    QV::FilterGlassWithData* e = glass(int(state.range(0)));
    plainDeform(state, [&](int x, int y, float& sx, float& sy) {
        const auto o = e->sourcePoint(x, y, kSide, kSide);
        sx = o.x, sy = o.y;
        return true;
    });
    // This engine is not handed to a render helper, so it is freed here, after the last mapping
    // call.
    delete e;
}
// One iteration is fixed because each pass already visits 16,777,216 pixels through per-value
// calls.
BENCHMARK(BM_SpherizePlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ShakePlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GlassPlain)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The peer: bilinear map-and-interpolate of a 16-bit RGBA image over the
// spherize map, computed once outside the clock.
void BM_VipsMapimSpherize(benchmark::State& state)
{
    if (!bench::startVips(state, "filters_deform_bench"))
        return;
    std::vector<uint16_t> pixels(size_t(kSide) * kSide * 4, 0x7777);
    std::vector<float> map(size_t(kSide) * kSide * 2);
    QV::FilterSpherizeWithData e;
    e.setParams(0, 100);
    const int h = kSide / 2;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float* m = &map[(size_t(y) * kSide + x) * 2];
            // Starts as the identity, so pixels outside the ellipse sample themselves. The map
            // needs a coordinate everywhere, while plainDeform can skip such pixels.
            m[0] = float(x), m[1] = float(y);
            if (QV::FilterCommonFunction::insideEllipse(x, y, h, h)) {
                const auto o = e.mapPoint(x, y, h, h);
                m[0] = float(h) - o.x, m[1] = float(h) - o.y;
            }
        }
    // The image wraps the vector's memory without copying it, so map must outlive index. The size
    // is in bytes, 4 per float, and the two bands hold the source x and y.
    VipsImage* index = vips_image_new_from_memory(map.data(), map.size() * 4, kSide, kSide, 2, VIPS_FORMAT_FLOAT);
    VipsInterpolate* bilinear = vips_interpolate_new("bilinear");
    bench::vipsEachIteration(state, pixels, kSide, kSide, 4, [&](VipsImage* in, VipsImage** out) {
        return vips_mapim(in, out, index, "interpolate", bilinear, nullptr);
    });
    // Both objects are used by every iteration, so they are released only once the loop has
    // finished.
    g_object_unref(bilinear);
    g_object_unref(index);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
BENCHMARK(BM_VipsMapimSpherize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
