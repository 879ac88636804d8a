// 3D geometry and stained glass on a 4096x4096 48-bit opaque document, fully
// selected, on one thread and on every worker (Arg), beside memcpy of the
// layer's bytes: spheres (size 24, density 10, scattered), cubes (size 50,
// density 5) and pyramids (size 24); stained glass at size 40, ratio 20,
// with and without jitter; the stereogram with random dots (period 80) and
// with a picture. Every run starts from the same pixels.
#include <benchmark/benchmark.h>

#include "bench/FilterBench.h"
#include "filters/engines/blocks/Filter3DGeometry.h"
#include "filters/engines/blocks/FilterStainedGlass.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/patterns/FilterStereoView.h"

#include <memory>

namespace {

constexpr int kSide = 4096;
constexpr int64_t kBytes = int64_t(kSide) * kSide * 6;

QV::Filter3DGeometry* solids(int shape, int size, int density, int scatter)
{
    auto* e = new QV::Filter3DGeometryWithData;
    e->shape = shape;
    e->setSize(size);
    e->setDensity(density);
    e->setRatio(5);
    e->scatter = scatter;
    e->lightColour = QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    e->lightVector = QV::Vector3(-0.35f, 0.35f, 0.25f);
    return e;
}

void BM_Spheres(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return solids(QV::Filter3DGeometry::Sphere, 24, 10, 1); });
}
void BM_Cubes(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return solids(QV::Filter3DGeometry::Cube, 50, 5, 0); });
}
void BM_Pyramids(benchmark::State& s)
{
    bench::renderOnSquare(s, kSide, [] { return solids(QV::Filter3DGeometry::Pyramid, 24, 5, 1); });
}
void BM_StainedGlass(benchmark::State& s)
{
    const int jitter = int(s.range(1));
    QV::FilterClock::setForTest(1);
    bench::renderOnSquare(s, kSide, [jitter] {
        auto* e = new QV::FilterStainedGlassWithData;
        e->setSize(40);
        e->setRatio(20);
        e->jitter = jitter;
        return e;
    });
    QV::FilterClock::clearForTest();
}

// One stream of draws through the rows: one worker whatever the Arg.
void BM_Stereogram(benchmark::State& s)
{
    const bool picture = s.range(1) != 0;
    static const auto pattern = [] {
        auto p = std::make_shared<QV::StereoPattern>();
        p->width = 80, p->height = 64;
        p->pixels.resize(80 * 64);
        for (size_t i = 0; i < p->pixels.size(); ++i)
            p->pixels[i] = {uint16_t(i * 977), uint16_t(i * 131), uint16_t(i * 211), 0xFFFF};
        return std::shared_ptr<const QV::StereoPattern>(p);
    }();
    QV::FilterClock::setForTest(1);
    bench::renderOnSquare(s, kSide, [picture] {
        return new QV::FilterStereoviewWithData(picture ? 1 : 0, 80, 5, false, picture ? pattern : nullptr);
    });
    QV::FilterClock::clearForTest();
}

BENCHMARK(BM_Spheres)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cubes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pyramids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StainedGlass)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stereogram)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { bench::memcpyEachIteration(state, kBytes); }
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
