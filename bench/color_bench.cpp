// Colour selection: the colour field's picture in each mode beside the
// plain per-pixel form of the same rule and memcpy of its bytes; a full
// swatch grid of previews of each kind; the texture page's load of a large
// file into its 16-bit copy beside the image library's load of the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "document/imageio/ImageFileOps.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/CacheViewBase.h"
#include "ui/color/model/ColorField.h"
#include "ui/color/model/SampleGrid.h"
#include "ui/color/model/TextureImage.h"
#include "ui/color/model/tests/FieldReference.h"

namespace {

using namespace tvcolor;

// Both picture builders use this one colour, so their timings answer to the same input. Its three
// channel values all differ.
PickerColor fieldColour()
{
    PickerColor c;
    c.setRgb(0x3456, 0x9ABC, 0xDEF0);
    return c;
}

// One buffer serves all three field benchmarks. It holds 256 rows of a 256-pixel-wide picture, and
// the builders get a bare pointer with no length, so the size fieldImageSize gives for a mode must
// fit within that.
std::vector<uint8_t>& fieldBuffer()
{
    static std::vector<uint8_t> b(static_cast<size_t>(fieldRowBytes(256)) * 256);
    return b;
}

// The height is multiplied by the row size from fieldRowBytes, the same measure that sizes the
// buffer, so the memcpy runs and the throughput figures count the same bytes for a mode.
size_t fieldBytes(int mode)
{
    const FieldSize s = fieldImageSize(mode);
    return static_cast<size_t>(fieldRowBytes(s.width)) * s.height;
}

void BM_FieldImage(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const PickerColor c = fieldColour();
    std::vector<uint8_t>& out = fieldBuffer();
    for (auto _ : state) {
        buildFieldImage(mode, c, QV::FBitmap::CacheViewBase::toDisplayColor, out.data());
        // Nothing reads the picture afterwards; this keeps the compiler from treating the work as
        // dead and removing it.
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fieldBytes(mode)));
}

void BM_FieldImagePlain(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const PickerColor c = fieldColour();
    std::vector<uint8_t>& out = fieldBuffer();
    for (auto _ : state) {
        reference::fieldImagePlain(mode, c, QV::FBitmap::CacheViewBase::toDisplayColor, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fieldBytes(mode)));
}

void BM_FieldMemcpy(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    std::vector<uint8_t>& out = fieldBuffer();
    // Built once, at the buffer's full length, so it covers whichever mode runs first and those
    // after it.
    static std::vector<uint8_t> from(out.size(), 7);
    for (auto _ : state) {
        std::memcpy(out.data(), from.data(), fieldBytes(mode));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fieldBytes(mode)));
}

BENCHMARK(BM_FieldImage)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldImagePlain)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldMemcpy)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

std::unique_ptr<CColorBase> sourceOfKind(int kind)
{
    // The ends run opposite ways in the first and third values, so the gradient previews have a
    // real span to cover.
    const QV::ChannelValues a(QV::Color16(0, 0x4000, 0xFFFF, 0xFFFF)), b(QV::Color16(0xFFFF, 0x8000, 0, 0xFFFF));
    switch (kind) {
    case KindSimple: return std::make_unique<CColorSimple>(QV::Color16(1, 2, 3, 0xFFFF));
    case KindGrad: return std::make_unique<CColorGrad>(a, b, 1, 0.5f, 0.75f, 3, 1, 3, 3);
    case KindToneGrad: return std::make_unique<CColorToneGrad>(a, b, 1, 0.5f, 0.75f, 3, 1, 3);
    // KindTexture lands here, as does any value not listed above.
    default: {
        auto* image = QV::FBitmapRGB::create(640, 480, false, false, 16);
        return std::make_unique<CColorTexture>(image);
    }
    }
}

// 72 cell previews (the engine bitmaps, without a drawing context).
void BM_GridPreviews(benchmark::State& state)
{
    // The source is built before the loop, so only the previews are timed. One iteration is a
    // whole grid, not one cell.
    const std::unique_ptr<CColorBase> source = sourceOfKind(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int cell = 0; cell < SampleGrid::kCells; ++cell) {
            // The preview belongs to the caller and is freed at the end of each pass, so its
            // release is part of the measured time.
            std::unique_ptr<QV::FBitmap> p(source->makePreview({1, 1, 19, 17}));
            benchmark::DoNotOptimize(p.get());
        }
}
BENCHMARK(BM_GridPreviews)->Arg(KindSimple)->Arg(KindGrad)->Arg(KindTexture)->Arg(KindToneGrad)->Unit(benchmark::kMillisecond);

// A 4000 x 3000 24-bit file, written once.
const std::string& largeFile()
{
    // The initialiser runs on the first call only. Both load benchmarks call this ahead of their
    // timed loops, so writing the file is never timed.
    static const std::string path = [] {
        // A BMP row must fill a multiple of four bytes; 4000 * 3 = 12000 already does, so no
        // padding is written. Another width may need it.
        const int w = 4000, h = 3000, stride = w * 3;
        // The process id keeps two runs at the same time from writing to one file.
        std::string p = "/tmp/tv-color-bench-" + std::to_string(::getpid()) + ".bmp";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        // Writes the n low bytes of v, lowest first, whatever the machine's byte order: le(24, 2)
        // gives 0x18, 0x00.
        auto le = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
        };
        const uint32_t bytes = static_cast<uint32_t>(stride) * h;
        std::fputs("BM", f);
        // Pixels start after 14 + 40 = 54 header bytes, so the stated file size is 54 + 36000000 =
        // 36000054.
        le(54 + bytes, 4), le(0, 4), le(54, 4);
        le(40, 4), le(w, 4), le(h, 4), le(1, 2), le(24, 2), le(0, 4), le(bytes, 4), le(2835, 4), le(2835, 4),
            le(0, 4), le(0, 4);
        std::vector<uint8_t> row(static_cast<size_t>(stride));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The casts keep the low eight bits, so the ramps wrap: at x = 100 the second byte
                // is 300 - 256 = 44.
                row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(x + y);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(x * 3);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(y / 7);
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_TextureLoad(benchmark::State& state)
{
    const std::string& path = largeFile();
    for (auto _ : state) {
        // Both bitmaps are released within the iteration, so the time covers load, conversion and
        // release.
        std::unique_ptr<QV::FBitmap> loaded(loadImageFileAsRgb(path.c_str()));
        std::unique_ptr<QV::FBitmap> copy(textureCopy16(loaded.get()));
        if (!copy)
            state.SkipWithError("load failed");
    }
}

void BM_LibraryLoad(benchmark::State& state)
{
    const std::string& path = largeFile();
    for (auto _ : state) {
        // Starting from null keeps the delete below harmless when a failed load leaves the pointer
        // untouched.
        QV::FBitmapRoot* root = nullptr;
        if (!loadImageFile(root, path.c_str(), false))
            state.SkipWithError("load failed");
        delete root;
    }
}
// Wall-clock time also counts waiting on the file and work done on other threads, which the main
// thread's processor time would miss.
BENCHMARK(BM_TextureLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
