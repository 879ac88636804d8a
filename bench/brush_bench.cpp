// The brush page's costs: the rebuild one diameter-slider step makes for
// the brush tool (the brush state's rebuild of the pen's stamp and its
// buffers, without drawing) from diameter 1 to 500 at density 100 and 0,
// and an image stamp made from a 2000 x 2000 selection beside a bare
// composite of the same square, and the tone page's conversion of a
// 4000 x 3000 image into a tone layer beside memcpy of the layer's bytes.
// Goals: a slider step at diameter 500 within 16 ms; the image stamp
// within 4 x the bare composite; the tone conversion within 3 x memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/brushes/BrushState.h"
#include "ui/palettes/brushes/DiameterScale.h"
#include "ui/palettes/brushes/ImageStamp.h"
#include "ui/palettes/pens/ToneImage.h"

namespace {

struct NoControls : brushes::BrushPageControls {
    void WriteControls(int, int, int, int) override {}
    void EnableDensity(bool) override {}
    void ShowList(int) override {}
    void ClearStampSelection() override {}
    void PreviewBrush(const brushes::BrushValues&, bool) override {}
};

void SliderStep(benchmark::State& state)
{
    const float diameter = static_cast<float>(state.range(0));
    const float density = static_cast<float>(state.range(1));
    CmdPanelTools panel;
    NoControls controls;
    brushes::BrushState brush(panel, controls);
    brush.SetTool(CmdPanelTools::ToolBrush);
    brush.SetBrush(diameter, density, 100, 0);
    // The neighbouring slider position, so that every call rebuilds.
    const float pos = static_cast<float>(static_cast<int>(brushes::diameterToSlider(diameter)));
    const float other = brushes::sliderToDiameter(pos > 1 ? pos - 1 : pos + 1);
    bool flip = false;
    for (auto _ : state) {
        brush.SetBrush(flip ? diameter : other, -1, -1, -1);
        flip = !flip;
        benchmark::DoNotOptimize(panel.brushPen.stamp.get());
    }
}
BENCHMARK(SliderStep)
    ->ArgsProduct({{1, 10, 50, 100, 200, 300, 500}, {100, 0}})
    ->ArgNames({"diameter", "density"})
    ->Unit(benchmark::kMillisecond);

constexpr int kSquare = 2000;

// A grey 16-bit layer of varied pixels, wholly selected.
struct SelectionDoc {
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    SelectionDoc()
    {
        root.reset(QV::newDocumentRoot(kSquare, kSquare));
        layer = QV::FBitmap::createNBit(kSquare, kSquare, 1, 16, nullptr);
        std::vector<uint16_t> row(kSquare);
        for (int y = 0; y < kSquare; ++y) {
            for (int x = 0; x < kSquare; ++x)
                row[static_cast<size_t>(x)] = static_cast<uint16_t>(x * 2531 + y * 977);
            layer->writeRun(QV::Point(0, y), kSquare, row.data(), false);
        }
        root->addChild(layer, false);
        QV::FBitmap* s = QV::FBitmap::createNBit(kSquare, kSquare, 1, 8, nullptr);
        s->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        const int i = root->appendChannelSlot();
        root->setChannelSlot(i, s);
    }
};

SelectionDoc& doc()
{
    static SelectionDoc d;
    return d;
}

void ImageStampFromSelection(benchmark::State& state)
{
    SelectionDoc& d = doc();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QV::FBitmap> copy(d.layer->copySelection(0));
        state.ResumeTiming();
        auto stamp = brushes::stampFromCopy(std::move(copy));
        benchmark::DoNotOptimize(stamp.get());
    }
}
BENCHMARK(ImageStampFromSelection)->Unit(benchmark::kMillisecond);

void BareComposite(benchmark::State& state)
{
    SelectionDoc& d = doc();
    QV::Array<QV::FBitmap*> none;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QV::FBitmap> copy(d.layer->copySelection(0));
        std::unique_ptr<QV::FBitmapRGB> square(QV::FBitmapRGB::create(kSquare, kSquare, false, false, 16));
        state.ResumeTiming();
        square->mergeFrom(1, copy.get(), none, false, false, false, nullptr);
        benchmark::DoNotOptimize(square.get());
    }
}
BENCHMARK(BareComposite)->Unit(benchmark::kMillisecond);

constexpr int kToneW = 4000, kToneH = 3000;

QV::FBitmapRGB& toneImage()
{
    static std::unique_ptr<QV::FBitmapRGB> img = [] {
        std::unique_ptr<QV::FBitmapRGB> i(QV::FBitmapRGB::create(kToneW, kToneH, false, false, 16));
        std::vector<uint16_t> row(kToneW);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kToneH; ++y) {
                for (int x = 0; x < kToneW; ++x)
                    row[static_cast<size_t>(x)] = static_cast<uint16_t>(x * 911 + y * 397 + c * 20011);
                i->channel(c)->writeRun(QV::Point(0, y), kToneW, row.data(), false);
            }
        return i;
    }();
    return *img;
}

void ToneConversion(benchmark::State& state)
{
    QV::FBitmapRGB& img = toneImage();
    for (auto _ : state) {
        auto layer = pens::toneLayerOf(&img);
        benchmark::DoNotOptimize(layer.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kToneW * kToneH * 2);
}
BENCHMARK(ToneConversion)->Unit(benchmark::kMillisecond);

void ToneLayerMemcpy(benchmark::State& state)
{
    bench::memcpyEachIteration(state, int64_t(kToneW) * kToneH * 2);
}
BENCHMARK(ToneLayerMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
