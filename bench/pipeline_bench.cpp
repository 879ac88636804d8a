// The pixel stages at large sizes: straight copy, shrink, enlarge, counting,
// palette building and dithering, beside a plain memcpy of the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "imagelib/core/Dither.h"
#include "imagelib/core/Resize.h"

namespace {

// Times the imagelib filters on a generated picture, with a sink that drops what it gets, so
// neither files nor a display take part. copyThrough chains the picture, a resize, a copy and the
// sink; the caller chooses the two sizes. The dithering run first builds a palette from the
// picture and then reads the picture again to dither with it. Pictures are made before the loop,
// while filters and ports are made anew in each iteration.
struct Picture : iPIXIO {
    PixInfo_t info;
    std::vector<RGB32_t> px;
    Picture(int w, int h, bool alpha)
    {
        info.width = w;
        info.height = h;
        info.format = kPixTrue;
        info.pixBit = 32;
        info.sampleBits = 8;
        info.samples = 4;
        info.hasAlpha = alpha;
        px.resize(size_t(w) * size_t(h));
        uint32_t s = 1;
        for (RGB32_t& p : px) {
            // The sequence is fixed and wraps at 32 bits, so every run sees the same picture. The
            // first word is 0x0029E2C0, or 0xFF29E2C0 without alpha, where the top byte is forced
            // to full.
            s = s * 214013u + 2531011u;
            p = RGB32_t::fromWord(s | (alpha ? 0 : 0xFF000000u));
        }
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        // A count below 1 goes straight back, with buf and flags untouched. Nothing is clipped
        // otherwise: the caller has to keep x + count within the row.
        if (count < 1)
            return count;
        std::memcpy(buf, &px[size_t(y) * size_t(info.width) + size_t(x)], size_t(count) * 4);
        flags = 0;
        return count;
    }
};

// Returning count reports every pixel as taken. The second overload does the same for rows of
// bytes.
struct Null : iPIXIO {
    int putPix(int, int, int count, const RGB32_t*, int) override { return count; }
    int putPix(int, int, int, int count, const uint8_t*, int) override { return count; }
};

void copyThrough(benchmark::State& st, int w, int h, int tw, int th, bool alpha)
{
    Picture pic(w, h, alpha);
    Null sink;
    // Only the size differs from the source, so no change of pixel format enters the timing.
    PixInfo_t target = pic.info;
    target.width = tw;
    target.height = th;
    for (auto _ : st) {
        Progress prog;
        PixPort src{pic.info, &pic};
        QViFltResize resize(PixCaps_t(), target, src, prog);
        PixInfo_t mid = target;
        PixPort mport{mid, &resize};
        QViFltCopy copy(PixCaps_t(), target, mport, prog);
        PixPort dst{target, &sink};
        copy.run(dst, kModeRGB32);
    }
    // Counts source pixels, whatever the target size. Enlarging 1024 to 1536 counts 4,194,304
    // bytes per iteration although 9,437,184 come out.
    st.SetBytesProcessed(int64_t(st.iterations()) * w * h * 4);
}

void BM_PlainMemcpy4096(benchmark::State& st)
{
    bench::memcpyEachIteration(st, int64_t(4096) * 4096 * 4);
}
BENCHMARK(BM_PlainMemcpy4096)->Unit(benchmark::kMillisecond);

void BM_Copy4096(benchmark::State& st) { copyThrough(st, 4096, 4096, 4096, 4096, false); }
BENCHMARK(BM_Copy4096)->Unit(benchmark::kMillisecond);
void BM_Shrink4096To1024(benchmark::State& st) { copyThrough(st, 4096, 4096, 1024, 1024, false); }
BENCHMARK(BM_Shrink4096To1024)->Unit(benchmark::kMillisecond);
// The two axes shrink by different factors, 4096 / 120 = 34.1 and 4096 / 96 = 42.7.
void BM_Shrink4096To120Alpha(benchmark::State& st) { copyThrough(st, 4096, 4096, 120, 96, true); }
BENCHMARK(BM_Shrink4096To120Alpha)->Unit(benchmark::kMillisecond);
void BM_Enlarge1024To1536(benchmark::State& st) { copyThrough(st, 1024, 1024, 1536, 1536, false); }
BENCHMARK(BM_Enlarge1024To1536)->Unit(benchmark::kMillisecond);

void BM_QuantizeDither1024(benchmark::State& st)
{
    Picture pic(1024, 1024, false);
    Null sink;
    for (auto _ : st) {
        Progress prog;
        PixPort src{pic.info, &pic};
        PalInfo_t pal;
        QViFltQuantize quant(PixCaps_t(), pic.info, src, prog);
        quant.setup(PalInfo_t::kAdaptive, 0, &pal);
        // Has to finish before the dither is set up, since the dither works with the palette built
        // here.
        quant.run(src, kModeRGB32);
        QViFltDither dither(PixCaps_t(), pic.info, src, prog);
        dither.setup(PalInfo_t::kDiffuse, &pal, 0xFFFFFFFFu);
        // Asked after setup, and used for both the copy and the sink's port, so that both agree
        // with what the dither delivers.
        PixInfo_t di = dither.dstInfo();
        PixPort dport{di, &dither};
        QViFltCopy copy(PixCaps_t(), di, dport, prog);
        PixPort dst{di, &sink};
        copy.run(dst, kModeIndex8);
    }
}
BENCHMARK(BM_QuantizeDither1024)->Unit(benchmark::kMillisecond);

} // namespace
