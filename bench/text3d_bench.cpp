// The 3D text's final render of the synthetic nine-character text on
// documents of 800 x 600 and 4,000 x 3,000 at distance 50 and 100, on one
// thread and on every core, beside the plain reference renderer on one
// thread; with the memory the render held beside the whole output square's
// colour and depth buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/BenchWorkers.h"
#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/Tool3DStringData.h"
#include "generators/text3d/testkit/PlainTextRenderer.h"
#include "generators/text3d/testkit/SyntheticGlyphSource.h"

namespace {

// Times two renderers on the same text, turned by the same angles, over the same document widths
// and distances. settings() gives both benchmarks their parameters: BM_Text3DFinal turns them into
// a model with setupModel and renders that, while BM_Text3DPlainReference copies them field by
// field into PlainTextParams. sizes() registers the argument triples of width, distance and thread
// setting, which the bodies read back by position, so the order in Args and the range() indices
// must change together.
const char kText[] = "TarVelin2";
const QV::Color16 kDrawing(0, 0, 0, 0xFFFF);

// The defaults, turned so that walls show.
QV::Tool3DStringData settings(int distance)
{
    QV::Tool3DStringData d;
    d.text = kText;
    d.distance = distance;
    d.horizontalAngle = 20;
    d.verticalAngle = -15;
    d.makeColourTexture();
    return d;
}

// Both registered widths divide exactly: 800 gives 600 and 4000 gives 3000.
int docHeightOf(int width) { return width * 3 / 4; }

void BM_Text3DFinal(benchmark::State& state)
{
    const int docWidth = static_cast<int>(state.range(0)), docHeight = docHeightOf(docWidth);
    const int distance = static_cast<int>(state.range(1));
    const bench::BenchWorkers workers(state.range(2));
    QV::Tool3DStringData d = settings(distance);
    QV::SyntheticGlyphSource glyphs;
    QV::Tool3DString model;
    // The model keeps only a pointer, so glyphs is declared before it and outlives it.
    model.glyphs = &glyphs;
    uint64_t peak = 0;
    for (auto _ : state) {
        // The model is set up inside the loop, so its cost is part of the measured time.
        d.setupModel(model, QV::Tool3DStringData::nominalSize(docWidth, distance), kDrawing);
        QV::TextRender::Result r = QV::TextRender::render(model, docWidth, docHeight, nullptr, nullptr);
        peak = r.peakBytes;
        benchmark::DoNotOptimize(r.layer.get());
    }
    // The count is reported because a thread argument of 0 does not tell how many threads ran.
    state.counters["threads"] = workers.count;
    state.counters["peak MB"] = double(peak) / (1 << 20);
    // Eight bytes per pixel for colour and depth together, so a square of 1024 x 1024 would show
    // 8. The model's size is read after the loop because setupModel has run by then.
    state.counters["square MB"] = double(model.width) * model.height * 8 / (1 << 20);
    d.freePicture();
}

void BM_Text3DPlainReference(benchmark::State& state)
{
    const int docWidth = static_cast<int>(state.range(0));
    const int distance = static_cast<int>(state.range(1));
    QV::Tool3DStringData d = settings(distance);
    QV::SyntheticGlyphSource glyphs;
    QV::PlainTextParams p;
    p.text = kText;
    p.font = d.fontName;
    p.nominal = QV::Tool3DStringData::nominalSize(docWidth, distance);
    p.textureWidth = d.textureWidth;
    p.textureHeight = d.textureHeight;
    p.texture = d.texturePixels;
    p.repeat = d.textureRepeat;
    p.thickness = d.thickness;
    p.vertical = float(d.verticalAngle);
    p.horizontal = float(d.horizontalAngle);
    // The light is given here as a vector. With a at a quarter of pi it comes to about (1000,
    // -1000, -1000).
    const double a = d.lightAngle * QV::Tool3DString::kDegrees;
    p.light[0] = float(1414.2135 * std::sin(a));
    p.light[1] = float(-1414.2135 * std::cos(a));
    p.light[2] = -1000.0f;
    p.surface = QV::Color16(uint16_t(d.colorRed), uint16_t(d.colorGreen), uint16_t(d.colorBlue), 0xFFFF);
    for (auto _ : state) {
        QV::PlainTextImage img = QV::renderPlainText(p, glyphs);
        benchmark::DoNotOptimize(img.rgba.data());
    }
    d.freePicture();
}

void sizes(benchmark::internal::Benchmark* b, bool threads)
{
    // With threads set this makes 2 x 2 x 2 = 8 cases, otherwise 4.
    for (int width : {800, 4000})
        for (int distance : {50, 100})
            for (int t : threads ? std::vector<int>{1, 0} : std::vector<int>{1})
                b->Args({width, distance, t});
    // Real time is used because the main thread's CPU time would leave out work done on other
    // threads.
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_Text3DPlainReference)->Apply([](auto* b) { sizes(b, false); });
BENCHMARK(BM_Text3DFinal)->Apply([](auto* b) { sizes(b, true); });

} // namespace
