// The view's zoom: a 4096x4096 16-bit RGB source with a mask, served as
// prepared tiles (composition left out), resampled to a 1920x1080 screen
// area (the whole target when smaller) at the view's zooms, beside libvips
// making the same area single-threaded and memcpy of the output bytes; and
// the display conversion of that screen's 510 tiles beside memcpy.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchTiles.h"
#include "bench/MemcpyPeer.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/host/CacheViewBase.h"
#include "engine/host/Resampler.h"
#include "engine/tiles/PixBlk8.h"

#include <vips/vips.h>

namespace {

// 4096 is 64 tiles of 64 pixels a side. At zooms 1/16 to 1/4 the target is smaller than the
// screen, which is why every size below goes through std::min.
constexpr int kSide = 4096;
constexpr int kScreenW = 1920, kScreenH = 1080;

// One core, as the view runs on the user-interface thread.
const bool pinned = [] {
    // Runs during static initialisation, so the main thread is already on CPU 0 when the first
    // benchmark starts; pid 0 means the calling thread, and threads it starts later inherit the
    // mask.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}();

// Gives the resampler a size and a type only. Its pixels come from the fetch function, so no
// channels are filled here and createEmpty has nothing to make.
class SourceNode : public QV::FBitmap {
public:
    SourceNode() : FBitmap(kSide, kSide, 0) {}
    int type() const override { return TypeRGB; }
    FBitmap* createEmpty(int, int, uint8_t) override { return nullptr; }
};

// The source must hold at least 4096 samples: 64 x 64 samples of two bytes are the 8192 bytes
// copied.
QV::PixBlk16 tileOf(const std::vector<uint16_t>& s)
{
    QV::PixBlk16 t;
    std::memcpy(t.writableDataExpanded(), s.data(), 8192);
    return t;
}

// Eight photographic variants per channel; a partial mask of its own.
struct Tiles {
    std::vector<QV::PixBlk16> photo;
    QV::PixBlk16 partial;
    Tiles()
    {
        for (int k = 0; k < 8; ++k)
            photo.push_back(tileOf(bench::photoTile(k)));
        std::vector<uint16_t> m(4096);
        // Steps through the 16-bit range and wraps: i = 1771 gives 65527 and i = 1772 gives 65564
        // - 65536 = 28. Neighbouring samples therefore differ, and the tile cannot pass for a
        // constant one.
        for (int i = 0; i < 4096; ++i)
            m[i] = static_cast<uint16_t>((i * 37) % 65536);
        partial = tileOf(m);
    }
};

Tiles& tiles()
{
    // Built on first use and shared by the fetcher, the libvips image and the display benchmark,
    // so they work on the same samples.
    static Tiles t;
    return t;
}

QV::Resampler::Fetch fetcher(bool opaque)
{
    return [opaque](QV::PixBlkRGB& c, QV::PixBlk16& m, const QV::Point& o) {
        const Tiles& t = tiles();
        // Picks a variant from the tile column and row: origin (128, 64) is column 2, row 1, so k
        // = (2 * 3 + 1) & 7 = 7, and red, green and blue take variants 7, 0 and 1. A step right
        // moves k by 3 and a step down by 1, so adjacent tiles differ.
        const int k = ((o.x >> 6) * 3 + (o.y >> 6)) & 7;
        c.red = t.photo[k];
        c.green = t.photo[(k + 1) & 7];
        c.blue = t.photo[(k + 2) & 7];
        m = opaque ? QV::PixBlk16(0xFFFF) : t.partial;
    };
}

// Benchmarks receive an index into this table, not the zoom. BM_Resample, BM_MemcpyOutput and
// BM_Vips share the indexes, so results with the same first argument belong together.
const double kZooms[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 0.75, 1, 1.5, 2, 3, 16};

int64_t outputBytes(const QV::Resampler& r)
{
    // Eight bytes a pixel are three colours and the mask at 16 bits each. A target that covers the
    // screen gives 1920 * 1080 * 8 = 16,588,800 bytes.
    return int64_t(std::min(r.targetWidth(), kScreenW)) * std::min(r.targetHeight(), kScreenH) * 8;
}

// args: zoom index, smoothing, opaque.
void BM_Resample(benchmark::State& state)
{
    SourceNode node;
    const double z = kZooms[state.range(0)];
    QV::Resampler r(&node, z, z, state.range(1) != 0, false, true);
    const auto fetch = fetcher(state.range(2) != 0);
    // Rounds up to whole tiles: 1920 gives 30 columns and 1080 gives 17 rows, 510 tiles. The last
    // row is resampled whole although outputBytes counts only the rows on the screen.
    const int cols = (std::min(r.targetWidth(), kScreenW) + 63) / 64;
    const int rows = (std::min(r.targetHeight(), kScreenH) + 63) / 64;
    QV::PixBlkRGB colour;
    QV::PixBlk16 mask;
    for (auto _ : state) {
        // Without this, later iterations could reuse source tiles kept from the one before and
        // leave the fetching out of the time.
        r.invalidateSourceCache();
        for (int ty = 0; ty < rows; ++ty)
            for (int tx = 0; tx < cols; ++tx)
                r.resampleTileFrom(QV::Point(tx * 64, ty * 64), colour, mask, fetch);
        benchmark::DoNotOptimize(mask.fill);
    }
    state.SetBytesProcessed(state.iterations() * outputBytes(r));
    state.SetLabel("zoom " + std::to_string(z));
}

void zoomArgs(benchmark::internal::Benchmark* b)
{
    // Two mask kinds, two smoothing settings and 11 zooms make 44 runs. The order inside Args must
    // match the range(0) to range(2) reads in BM_Resample.
    for (int opaque : {1, 0})
        for (int smooth : {0, 1})
            for (int i = 0; i < static_cast<int>(std::size(kZooms)); ++i)
                b->Args({i, smooth, opaque});
}
BENCHMARK(BM_Resample)->Apply(zoomArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyOutput(benchmark::State& state)
{
    SourceNode node;
    const double z = kZooms[state.range(0)];
    // Made only to ask for the target size, so the copy moves exactly the bytes BM_Resample
    // reports for that zoom.
    QV::Resampler r(&node, z, z, false, false, true);
    bench::memcpyEachIteration(state, outputBytes(r));
}
BENCHMARK(BM_MemcpyOutput)
    ->DenseRange(0, static_cast<int>(std::size(kZooms)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same 4-band 16-bit image in memory; same zoom and output area.
void BM_Vips(benchmark::State& state)
{
    // Set up once per process. One worker matches the single-threaded view, and the operation
    // cache is off because a repeated identical operation would otherwise be answered from it
    // instead of computed.
    static const bool started = [] {
        VIPS_INIT("view_bench");
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
    // Static because libvips reads this memory in place without copying it, so it must outlive
    // each image made over it. It takes 4096 * 4096 * 4 samples, 128 MiB.
    static std::vector<uint16_t> pixels = [] {
        std::vector<uint16_t> p(size_t(kSide) * kSide * 4);
        const Tiles& t = tiles();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // The same variant choice as in fetcher, per pixel: x = 130, y = 65 gives k = 7
                // and i = 1 * 64 + 2 = 66, the sample's place inside its tile.
                const int k = ((x >> 6) * 3 + (y >> 6)) & 7, i = (y & 63) * 64 + (x & 63);
                uint16_t* q = &p[(size_t(y) * kSide + x) * 4];
                q[0] = t.photo[k].data()[i];
                q[1] = t.photo[(k + 1) & 7].data()[i];
                q[2] = t.photo[(k + 2) & 7].data()[i];
                // The fourth band is fully opaque, so these runs compare with the opaque ones of
                // BM_Resample.
                q[3] = 0xFFFF;
            }
        return p;
    }();
    const double z = kZooms[state.range(0)];
    const bool smooth = state.range(1) != 0;
    SourceNode node;
    QV::Resampler r(&node, z, z, smooth, false, true);
    const int w = std::min(r.targetWidth(), kScreenW), h = std::min(r.targetHeight(), kScreenH);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size() * 2, kSide, kSide, 4,
                                                   VIPS_FORMAT_USHORT);
        VipsImage* scaled = nullptr;
        // The factor is at least 1 in both directions. A reduction is rounded, so 1/3 gives 3 even
        // if 1 / z falls just short of it; an enlargement is truncated, so 1.5 gives 1 and fails
        // the integer test below.
        const int n = static_cast<int>(z >= 1 ? z : 1 / z + 0.5);
        const bool integer = std::abs((z >= 1 ? z : 1 / z) - n) < 1e-9;
        // Zoom 1/3 shrinks by 3 and an unsmoothed 3 repeats pixels. Zooms 1/16, 0.75, 1 and 1.5
        // and smoothed enlargements go through the affine transform, bilinear only when smoothing
        // an enlargement.
        int rc;
        // 1/16 is point-sampled in the view (integer reduction stops at 15).
        if (z < 1 && integer && n < 16)
            rc = vips_shrink(in, &scaled, n, n, nullptr);
        else if (z > 1 && integer && !smooth)
            rc = vips_zoom(in, &scaled, n, n, nullptr);
        else
            rc = vips_affine(in, &scaled, z, 0, 0, z, "interpolate",
                             smooth && z > 1 ? vips_interpolate_bilinear_static() : vips_interpolate_nearest_static(),
                             nullptr);
        VipsImage* area = nullptr;
        // Its rounding of the size may leave a pixel less than ours.
        if (rc == 0)
            rc = vips_extract_area(scaled, &area, 0, 0, std::min(w, scaled->Xsize), std::min(h, scaled->Ysize), nullptr);
        size_t size = 0;
        // libvips works on demand: the calls above mostly build a pipeline, and the pixels of the
        // area are computed here. The returned buffer belongs to the caller, and g_free accepts
        // null after a failure.
        void* out = rc == 0 ? vips_image_write_to_memory(area, &size) : nullptr;
        g_free(out);
        if (area)
            g_object_unref(area);
        if (scaled)
            g_object_unref(scaled);
        g_object_unref(in);
        if (rc != 0)
            state.SkipWithError("vips failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 8);
    state.SetLabel("zoom " + std::to_string(z));
}
BENCHMARK(BM_Vips)->Apply([](benchmark::internal::Benchmark* b) {
    for (int smooth : {0, 1})
        for (int i = 0; i < static_cast<int>(std::size(kZooms)); ++i)
            b->Args({i, smooth});
})->Unit(benchmark::kMillisecond)->UseRealTime();

// Display conversion of the 510 tiles of a 1920x1080 screen.
constexpr int kScreenTiles = 510;

void BM_DisplayConvert(benchmark::State& state)
{
    using View = QV::FBitmap::CacheViewBase;
    View::setDisplayGamma(0.05f);
    std::vector<QV::PixBlkRGB> in(kScreenTiles);
    for (int i = 0; i < kScreenTiles; ++i) {
        in[i].red = tiles().photo[i & 7];
        in[i].green = tiles().photo[(i + 1) & 7];
        in[i].blue = tiles().photo[(i + 2) & 7];
    }
    QV::PixBlk8 r, g, b;
    // 0 converts plainly and 1 finely; 2 and 3 convert plainly and then run the tone or the dither
    // over the 8-bit result. The names array below and the DenseRange must keep this numbering.
    const int kind = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const QV::PixBlkRGB& t : in) {
            if (kind == 1)
                View::convertTileFine(t, r, g, b);
            else
                View::convertTilePlain(t, r, g, b);
            if (kind == 2)
                View::applyDisplayTone(r, g, b);
            if (kind == 3)
                View::ditherTile(r, g, b);
        }
        benchmark::DoNotOptimize(r.data());
    }
    static const char* names[] = {"plain", "fine", "plain+tone", "plain+dither"};
    state.SetLabel(names[kind]);
    // Counts output bytes: 510 tiles of three 8-bit channels are 6,266,880, the amount
    // BM_MemcpyDisplayTiles copies.
    state.SetBytesProcessed(state.iterations() * int64_t(kScreenTiles) * 3 * 4096);
}
BENCHMARK(BM_DisplayConvert)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemcpyDisplayTiles(benchmark::State& state) { bench::memcpyEachIteration(state, int64_t(kScreenTiles) * 3 * 4096); }
BENCHMARK(BM_MemcpyDisplayTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
