// The thumbnail decoder on the largest thumbnail it draws, beside bare
// libjpeg-turbo decoding the same stream to the same 32-bit pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "imagelib/thumb/JpgThumb.h"

namespace {

// Times the decoding of one synthetic 1024 x 1024 JPEG to four bytes per pixel, through JpgThumb
// and through direct libjpeg calls. makeStream compresses the picture in memory and stream() keeps
// a sequential and a progressive version, chosen by the benchmark argument 0 or 1. The pixel
// buffer is allocated before the loop, but each iteration creates its decoder anew, so setup and
// teardown are timed on both sides.
constexpr int kSide = 1024;

std::vector<uint8_t> makeStream(bool progressive)
{
    std::vector<uint8_t> px(size_t(kSide) * kSide * 3);
    uint32_t s = 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The fixed seed and unsigned wraparound give the same noise, and so the same stream,
            // on every run.
            s = s * 214013u + 2531011u;
            uint8_t* p = &px[(size_t(y) * kSide + x) * 3];
            // The cast keeps the low eight bits: at the right edge 255 + 15 = 270 becomes 14.
            p[0] = uint8_t(x / 4 + ((s >> 16) & 15));
            p[1] = uint8_t(y / 4);
            p[2] = uint8_t((x + y) / 8 + ((s >> 20) & 7));
        }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself, and the caller must
    // release it with free().
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite earlier settings, so they come after the
    // colour space and before quality and progression.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &px[size_t(c.next_scanline) * kSide * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // buf and size are final only after jpeg_finish_compress, so the copy is taken here.
    std::vector<uint8_t> out(buf, buf + size);
    free(buf);
    return out;
}

const std::vector<uint8_t>& stream(bool progressive)
{
    // Both streams are built on the first call, which the benchmarks make before their timed
    // loops.
    static const std::vector<uint8_t> seq = makeStream(false), prog = makeStream(true);
    return progressive ? prog : seq;
}

void BM_JpgThumb(benchmark::State& state)
{
    const std::vector<uint8_t>& jpg = stream(state.range(0) != 0);
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        JpgThumb thumb;
        benchmark::DoNotOptimize(thumb.decode(px.data(), kSide * 4, kSide, kSide, jpg.data(), int64_t(jpg.size()), 1));
        benchmark::ClobberMemory();
    }
}

void BM_LibjpegTurbo(benchmark::State& state)
{
    const std::vector<uint8_t>& jpg = stream(state.range(0) != 0);
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr err;
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
        jpeg_read_header(&d, TRUE);
        // jpeg_read_header sets default decoding parameters, so these choices must follow it and
        // precede jpeg_start_decompress.
        d.out_color_space = JCS_EXT_BGRA;
        d.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &px[size_t(d.output_scanline) * kSide * 4];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_JpgThumb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurbo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
