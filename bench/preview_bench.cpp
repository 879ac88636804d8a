// The open dialog's preview job on 4096 x 4096 files into a 120 x 96 box,
// beside a load of the same file into a receiver that keeps nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageFile.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/wincore/PreviewJob.h"

namespace {

// Times the preview job on a PNG, a JPEG and a TIFF file of the same generated ramp, beside a
// plain load of each. The benchmark argument picks the format through extOf, and file writes the
// picture on first use, before the timed loop, for later runs to share. The plain load ends in a
// sink that drops the rows, the preview in a small bitmap, with its pauses let through or
// suppressed.
constexpr int kSide = 4096;

std::string path(const char* ext)
{
    // An unset or empty TMPDIR falls back to /tmp.
    const char* t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp") + "/tv_preview_bench." + ext;
}

struct Ramp : iPIXIO {
    PixInfo_t info;
    Ramp()
    {
        info.width = info.height = kSide;
        info.format = kPixTrue;
        info.pixBit = 24;
        info.sampleBits = 8;
        info.samples = 3;
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p = info;
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        // The casts wrap at 256: column 300 in row 5 gives 44, 5 and 300 ^ 5 = 297, which becomes
        // 41.
        for (int i = 0; i < count; ++i)
            buf[i] = RGB32_t{uint8_t(x + i), uint8_t(y), uint8_t((x + i) ^ y), 255};
        flags = 0;
        return count;
    }
};

// Takes every row and keeps none.
struct Discard : iPIXIO {
    // Limits samples to 8 bits and leaves the other capabilities as they were passed in.
    int caps(PixCaps_t& c) override
    {
        c.maxSampleBits = 8;
        return 1;
    }
    int setFormat(int, const ImgInfo_t&, PixInfo_t&, const PixInfo_t&, int) override { return 1; }
    int putPix(int, int, int count, const RGB32_t*, int) override { return count; }
};

// The preview sink, with or without its pauses for the dialog's repaint.
struct Sink : QVPreBmp {
    bool pauses;
    Sink(bitmap_t& b, bool p) : QVPreBmp(b, Rect{0, 0, 120, 96}), pauses(p) {}
    void pause() override
    {
        if (pauses)
            QVPreBmp::pause();
    }
};

const std::string& file(const char* ext)
{
    static std::string made[3];
    // The first letter picks the slot, so formats have to differ in it: p is 0, j is 1 and
    // everything else is 2.
    int i = ext[0] == 'p' ? 0 : ext[0] == 'j' ? 1 : 2;
    if (made[i].empty()) {
        made[i] = path(ext);
        Ramp r;
        ImageLIB().save(made[i].c_str(), r, ImageLIB::FileIO{}, 1);
    }
    return made[i];
}

const char* extOf(int64_t i) { return i == 0 ? "png" : i == 1 ? "jpg" : "tif"; }

void BM_PlainLoad(benchmark::State& state)
{
    // Fetched before the loop, so writing the file is never timed.
    const std::string& f = file(extOf(state.range(0)));
    ImageLIB lib;
    Discard sink;
    for (auto _ : state)
        lib.load(f.c_str(), sink, ImageLIB::FileIO{}, 1);
    state.SetLabel(extOf(state.range(0)));
}

void previewRun(benchmark::State& state, bool pauses)
{
    const char* ext = extOf(state.range(0));
    const std::string& f = file(ext);
    int one = 1;
    ImageFile list(0, ImageLIB::FileIO{}, &one, 0);
    ImgFileInfo_t info;
    // The file's info is read once and reused, so the loop holds only the job itself. On failure
    // the function returns before the loop, as SkipWithError requires.
    if (!list.readInfo(f.c_str(), info)) {
        state.SkipWithError("no file");
        return;
    }
    int e = list.findFormat(ext);
    // The size has to match the rectangles given to the sink and to the job.
    DIBmp bmp(120, 96, 32);
    Sink sink(bmp, pauses);
    iIMGIO::DLGINFO options;
    for (auto _ : state)
        tarv::runPreviewJob(list, list.entry(e), info, &options, sink, Rect{0, 0, 120, 96});
    state.SetLabel(ext);
}

void BM_PreviewJob(benchmark::State& state) { previewRun(state, false); }
void BM_PreviewJobWithPauses(benchmark::State& state) { previewRun(state, true); }

} // namespace

BENCHMARK(BM_PlainLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewJob)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so it runs all three formats. The fixed count keeps the pauses
// from being repeated as often as the library would choose.
BENCHMARK(BM_PreviewJobWithPauses)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);
