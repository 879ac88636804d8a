// Gradient layers of 4000x3000 (every tile's three 16-bit colour blocks
// and its coverage generated from a 1,024-entry red-to-blue ramp), linear,
// circle and angular, each with a small and a large geometry, smooth; beside
// a 2D pixel library's linear, radial and conical gradients of the same two
// colours composed (source) into an a8r8g8b8 image of the same size (it has
// no 16-bit integer format), and beside writing the same 16-bit samples
// into the tiles alone. A long ramp over a small geometry shows the
// averaging sampler's cost per ramp entry.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlkList.h"

namespace {

using PointF = QV::FBitmapGrad::PointF;

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int64_t kSampleBytes = int64_t(kWidth) * kHeight * 6;

enum Geometry { Small = 0, Large = 1 };

struct Case {
    int shape;
    PointF first, second;
};

// Small: a few hundred pixels in the middle (spreads of several entries);
// large: across the whole layer (below one entry a pixel).
Case caseOf(int shape, int size)
{
    const bool small = size == Small;
    switch (shape) {
    case QV::FBitmapGrad::ShapeLinear:
        return small ? Case{shape, {1900, 1400}, {2100, 1600}} : Case{shape, {0, 0}, {4000, 3000}};
    case QV::FBitmapGrad::ShapeCircle:
        return small ? Case{shape, {2000, 1500}, {2150, 1500}} : Case{shape, {2000, 1500}, {4500, 1500}};
    default:
        // The angular shape's spread grows towards its centre: inside the
        // layer, or far outside it.
        return small ? Case{shape, {2000, 1500}, {2100, 1500}} : Case{shape, {-20000, 1500}, {-19000, 1500}};
    }
}

QV::FBitmap* ramp(int entries)
{
    return QV::makeGradationRamp(QV::ChannelValues(QV::Color16(0xFFFF, 0x2000, 0, 0xFFFF)),
                                 QV::ChannelValues(QV::Color16(0x1000, 0x3000, 0xFFFF, 0xFFFF)), 0, 0.5f, 1, 1, 0, 0,
                                 entries);
}

// Arguments: shape, geometry (0 small, 1 large), ramp entries.
void BM_GradientLayer(benchmark::State& state)
{
    QV::FBitmapGrad g(kWidth, kHeight, 1);
    g.setRamp(ramp(int(state.range(2))));
    const Case c = caseOf(int(state.range(0)), int(state.range(1)));
    g.shape = c.shape;
    g.setGeometry(c.first, c.second);
    QV::PixBlkList list;
    QV::PixBlk16 coverage;
    int64_t sink = 0;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += 64)
            for (int x = 0; x < kWidth; x += 64) {
                g.getBlocks(list, QV::Point(x, y));
                g.generateBlock(coverage, QV::Point(x, y));
                sink += list.at(0).hasBlock() ? list.at(0).data()[0] : 0;
            }
    }
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSampleBytes);
}

void gradientArgs(benchmark::internal::Benchmark* b)
{
    for (int shape : {QV::FBitmapGrad::ShapeLinear, QV::FBitmapGrad::ShapeCircle, QV::FBitmapGrad::ShapeAngular})
        for (int size : {Small, Large})
            b->Args({shape, size, 1024});
    b->Args({QV::FBitmapGrad::ShapeLinear, Small, 16384});
}
BENCHMARK(BM_GradientLayer)->Apply(gradientArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same blocks written with a value each, no position or
// sampling.
void BM_WriteSamples(benchmark::State& state)
{
    QV::PixBlkList list;
    int64_t sink = 0;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += 64)
            for (int x = 0; x < kWidth; x += 64) {
                list.empty();
                for (int k = 0; k < 3; ++k) {
                    list.add(QV::PixBlk16(0));
                    uint16_t* out = list.at(k).writableDataExpanded();
                    for (int i = 0; i < 4096; ++i)
                        out[i] = static_cast<uint16_t>(x + y + i);
                }
                sink += list.at(0).data()[0];
            }
    }
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSampleBytes);
}
BENCHMARK(BM_WriteSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

pixman_point_fixed_t fixedPoint(float x, float y)
{
    return pixman_point_fixed_t{pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
}

// Arguments: shape, geometry, as above.
void BM_PixmanGradient(benchmark::State& state)
{
    const Case c = caseOf(int(state.range(0)), int(state.range(1)));
    const pixman_gradient_stop_t stops[2] = {
        {pixman_double_to_fixed(0), {0xFFFF, 0x2000, 0, 0xFFFF}},
        {pixman_double_to_fixed(1), {0x1000, 0x3000, 0xFFFF, 0xFFFF}},
    };
    pixman_image_t* source = nullptr;
    const pixman_point_fixed_t a = fixedPoint(c.first.x, c.first.y), b = fixedPoint(c.second.x, c.second.y);
    if (c.shape == QV::FBitmapGrad::ShapeLinear) {
        source = pixman_image_create_linear_gradient(&a, &b, stops, 2);
    } else if (c.shape == QV::FBitmapGrad::ShapeCircle) {
        const float dx = c.second.x - c.first.x, dy = c.second.y - c.first.y;
        source = pixman_image_create_radial_gradient(&a, &a, 0, pixman_double_to_fixed(std::sqrt(dx * dx + dy * dy)),
                                                     stops, 2);
    } else {
        const double angle = std::atan2(c.second.y - c.first.y, c.second.x - c.first.x) * 180 / M_PI;
        source = pixman_image_create_conical_gradient(&a, pixman_double_to_fixed(angle), stops, 2);
    }
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(target);
    pixman_image_unref(source);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSampleBytes);
}

void pixmanArgs(benchmark::internal::Benchmark* b)
{
    for (int shape : {QV::FBitmapGrad::ShapeLinear, QV::FBitmapGrad::ShapeCircle, QV::FBitmapGrad::ShapeAngular})
        for (int size : {Small, Large})
            b->Args({shape, size});
}
BENCHMARK(BM_PixmanGradient)->Apply(pixmanArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
