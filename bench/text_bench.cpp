// Text into a layer's mask: 100 characters of 200-pixel coverage blocks
// from a glyph source of fixed metrics, beside the plain per-pixel form
// (a tile announcement and a pixel read and write for each pixel) and
// memcpy of the mask bytes the glyphs cover. Also the bold smoothing of a
// 400 x 400 image beside the plain form of its rule.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/UndoBase.h"
#include "ui/palettes/text/BoldSmooth.h"
#include "ui/palettes/text/GlyphCompose.h"
#include "ui/palettes/text/TextLayout.h"
#include "ui/palettes/text/tests/BoldSmoothReference.h"
#include "ui/palettes/text/tests/FakeGlyphSource.h"

namespace {

constexpr int kGlyph = 200;

// An undo recorder that only counts, as the cheapest real one would.
class CountingRecorder : public QV::FBitmap::UndoBase {
public:
    void willModifyBlock(int, int) override { ++count; }
    void apply(bool) override {}
    void discard() override {}
    int memorySize() override { return 0; }
    long count = 0;
};

struct TextFixture {
    FakeGlyphSource source;
    TextLayout layout;
    TextRect rect;
    std::unique_ptr<QV::FBitmap> layer;
    CountingRecorder recorder;

    TextFixture()
    {
        source.ascent = kGlyph;
        source.descent = 0;
        source.fallback = {{kGlyph, kGlyph, 0, kGlyph, kGlyph, 0}, 40};
        layout.antiAlias = 1;
        std::string text;
        for (int line = 0; line < 10; ++line)
            text += "0123456789\n";
        layout.SetText(text.c_str());
        layout.Measure(source, &rect);
        layer.reset(QV::FBitmapRGB::create(rect.right - rect.left + 1, rect.bottom - rect.top + 1, false, false, 16));
        layer->resetMask(0, 16);
        layer->undoRecorder = &recorder;
    }
    ~TextFixture() { layer->undoRecorder = nullptr; }
};

void BM_TextRender(benchmark::State& state)
{
    TextFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.layout.Render(f.source, f.layer.get(), f.rect));
    state.SetBytesProcessed(state.iterations() * 100LL * kGlyph * kGlyph * 2);
}
BENCHMARK(BM_TextRender)->Unit(benchmark::kMillisecond);

// The same glyphs at the same places, each pixel announced and written
// through the node's own pixel access.
void BM_TextRenderPlainPerPixel(benchmark::State& state)
{
    TextFixture f;
    TextLayout::Glyph g;
    f.layout.GetGlyph(f.source, '0', g, kGlyph, false);
    QV::FBitmap* mask = f.layer->mask;
    for (auto _ : state) {
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                const int left = (f.rect.left - f.rect.left) + col * kGlyph, top = row * kGlyph;
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        const uint8_t c = g.pixels[size_t(y) * g.stride + x];
                        if (!c)
                            continue;
                        const QV::Point p(left + x, top + y);
                        if (!f.layer->contains(p) || !mask->contains(p))
                            continue;
                        f.layer->touchTile(p);
                        mask->touchTile(p);
                        const uint32_t v = mask->valueAt(p) + GlyphCompose::levelFor(c);
                        mask->setValueAt(p, uint16_t(v > 0xFFFF ? 0xFFFF : v), false);
                    }
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 100LL * kGlyph * kGlyph * 2);
}
BENCHMARK(BM_TextRenderPlainPerPixel)->Unit(benchmark::kMillisecond);

// The mask bytes the glyphs cover, copied.
void BM_TextMaskMemcpy(benchmark::State& state)
{
    bench::memcpyEachIteration(state, int64_t(100) * kGlyph * kGlyph * 2);
}
BENCHMARK(BM_TextMaskMemcpy)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> boldImage()
{
    // A bold glyph: strokes of solid 64 on 0.
    std::vector<uint8_t> v(400 * 400, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x / 20 + y / 30) % 3 == 0 || (x > 180 && x < 220))
                v[size_t(y) * 400 + x] = 64;
    return v;
}

void BM_BoldSmooth(benchmark::State& state)
{
    const std::vector<uint8_t> src = boldImage();
    std::vector<uint8_t> img(src.size());
    for (auto _ : state) {
        std::memcpy(img.data(), src.data(), src.size());
        boldSmooth(img.data(), 400, 400, 400);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoldSmooth)->Unit(benchmark::kMicrosecond);

void BM_BoldSmoothPlain(benchmark::State& state)
{
    const std::vector<uint8_t> src = boldImage();
    std::vector<uint8_t> img(src.size());
    for (auto _ : state) {
        std::memcpy(img.data(), src.data(), src.size());
        boldSmoothReference(img.data(), 400, 400, 400);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoldSmoothPlain)->Unit(benchmark::kMicrosecond);

} // namespace
