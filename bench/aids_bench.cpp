// The Aids on a 4000 x 3000 16-bit RGB layer with a transparency mask whose
// tiles all hold pixels, each beside its reference measured in the same
// run: floating and anchoring an 80 % selection and copy and paste beside
// memcpy of the layer; drag moves of a full and a tenth float per event;
// transform commits beside the kernels alone (and the image library's
// similarity at one thread); one preview band of the rotation; select all
// and invert beside memcpy of the channel; similar colours beside memcpy
// of the layer and the table spreading alone; a document turn beside the
// document operation alone.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "bench/VipsResult.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/geometry/transform/DocumentGeometry.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidDoc.h"
#include "engine/tools/aids/AidEdit.h"
#include "engine/tools/aids/AidModifySingle.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/aids/NearColorTable.h"

namespace {

using namespace QV;

constexpr int kW = 4000, kH = 3000;
constexpr size_t kLayerBytes = size_t(kW) * kH * 4 * 2;
constexpr size_t kChannelBytes = size_t(kW) * kH;

// Keeps the last record only, as the program's ring would take it.
class BenchEngine : public Pinsel {
public:
    using Pinsel::Pinsel;
    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { last.reset(list); }
    std::unique_ptr<FBitmap::UndoAry> last;
};

// Smooth ramps with a little noise, so that no tile is uniform.
void paintPhoto(FBitmap* layer)
{
    std::mt19937 rng(4);
    ChannelValues v(Color16{0, 0, 0, 0xFFFF});
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x) {
            *v.at(0) = static_cast<uint16_t>(x * 16 + rng() % 512);
            *v.at(1) = static_cast<uint16_t>(y * 21 + rng() % 512);
            *v.at(2) = static_cast<uint16_t>((x + y) * 9 + rng() % 512);
            layer->setValuesAt(Point(x, y), v, false);
            layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>(0xF000 + rng() % 0xFFF), false);
        }
}

struct Doc {
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* data = nullptr;
    FBitmap* layer = nullptr;
    std::unique_ptr<BenchEngine> engine;
    explicit Doc(int w = kW, int h = kH, int layers = 1)
    {
        root.reset(newDocumentTree(w, h, true, 16));
        data = (*root)[0];
        layer = (*data)[0];
        paintPhoto(layer);
        for (int i = 1; i < layers; ++i) {
            FBitmap* more = copyTree(layer, -1, -1, -1);
            data->addChild(more, false);
        }
        engine = std::make_unique<BenchEngine>(layer, nullptr);
        engine->display = data;
    }
    // A selection of fraction f of the area, from the top-left corner.
    void select(double f)
    {
        auto* c = new FBitmap8Bit(root->width, root->height, 1);
        const int w = static_cast<int>(root->width * std::sqrt(f)), h = static_cast<int>(root->height * std::sqrt(f));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c->setValueAt(Point(x, y), 0xFFFF, false);
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        FBitmap* old = root->channel(0);
        root->setChannelSlot(0, c);
        delete old;
    }
};

Doc& theDoc()
{
    static Doc doc;
    return doc;
}

void BM_MemcpyLayer(benchmark::State& state) { bench::memcpyEachIteration(state, int64_t(kLayerBytes)); }
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyChannel(benchmark::State& state) { bench::memcpyEachIteration(state, int64_t(kChannelBytes)); }
BENCHMARK(BM_MemcpyChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloatAndAnchor(benchmark::State& state)
{
    Doc& d = theDoc();
    for (auto _ : state) {
        // Making the selection is the set-up, not the float.
        state.PauseTiming();
        d.select(0.8);
        state.ResumeTiming();
        d.engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
        d.engine->startAid(new Pinsel::AidSelectionFromFloat(nullptr, 0));
    }
}
BENCHMARK(BM_FloatAndAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyAndPaste(benchmark::State& state)
{
    Doc& d = theDoc();
    d.select(0.8);
    for (auto _ : state) {
        d.engine->startAid(new Pinsel::AidEditCopy(nullptr, nullptr));
        d.engine->startAid(new Pinsel::AidEditPaste(nullptr, TmpPoint<float>(2000, 1500), true, nullptr));
        state.PauseTiming();
        d.engine->releaseFloats(nullptr);
        d.engine->last.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndPaste)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Argument: the float's share of the layer in tenths. One move event per
// iteration of a drag that stays busy.
void BM_DragMove(benchmark::State& state)
{
    Doc d(kW, kH);
    d.select(state.range(0) / 10.0);
    d.engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
    d.engine->startAid(new Pinsel::AidMoveDrag(nullptr, TmpPoint<float>(10, 10)));
    float x = 10;
    for (auto _ : state) {
        x += 1.0f;
        d.engine->mouseMove(nullptr, TmpPoint<float>(x, 10), 0xFFFF, false, -1);
    }
    d.engine->cancelAids();
}
BENCHMARK(BM_DragMove)->Arg(10)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 0 rotation by 33 degrees, 1 mirror, 2 scale to 50 %: the Aid's commit
// on a float of the whole layer, then the kernel alone on the same float.
void BM_TransformCommit(benchmark::State& state)
{
    Doc d(kW, kH);
    d.select(1.0);
    d.engine->startAid(new Pinsel::AidSelectionToFloat(nullptr, 0));
    const double a = 33.0 * 3.14159265358979 / 180.0;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: d.engine->startAid(new Pinsel::AidModifyRot(nullptr, static_cast<float>(a))); break;
        case 1: d.engine->startAid(new Pinsel::AidModifyRev(nullptr, true, false)); break;
        default: d.engine->startAid(new Pinsel::AidModifyScale(nullptr, 0.5f, 0.5f, 0)); break;
        }
        state.PauseTiming();
        d.engine->last->apply(true);
        d.engine->last.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TransformCommit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TransformKernel(benchmark::State& state)
{
    FBitmap* f = theDoc().layer;
    const double a = 33.0 * 3.14159265358979 / 180.0;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            std::unique_ptr<FBitmap> out(
                rotatedCopy(f, static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), true, false, nullptr));
            benchmark::DoNotOptimize(out.get());
            break;
        }
        case 1: {
            state.PauseTiming();
            std::unique_ptr<FBitmap> copy(copyTree(f, -1, -1, -1));
            state.ResumeTiming();
            flip(copy.get(), false, true, true);
            break;
        }
        default: {
            std::unique_ptr<FBitmap> out(scaledCopy(f, kW / 2, kH / 2, true, 0, nullptr));
            benchmark::DoNotOptimize(out.get());
            break;
        }
        }
    }
}
BENCHMARK(BM_TransformKernel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsSimilarity33(benchmark::State& state)
{
    static const bool started = VIPS_INIT("aids_bench") == 0;
    if (!started) {
        state.SkipWithError("the image library does not start");
        return;
    }
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    std::vector<uint16_t> rgba(size_t(kW) * kH * 4, 0x5555);
    VipsImage* in = vips_image_new_from_memory(rgba.data(), rgba.size() * 2, kW, kH, 4, VIPS_FORMAT_USHORT);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_similarity(in, &out, "angle", 33.0, nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        bench::writeVipsResult(out);
    }
    g_object_unref(in);
}
BENCHMARK(BM_VipsSimilarity33)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One 64-row band of the rotation preview, against the 100 ms tick.
void BM_RotationPreviewBand(benchmark::State& state)
{
    FBitmap* f = theDoc().layer;
    const double a = 33.0 * 3.14159265358979 / 180.0;
    const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
    std::unique_ptr<FBitmap> out(createRotated(f, s, c, true));
    int row = 0;
    for (auto _ : state) {
        renderRotated(f, out.get(), s, c, row, row + 63, true, true);
        row = (row + 64) % (out->height - 64);
    }
}
BENCHMARK(BM_RotationPreviewBand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectAllAndInvert(benchmark::State& state)
{
    Doc& d = theDoc();
    d.select(0.5);
    for (auto _ : state) {
        d.engine->startAid(new Pinsel::AidSelectionAll(nullptr, 0));
        d.engine->startAid(new Pinsel::AidSelectionRev(nullptr, 0));
    }
}
BENCHMARK(BM_SelectAllAndInvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SimilarColours(benchmark::State& state)
{
    Doc& d = theDoc();
    for (auto _ : state) {
        state.PauseTiming();
        d.select(0.01);
        state.ResumeTiming();
        d.engine->startAid(new Pinsel::AidSelectionNearColor(nullptr, 0, 0xFFFF));
    }
}
BENCHMARK(BM_SimilarColours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Argument: channels (1 grey, 3 RGB, 4 CMYK), at the largest tolerance.
void BM_TableSpreading(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        NearColorTable table(static_cast<int>(state.range(0)));
        std::mt19937 rng(3);
        for (int i = 0; i < 200; ++i)
            table.mark(rng() % table.size());
        state.ResumeTiming();
        table.spread(0xFFFF, 4096, nullptr);
        benchmark::DoNotOptimize(table.data().data());
    }
}
BENCHMARK(BM_TableSpreading)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: 0 the Aid, 1 the document operation alone; ten layers.
void BM_DocumentTurn(benchmark::State& state)
{
    static Doc d(kW / 2, kH / 2, 10);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            d.engine->startAid(new Pinsel::AidDocRot90(nullptr, 1));
        } else {
            std::unique_ptr<FBitmap::UndoAry> u(docRot90(d.root.get(), 1, true, true, true, nullptr));
            benchmark::DoNotOptimize(u.get());
        }
    }
}
BENCHMARK(BM_DocumentTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

} // namespace
