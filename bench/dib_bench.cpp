// Clipboard DIBs of a 4000 x 3000 layer beside memcpy of the layer's 16-bit
// source bytes, the longest paint pass of a large document at several
// zooms beside its budget, and a step of a selection's moving outline (the
// whole of a large picture, an ellipse, a diagonal band) beside memcpy of
// the tiles it draws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <time.h>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "bench/OutlineDocument.h"
#include "engine/bitmap/DCBase.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheView.h"
#include "engine/host/DibCodec.h"
#include "engine/host/ViewPainter.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlkRGB.h"

namespace {

using namespace QV;

constexpr int kW = 4000, kH = 3000;

// A colour layer with varied pixels and a mask that is opaque, clear and
// partly covered by turns.
FBitmap* benchLayer()
{
    static std::unique_ptr<FBitmap> node;
    if (node)
        return node.get();
    node.reset(FBitmapRGB::create(kW, kH, true, false, 16));
    std::vector<uint16_t> r(kW), g(kW), b(kW), m(kW);
    auto* mlt = static_cast<FBitmapMLT*>(node.get());
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            r[x] = static_cast<uint16_t>(x * 16 + y);
            g[x] = static_cast<uint16_t>(y * 21 + x * 3);
            b[x] = static_cast<uint16_t>((x ^ y) * 97);
            const int band = (x / 500 + y / 500) % 3;
            m[x] = band == 0 ? 0xFFFF : band == 1 ? 0 : static_cast<uint16_t>((x * 131) & 0xFFFF);
        }
        const uint16_t* rows[3] = {r.data(), g.data(), b.data()};
        mlt->writeRuns(Point(0, y), kW, rows, 3, false);
        node->mask->writeRun(Point(0, y), kW, m.data(), false);
    }
    return node.get();
}

std::vector<uint8_t>& benchDib()
{
    static std::vector<uint8_t> dib;
    if (dib.empty()) {
        PixBlkRGB white;
        white.setFill(0xFFFF);
        bitmapToDIB(benchLayer(), white, [](size_t n) {
            dib.assign(n, 0);
            return dib.data();
        });
    }
    return dib;
}

void BM_MemcpySourceBytes(benchmark::State& state) { bench::memcpyEachIteration(state, int64_t(kW) * kH * 3 * 2); }
BENCHMARK(BM_MemcpySourceBytes)->Unit(benchmark::kMillisecond);

void BM_BitmapToDib(benchmark::State& state)
{
    FBitmap* node = benchLayer();
    PixBlkRGB white;
    white.setFill(0xFFFF);
    std::vector<uint8_t> out(dibBytesFor(kW, kH));
    for (auto _ : state) {
        bitmapToDIB(node, white, [&](size_t) { return out.data(); });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 6);
}
BENCHMARK(BM_BitmapToDib)->Unit(benchmark::kMillisecond);

void BM_DibToBitmap(benchmark::State& state)
{
    const std::vector<uint8_t>& dib = benchDib();
    for (auto _ : state) {
        std::unique_ptr<FBitmap> node(dibToBitmap(dib.data(), dib.size()));
        benchmark::DoNotOptimize(node.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 6);
}
BENCHMARK(BM_DibToBitmap)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ paint passes

class NullDC : public DCBase {
public:
    void moveTo(int, int) override {}
    void lineTo(int, int, uint32_t) override {}
    void polyBezier(const TmpPolygon<float>&, uint32_t) override {}
    void drawShapes(const Array<GStroke*>&, const Point&, float, uint32_t) override {}
    void drawBitmap(const Point&, FBitmap*, const PixBlkRGB&, int, int, uint8_t, uint8_t, uint8_t) override {}
};

struct NullBlitter : ViewStripBlitter {
    bool blitStrip(const ViewStrip&, const Point&, FBitmap::CacheViewBase*) override { return true; }
};

FBitmapRoot* benchDocument()
{
    static std::unique_ptr<FBitmapRoot> root;
    if (root)
        return root.get();
    root.reset(newDocumentRootTree(6000, 4000));
    FBitmap* data = (*root)[0];
    std::vector<uint16_t> row(6000);
    for (int i = 0; i < 10; ++i) {
        FBitmap* layer = FBitmapRGB::create(6000, 4000, i % 2 == 1, false, 8);
        data->addChild(layer, false);
        auto* mlt = static_cast<FBitmapMLT*>(layer);
        // A band of content per layer, the rest left empty.
        for (int y = i * 300; y < i * 300 + 900; ++y) {
            for (int x = 0; x < 6000; ++x)
                row[x] = static_cast<uint16_t>(x * 11 + y * 7 + i * 1000);
            const uint16_t* rows[3] = {row.data(), row.data(), row.data()};
            mlt->writeRuns(Point(0, y), 6000, rows, 3, false);
            if (layer->mask)
                layer->mask->writeRun(Point(0, y), 6000, row.data(), false);
        }
    }
    return root.get();
}

double benchSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

uint32_t benchNow() { return static_cast<uint32_t>(static_cast<uint64_t>(benchSeconds() * 1000.0)); }

// The longest single pass with a 50 ms budget, starting from a fresh view
// at the zoom with a 1920 x 1200 window's visible tiles.
void BM_LongestPaintPass(benchmark::State& state)
{
    const double zoom = state.range(0) > 0 ? double(state.range(0)) : 1.0 / double(-state.range(0));
    FBitmap* data = (*benchDocument())[0];
    double longest = 0;
    for (auto _ : state) {
        FBitmap::CacheView view(data);
        view.setZoom(zoom);
        Rect visible;
        visible.set(0, 0, static_cast<int>(1920 / (64 * zoom)), static_cast<int>(1200 / (64 * zoom)), false);
        view.setVisibleTiles(visible);
        ViewPainter painter(benchNow);
        NullDC dc;
        NullBlitter blitter;
        for (int pass = 0; pass < 1000; ++pass) {
            const double t0 = benchSeconds();
            const int n = painter.drawView(dc, Point(0, 0), view, 50, blitter);
            const double ms = (benchSeconds() - t0) * 1000.0;
            longest = std::max(longest, ms);
            if (n == 0)
                break;
        }
    }
    state.counters["longest_pass_ms"] = longest;
}
BENCHMARK(BM_LongestPaintPass)->Arg(-16)->Arg(-15)->Arg(-2)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// ---------------------------------------------------------- outline steps

// Copies each strip's part as the screen would take it: the bytes sent.
struct CopyingBlitter : ViewStripBlitter {
    std::vector<uint8_t> screen = std::vector<uint8_t>(size_t(3) * 2048 * 64);
    int64_t bytes = 0;
    int strips = 0;
    bool blitStrip(const ViewStrip& s, const Point&, FBitmap::CacheViewBase*) override
    {
        const size_t row = size_t(3) * s.width;
        for (int y = 0; y < s.height; ++y)
            std::memcpy(screen.data() + (size_t(y) * row) % (screen.size() - row),
                        s.rows + size_t(y) * s.stride, row);
        bytes += int64_t(row) * s.height;
        ++strips;
        return true;
    }
};

using namespace bench;

// A 1050 x 800 window's view of the document at the zoom (1: 1:1, -2:
// 1:2), drawn whole.
struct OutlineView {
    FBitmapRoot* root;
    FBitmap::CacheView view;
    ViewPainter painter{benchNow};
    NullDC dc;
    CopyingBlitter blitter;
    OutlineView(int64_t zoomArg, int64_t shape) : root(outlineDocument(int(shape))), view(root)
    {
        outlineWindowView(*root, view, zoomArg);
        while (pass() > 0) {
        }
        blitter.bytes = 0;
        blitter.strips = 0;
    }
    ~OutlineView() { root->removeCache(&view, false, false); }
    int pass() { return painter.drawView(dc, Point(0, 0), view, 1 << 30, blitter); }
    // The moving outline's step: the tick and the paint pass it asks for.
    int step()
    {
        root->tickOutline();
        return pass();
    }
};

// One step of the moving outline of a selection (arg 2: the whole
// picture, an ellipse, a diagonal band) in the window at 1:1 and 1:2: the
// tiles composed, the calls to the screen and the bytes they send, beside
// memcpy of the bytes of the display tiles the step draws (24-bit, as they
// go to the screen).
void BM_OutlineStep(benchmark::State& state)
{
    OutlineView v(state.range(0), state.range(1));
    int64_t tiles = 0;
    for (auto _ : state)
        tiles += v.step();
    const double steps = double(state.iterations());
    state.counters["tiles"] = double(tiles) / steps;
    state.counters["calls"] = v.blitter.strips / steps;
    state.counters["sent_bytes"] = double(v.blitter.bytes) / steps;
    state.SetBytesProcessed(tiles * 64 * 64 * 3);
}
BENCHMARK(BM_OutlineStep)
    ->ArgsProduct({{1, -2}, {WholePicture, Ellipse, DiagonalBand}})
    ->ArgNames({"zoom", "shape"})
    ->Unit(benchmark::kMicrosecond);

void BM_MemcpyOutlineTiles(benchmark::State& state)
{
    int64_t tiles = 0;
    {
        OutlineView v(state.range(0), state.range(1));
        tiles = v.step();
    }
    bench::memcpyEachIteration(state, tiles * 64 * 64 * 3);
}
BENCHMARK(BM_MemcpyOutlineTiles)
    ->ArgsProduct({{1, -2}, {WholePicture, Ellipse, DiagonalBand}})
    ->ArgNames({"zoom", "shape"})
    ->Unit(benchmark::kMicrosecond);
