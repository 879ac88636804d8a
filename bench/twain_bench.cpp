// A 4096-wide buffered-memory scan: strips taken from the source's buffers
// and read as rows, beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "imagelib/twain/TwainStrip.h"

namespace {

// Times how a filled transfer buffer of 64 rows is taken by a TwainStrip and read out row by row,
// for 24 and 48 bits per pixel. benchImage describes the image and stripAndRows fills the buffer
// once; each iteration then rewinds, takes and reads every row. copyOnly sets a memcpy beside it.
constexpr int kWidth = 4096;
constexpr int kRows = 64;   // per buffer

TwainImage benchImage(int bpp)
{
    twain::TW_IMAGEINFO i{};
    i.ImageWidth = kWidth;
    i.ImageLength = kRows;
    i.PixelType = twain::TWPT_RGB;
    i.SamplesPerPixel = 3;
    i.BitsPerPixel = int16_t(bpp);
    TwainImage image;
    image.assign(i, bpp == 48 ? 12 : 0);
    return image;
}

template <typename Pixel>
void stripAndRows(benchmark::State& state, int bpp)
{
    const TwainImage image = benchImage(bpp);
    const uint32_t bpr = uint32_t(image.rowBytes);
    TwainStrip strip;
    strip.setup(image, bpr * kRows);
    // The multiplier is odd, so the bytes run through all 256 values before repeating.
    for (uint32_t i = 0; i < strip.bufferSize(); ++i)
        strip.buffer()[i] = uint8_t(i * 7);
    twain::TW_IMAGEMEMXFER mx{};
    mx.BytesPerRow = bpr;
    mx.Columns = kWidth;
    mx.Rows = kRows;
    mx.BytesWritten = bpr * kRows;
    std::vector<Pixel> row(kWidth);
    for (auto _ : state) {
        TwainStrip& s = strip;
        // The same buffer and transfer record serve every iteration, so the strip is rewound
        // before each take.
        s.rewind();
        s.take(mx, true);
        for (int y = 0; y < kRows; ++y) {
            // The choice is made at compile time, so the reader for the other pixel type is not
            // instantiated.
            if constexpr (sizeof(Pixel) == 4)
                s.read32(y, kWidth, row.data());
            else
                s.read64(y, kWidth, row.data());
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bpr * kRows);
}

// At 24 bits this is 4096 * 3 * 64 = 786,432 bytes, and at 48 bits twice that.
void copyOnly(benchmark::State& state, int bpp) { bench::memcpyEachIteration(state, int64_t(kWidth) * bpp / 8 * kRows); }

void BM_TwainRgb24(benchmark::State& s) { stripAndRows<RGB32_t>(s, 24); }
void BM_MemcpyRgb24(benchmark::State& s) { copyOnly(s, 24); }
void BM_TwainRgb48Fill12(benchmark::State& s) { stripAndRows<RGB64_t>(s, 48); }
void BM_MemcpyRgb48(benchmark::State& s) { copyOnly(s, 48); }

BENCHMARK(BM_TwainRgb24);
BENCHMARK(BM_MemcpyRgb24);
BENCHMARK(BM_TwainRgb48Fill12);
BENCHMARK(BM_MemcpyRgb48);

}  // namespace

// Defines main(), so it may appear only once in a program; it runs the benchmarks registered in
// every file linked in.
BENCHMARK_MAIN();
