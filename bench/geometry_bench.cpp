// The engine's rasterisation and selection geometry beside peers measured
// in the same run:
// - scan conversion of a 1,000-vertex circle filling 4000x4000, a
//   self-crossing 10,000-point scribble and a 5,000-segment polyline of
//   width 3 (outlined, then filled contour by contour), into a plain
//   16-bit array through the callbacks and into a 16-bit node through the
//   polygon fill; beside cairo filling the same paths into an A8 surface
//   (even-odd, default antialiasing);
// - flood fill of a 4000x4000 48-bit layer (plain, noise at 25 %
//   tolerance, a maze of one-pixel corridors) beside libvips' flood (plain
//   and maze) and a plain scanline flood written here; writing the mask
//   once as the floor for the plain layer;
// - growing a 4000x3000 selection by 1, 10 and 100 beside libvips'
//   morphology with the equivalent diamond;
// - the histogram of a 4000x3000 48-bit layer beside libvips' histogram.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <vips/vips.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/flood/FloodFill.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "engine/geometry/raster/StrokeOutline.h"
#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/geometry/tone/Histogram.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace {

using namespace QV;

// ---------------------------------------------------------------- shapes

constexpr int kCanvas = 4000;

// Radius 1999.5 about (2000, 2000) keeps the vertices between 0.5 and 3999.5, so the circle fills
// the canvas without being clipped. Vertex 0 is (3999.5, 2000) and vertex 250 about (2000,
// 3999.5); the first vertex is not repeated at the end.
TmpPolygon<float> circle()
{
    TmpPolygon<float> p;
    for (int i = 0; i < 1000; ++i) {
        const double a = 2 * M_PI * i / 1000;
        p.add(TmpPoint<float>(static_cast<float>(2000 + 1999.5 * std::cos(a)),
                              static_cast<float>(2000 + 1999.5 * std::sin(a))));
    }
    return p;
}

// A pen's random walk: smooth turns, steps of about `step` pixels, kept on
// the canvas.
TmpPolygon<float> walk(int points, float step, uint32_t seed)
{
    // A fixed seed gives the same walk on each run of one build, so the peers draw the same path.
    // The standard fixes the generator's sequence but not the distribution's, so another standard
    // library may draw a different one.
    std::mt19937 rng(seed);
    std::normal_distribution<float> turn(0, 0.6f);
    TmpPolygon<float> p;
    float x = 2000, y = 2000, a = 0;
    for (int i = 0; i < points; ++i) {
        // The point is stored before the step is taken, so the walk starts at the canvas centre
        // and the last computed step is dropped.
        p.add(TmpPoint<float>(x, y));
        a += turn(rng);
        x += step * std::cos(a);
        y += step * std::sin(a);
        // A step past the 10-pixel margin is clamped and the heading reversed, so the walk turns
        // back instead of sliding along the edge: x = 3995 becomes 3990.
        if (x < 10 || x > kCanvas - 10 || y < 10 || y > kCanvas - 10) {
            a += static_cast<float>(M_PI);
            x = std::fmin(std::fmax(x, 10.0f), kCanvas - 10.0f);
            y = std::fmin(std::fmax(y, 10.0f), kCanvas - 10.0f);
        }
    }
    return p;
}

const TmpPolyPolygon<float>& shape(int which)
{
    // Built by the first caller and kept for the process. The benchmarks take their shape before
    // the timed loop, so construction is not measured.
    static const std::array<TmpPolyPolygon<float>, 3> shapes = [] {
        TmpPolyPolygon<float> c, s, l;
        c.add(circle());
        s.add(walk(10000, 60, 7));
        // 5,001 points give 5,000 segments.
        TmpPolygon<float> line = walk(5001, 12, 9);
        outlineStroke(l, line, 1.5f, 1.5f, 0, 0);   // width 3
        return std::array<TmpPolyPolygon<float>, 3>{c, s, l};
    }();
    // The order circle, scribble, polyline is the index that shapeName() and byContour() test, so
    // the three must change together.
    return shapes[which];
}

const char* shapeName(int which) { return which == 0 ? "circle" : which == 1 ? "scribble" : "polyline"; }

// A bare coverage canvas with the two callbacks scan conversion needs, one for a pixel and one for
// a run of equal coverage. They are static, so the canvas reaches them through ctx.
struct Plain16 {
    std::vector<uint16_t> px = std::vector<uint16_t>(size_t(kCanvas) * kCanvas);
    // Composes coverage over what is already there, adding c's share of the remaining room.
    // Contours drawn one after another build up towards 65535 and cannot wrap.
    void put(int x, int y, int c)
    {
        if (c <= 0 || x < 0 || y < 0 || x >= kCanvas || y >= kCanvas)
            return;
        uint16_t& o = px[size_t(y) * kCanvas + x];
        // Adding the top bit stretches 0..65535 to 0..65536, so the shift by 16 loses nothing at
        // full coverage: c = 65535 gives s = 65536 and an empty pixel becomes 65535, while c =
        // 32767 stays as it is. The largest product, 65535 * 65536, still fits 32 bits.
        const uint32_t s = uint32_t(c) + (uint32_t(c) >> 15);
        o = uint16_t(o + (((0xFFFFu - o) * s) >> 16));
    }
    static void onPixel(void* ctx, int x, int y, int c) { static_cast<Plain16*>(ctx)->put(x, y, c); }
    static void onRun(void* ctx, int x0, int x1, int y, int c)
    {
        auto* p = static_cast<Plain16*>(ctx);
        if (c <= 0 || y < 0 || y >= kCanvas)
            return;
        // The run is half open, from x0 up to but not including x1, so the right end clips to
        // kCanvas and not to kCanvas - 1.
        x0 = std::max(x0, 0), x1 = std::min(x1, kCanvas);
        // At full coverage put() would give 65535 whatever the pixel held, so a plain fill has the
        // same result without reading the row.
        if (c == 0xFFFF) {
            std::fill(p->px.begin() + ptrdiff_t(y) * kCanvas + x0, p->px.begin() + ptrdiff_t(y) * kCanvas + x1, 0xFFFF);
            return;
        }
        for (int x = x0; x < x1; ++x)
            p->put(x, y, c);
    }
};

// Contours one by one (the thick line), the others as one even-odd shape.
bool byContour(int which) { return which == 2; }

void BM_ScanIntoArray(benchmark::State& state)
{
    const auto& s = shape(int(state.range(0)));
    Plain16 canvas;
    for (auto _ : state) {
        // Clearing the 32,000,000 bytes is part of the measured time, as the wipe is in the cairo
        // benchmark.
        std::fill(canvas.px.begin(), canvas.px.end(), 0);
        // Under the even-odd rule an area covered by two contours counts as outside. Overlapping
        // parts of the stroke's outline would turn into holes, so its contours are composed one at
        // a time.
        if (byContour(int(state.range(0)))) {
            for (int i = 0; i < s.count(); ++i)
                scanPolygon(s[i], &Plain16::onPixel, &Plain16::onRun, &canvas, 0xFFFF, false);
        } else {
            scanPolyPolygon(s, &Plain16::onPixel, &Plain16::onRun, &canvas, 0xFFFF, false);
        }
        benchmark::DoNotOptimize(canvas.px.data());
    }
    state.SetLabel(shapeName(int(state.range(0))));
}
BENCHMARK(BM_ScanIntoArray)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillPolygonIntoNode(benchmark::State& state)
{
    const auto& s = shape(int(state.range(0)));
    // One value, for the node's single 16-bit channel.
    ChannelValues white;
    white.add(0xFFFF);
    for (auto _ : state) {
        // Each pass fills a new node, made with the clock stopped, so neither its creation nor the
        // previous pass's pixels affect the figure.
        state.PauseTiming();
        std::unique_ptr<FBitmap> node(FBitmap::createNBit(kCanvas, kCanvas, 1, 16, nullptr));
        state.ResumeTiming();
        if (byContour(int(state.range(0)))) {
            for (int i = 0; i < s.count(); ++i)
                fillPolygon(*node, s[i], white, 0xFFFF, false, false);
        } else {
            fillPolyPolygon(*node, s, white, 0xFFFF, false, false);
        }
        // Freeing the node is kept off the clock too.
        state.PauseTiming();
        node.reset();
        state.ResumeTiming();
    }
    state.SetLabel(shapeName(int(state.range(0))));
}
BENCHMARK(BM_FillPolygonIntoNode)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Adds one closed contour to the context's current path without starting a new path, so a caller
// can gather several contours for a single fill. Closing supplies the edge from the last point
// back to the first.
void cairoPath(cairo_t* cr, const TmpPolygon<float>& p)
{
    for (int i = 0; i < p.count(); ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, p[i].x, p[i].y);
    cairo_close_path(cr);
}

void BM_CairoFillA8(benchmark::State& state)
{
    const auto& s = shape(int(state.range(0)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kCanvas, kCanvas);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (auto _ : state) {
        // The surface is reused between passes, so it is wiped with CLEAR. The operator must go
        // back to OVER afterwards, or the fills would erase instead of draw.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        if (byContour(int(state.range(0)))) {
            for (int i = 0; i < s.count(); ++i) {
                cairoPath(cr, s[i]);
                // cairo_fill() consumes the path, so the next contour starts from an empty one and
                // is composed over the earlier fills, as put() does for the array.
                cairo_fill(cr);
            }
        } else {
            // All contours join one path before the fill, so the even-odd rule sees them together.
            for (int i = 0; i < s.count(); ++i)
                cairoPath(cr, s[i]);
            cairo_fill(cr);
        }
        // Flushing inside the loop makes any pending drawing count towards this pass.
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetLabel(shapeName(int(state.range(0))));
}
BENCHMARK(BM_CairoFillA8)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- layers

// A 48-bit layer as three planes of samples, and the same as a node.
struct Layer48 {
    int w, h;
    // Row by row, sample (x, y) at y * w + x; zero until the owner of the layer fills them.
    std::vector<uint16_t> ch[3];
    // Null until build() has run; later changes to the planes do not reach it without another
    // build().
    std::unique_ptr<FBitmap> node;

    Layer48(int w_, int h_) : w(w_), h(h_)
    {
        for (auto& c : ch)
            c.assign(size_t(w) * h, 0);
    }
    // Copies the planes into a new node in 64x64 tiles, so the planes must be filled first. Engine
    // benchmarks read the node and their peers the planes, and both must hold the same picture.
    void build()
    {
        node.reset(FBitmapRGB::create(w, h, false, false, 16));
        // Testing the tile's origin rounds the count up: a height of 4,000 takes 63 rows of tiles,
        // and 3,000 takes 47.
        for (int ty = 0; ty * 64 < h; ++ty)
            for (int tx = 0; tx * 64 < w; ++tx) {
                PixBlkList list;
                for (auto& plane : ch) {
                    PixBlk16 b(0);
                    uint16_t* d = b.writableDataExpanded();
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) {
                            const int px = tx * 64 + x, py = ty * 64 + y;
                            // The last tiles reach past the layer, to 4,032 for a side of 4,000.
                            // Samples out there become 0 instead of being read from beyond the row
                            // or the plane.
                            d[y * 64 + x] = px < w && py < h ? plane[size_t(py) * w + px] : 0;
                        }
                    b.compact();
                    list.add(b);
                }
                node->putBlockFromList(list, Point(tx * 64, ty * 64), false);
            }
    }
};

enum FloodKind { FloodPlain = 0, FloodNoise = 1, FloodMaze = 2 };

// Makes each kind on first use and keeps it, so the engine, the scanline loop and libvips flood
// identical samples. The layer is shared, so callers must leave it unchanged.
Layer48& floodLayer(int kind)
{
    static std::unique_ptr<Layer48> layers[3];
    auto& L = layers[kind];
    if (L)
        return *L;
    L = std::make_unique<Layer48>(kCanvas, kCanvas);
    std::mt19937 rng(kind);
    if (kind == FloodPlain) {
        for (auto& c : L->ch)
            std::fill(c.begin(), c.end(), 0x5A5A);
    } else if (kind == FloodNoise) {
        // Samples stay within 0x5000 and 0xB000, so the conversion to 16 bits cannot wrap. Two of
        // them may differ by up to 0x6000, more than the flood's tolerance, so some pixels can
        // refuse the fill.
        std::uniform_int_distribution<int> d(-0x3000, 0x3000);
        for (auto& c : L->ch)
            for (auto& v : c)
                v = uint16_t(0x8000 + d(rng));
    } else {
        // Walls everywhere, corridors carved between cells at even places.
        for (auto& c : L->ch)
            std::fill(c.begin(), c.end(), 0xFFFF);
        // Cell (cx, cy) is the pixel (2 * cx, 2 * cy), which gives 2,000 x 2,000 cells; the pixels
        // between are walls or passages. The last cell lies at 3998, so row and column 3999 stay
        // wall.
        const int cw = kCanvas / 2, chh = kCanvas / 2;
        std::vector<uint8_t> seen(size_t(cw) * chh, 0);
        // An explicit stack holds the path back to the start. With 4,000,000 cells, recursion
        // could exhaust the call stack.
        std::vector<std::pair<int, int>> stack{{0, 0}};
        auto open = [&](int x, int y) {
            for (auto& c : L->ch)
                c[size_t(y) * kCanvas + x] = 0;
        };
        seen[0] = 1;
        open(0, 0);
        while (!stack.empty()) {
            auto [cx, cy] = stack.back();
            std::pair<int, int> next[4];
            int n = 0;
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : dirs) {
                const int nx = cx + d[0], ny = cy + d[1];
                if (nx >= 0 && ny >= 0 && nx < cw && ny < chh && !seen[size_t(ny) * cw + nx])
                    next[n++] = {nx, ny};
            }
            // A cell with no unseen neighbour is a dead end, so the walk steps back. Cells stay on
            // the stack until then, which lets their other branches be carved later.
            if (!n) {
                stack.pop_back();
                continue;
            }
            auto [nx, ny] = next[rng() % n];
            // Marking a cell as it is entered means it is entered once, so the corridors form a
            // tree: every cell is reachable, and by one path only.
            seen[size_t(ny) * cw + nx] = 1;
            // The pixel between cells c and n is the mean of 2c and 2n, that is c + n: going from
            // cell 3 to cell 4 opens pixel 7, between 6 and 8.
            open(cx + nx, cy + ny);
            open(2 * nx, 2 * ny);
            stack.push_back({nx, ny});
        }
    }
    // The node is made last, from the finished planes.
    L->build();
    return *L;
}

// 0x4000 is a quarter of the 16-bit range. The other kinds have flat colours and need an exact
// match.
int floodTolerance(int kind) { return kind == FloodNoise ? 0x4000 : 0; }

void BM_FloodFill(benchmark::State& state)
{
    Layer48& L = floodLayer(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The flood starts on a new mask each pass, made and freed with the clock stopped.
        std::unique_ptr<FBitmap> mask(FBitmap::createNBit(L.w, L.h, 1, 16, nullptr));
        state.ResumeTiming();
        benchmark::DoNotOptimize(floodFill(*mask, *L.node, Point(0, 0), floodTolerance(int(state.range(0))), 0,
                                           nullptr, nullptr, nullptr, nullptr));
        state.PauseTiming();
        mask.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : state.range(0) == 1 ? "noise 25%" : "maze");
}
BENCHMARK(BM_FloodFill)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain scanline flood over the sample arrays with the same match rule,
// writing a 16-bit mask.
void BM_ScanlineFloodReference(benchmark::State& state)
{
    Layer48& L = floodLayer(int(state.range(0)));
    const int tol = floodTolerance(int(state.range(0)));
    std::vector<uint16_t> mask(size_t(L.w) * L.h);
    std::vector<std::pair<int, int>> stack;
    for (auto _ : state) {
        std::fill(mask.begin(), mask.end(), 0);
        // The colour to match is that of the start pixel (0, 0), which in the maze is an open
        // corridor.
        const uint16_t ref[3] = {L.ch[0][0], L.ch[1][0], L.ch[2][0]};
        // The mask doubles as the record of visited pixels: one already written no longer matches,
        // which is what makes the loop end.
        auto match = [&](size_t i) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(L.ch[c][i]) - int(ref[c])) > tol)
                    return false;
            return mask[i] == 0;
        };
        stack.assign(1, {0, 0});
        while (!stack.empty()) {
            // Copied out, because pop_back() destroys the entry while x and y are still needed.
            auto [x, y] = stack.back();
            stack.pop_back();
            const size_t row = size_t(y) * L.w;
            // Different parent runs can push starting points into the same run. The first fills it
            // and the others stop here.
            if (!match(row + x))
                continue;
            int l = x, r = x;
            while (l > 0 && match(row + l - 1))
                --l;
            while (r + 1 < L.w && match(row + r + 1))
                ++r;
            // l and r are both inside the run, so the exclusive end is r + 1.
            std::fill(mask.begin() + ptrdiff_t(row) + l, mask.begin() + ptrdiff_t(row) + r + 1, 0xFFFF);
            for (int ny : {y - 1, y + 1}) {
                if (ny < 0 || ny >= L.h)
                    continue;
                const size_t nrow = size_t(ny) * L.w;
                bool inRun = false;
                // One starting point for each matching stretch is enough, since it widens both
                // ways when popped. Matches of 1 1 0 1 push offsets 0 and 3.
                for (int xx = l; xx <= r; ++xx) {
                    const bool m = match(nrow + xx);
                    if (m && !inRun)
                        stack.push_back({xx, ny});
                    inRun = m;
                }
            }
        }
        benchmark::DoNotOptimize(mask.data());
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : state.range(0) == 1 ? "noise 25%" : "maze");
}
BENCHMARK(BM_ScanlineFloodReference)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteMaskOnce(benchmark::State& state)
{
    std::vector<uint16_t> mask(size_t(kCanvas) * kCanvas);
    for (auto _ : state) {
        // 32,000,000 bytes a pass, the least that a flood covering the whole layer has to write
        // into a 16-bit mask.
        std::fill(mask.begin(), mask.end(), 0xFFFF);
        benchmark::DoNotOptimize(mask.data());
    }
}
BENCHMARK(BM_WriteMaskOnce)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Initialises libvips once and remembers the outcome; callers skip their benchmark when it failed.
// One worker thread keeps its parallelism out of the figures, and an empty operation cache makes
// each pass compute again instead of returning a remembered result.
bool startVips()
{
    static const bool started = VIPS_INIT("geometry_bench") == 0;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return started;
}

// Interleaved 3-band ushort pixels of a layer.
std::vector<uint16_t> interleaved(const Layer48& L)
{
    // Pixel i takes entries 3i to 3i + 2, so a 4000x4000 layer needs 48,000,000 samples.
    std::vector<uint16_t> out(size_t(L.w) * L.h * 3);
    for (size_t i = 0; i < size_t(L.w) * L.h; ++i)
        for (int c = 0; c < 3; ++c)
            out[i * 3 + c] = L.ch[c][i];
    return out;
}

void BM_VipsDrawFlood(benchmark::State& state)
{
    if (!startVips()) {
        state.SkipWithError("vips");
        return;
    }
    Layer48& L = floodLayer(int(state.range(0)));
    const std::vector<uint16_t> pixels = interleaved(L);
    std::vector<uint16_t> work(pixels.size());
    // The ink must differ from the start colour, 0x5A5A or 0 in each band, so that painted pixels
    // stop matching.
    double ink[3] = {1, 2, 3};
    for (auto _ : state) {
        state.PauseTiming();
        // The flood paints in place, so each pass needs a fresh copy, made off the clock. The
        // image wraps this buffer without copying it, so the buffer has to outlive the image.
        work = pixels;
        VipsImage* im = vips_image_new_from_memory(work.data(), work.size() * 2, L.w, L.h, 3, VIPS_FORMAT_USHORT);
        state.ResumeTiming();
        // With "equal" set, the fill spreads over pixels equal to the start pixel instead of
        // running up to a border in the ink's colour.
        if (vips_draw_flood(im, ink, 3, 0, 0, "equal", TRUE, nullptr) != 0)
            state.SkipWithError(vips_error_buffer());
        state.PauseTiming();
        g_object_unref(im);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : "maze");
}
// The noise layer is left out because this flood matches by equality and takes no tolerance.
BENCHMARK(BM_VipsDrawFlood)->Arg(FloodPlain)->Arg(FloodMaze)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- grow

struct Selection {
    static constexpr int kW = 4000, kH = 3000;
    // One byte a pixel, 0 outside and 255 inside; libvips reads these directly.
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kW) * kH, 0);
    std::unique_ptr<FBitmap> node;
    // Paints 60 discs with radii from 20 to 300 from a fixed seed, clipped at the edges. Overlaps
    // simply merge, as each disc writes the same 255. The node is then filled from the same bytes.
    Selection()
    {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> x(0, kW - 1), y(0, kH - 1), r(20, 300);
        for (int k = 0; k < 60; ++k) {
            const int cx = x(rng), cy = y(rng), rad = r(rng);
            for (int yy = std::max(0, cy - rad); yy < std::min(kH, cy + rad); ++yy)
                for (int xx = std::max(0, cx - rad); xx < std::min(kW, cx + rad); ++xx)
                    if ((xx - cx) * (xx - cx) + (yy - cy) * (yy - cy) < rad * rad)
                        px[size_t(yy) * kW + xx] = 255;
        }
        node.reset(FBitmap::createNBit(kW, kH, 1, 8, nullptr));
        for (int ty = 0; ty * 64 < kH; ++ty)
            for (int tx = 0; tx * 64 < kW; ++tx) {
                PixBlk16 b(0);
                uint16_t* d = b.writableDataExpanded();
                for (int yy = 0; yy < 64; ++yy)
                    for (int xx = 0; xx < 64; ++xx) {
                        const int px_ = tx * 64 + xx, py = ty * 64 + yy;
                        // Tile samples are 16 bits wide, and 255 * 257 = 65535 maps full to full
                        // exactly.
                        d[yy * 64 + xx] = px_ < kW && py < kH ? uint16_t(px[size_t(py) * kW + px_] * 257) : 0;
                    }
                b.compact();
                node->putBlock(b, Point(tx * 64, ty * 64), false);
            }
    }
};

// Shared by both growth benchmarks, so they widen the same selection.
Selection& selection()
{
    static Selection s;
    return s;
}

void BM_Grow(benchmark::State& state)
{
    Selection& s = selection();
    for (auto _ : state) {
        // growShrink() returns a new node that the caller owns, so its allocation is timed and
        // only its release is not.
        std::unique_ptr<FBitmap> out(growShrink(*s.node, int(state.range(0)), false, nullptr));
        benchmark::DoNotOptimize(out.get());
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Grow)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// libvips' dilation with a diamond of radius n in one call (1 and 10); for
// 100 the same diamond as 100 passes of the 3x3 cross, since one call with
// a 201x201 mask costs minutes.
void BM_VipsMorph(benchmark::State& state)
{
    if (!startVips()) {
        state.SkipWithError("vips");
        return;
    }
    Selection& s = selection();
    const int n = int(state.range(0));
    // Radius 10 gives a 21x21 mask applied once; 100 gives the 3x3 cross, whose 100 passes reach
    // the same distance.
    const int side = n >= 100 ? 3 : 2 * n + 1, radius = side / 2;
    std::vector<double> coeffs(size_t(side) * side);
    // In a libvips morphology mask 255 means "set" and 128 "ignore", so the corners outside the
    // diamond have no say. In the 3x3 case five cells are 255 and the four corners 128.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            coeffs[size_t(y) * side + x] = std::abs(x - radius) + std::abs(y - radius) <= radius ? 255 : 128;
    VipsImage* mask = vips_image_new_matrix_from_array(side, side, coeffs.data(), int(coeffs.size()));
    const int passes = n >= 100 ? n : 1;
    for (auto _ : state) {
        // Wraps the selection's bytes without copying them. Each pass writes to a new image, so
        // the selection stays the same for later iterations.
        VipsImage* in = vips_image_new_from_memory(s.px.data(), s.px.size(), Selection::kW, Selection::kH, 1,
                                                   VIPS_FORMAT_UCHAR);
        for (int p = 0; p < passes; ++p) {
            VipsImage* out = nullptr;
            if (vips_morph(in, &out, mask, VIPS_OPERATION_MORPHOLOGY_DILATE, nullptr) != 0) {
                state.SkipWithError(vips_error_buffer());
                break;
            }
            // Materialise each pass, as the engine does.
            VipsImage* mem = vips_image_new_memory();
            // libvips evaluates lazily: vips_morph() only sets up the operation, and this write
            // computes the pixels. Without it the passes would pile up as one long pipeline.
            vips_image_write(out, mem);
            g_object_unref(out);
            // The pass's input is dropped once its pixels have been used, and the result takes its
            // place, so the loop holds one reference at a time.
            g_object_unref(in);
            in = mem;
        }
        // Releases the last result or, when a pass failed, the input of that pass.
        g_object_unref(in);
    }
    g_object_unref(mask);
}
BENCHMARK(BM_VipsMorph)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- histogram

Layer48& histogramLayer()
{
    static std::unique_ptr<Layer48> L;
    if (!L) {
        L = std::make_unique<Layer48>(4000, 3000);
        std::mt19937 rng(11);
        // Ramps with a different slope for each channel, plus noise, wrap at 65,536 and so spread
        // over many bins. At x = 3999, y = 2999 in channel 2 the sum before noise is 51,987 +
        // 62,979 = 114,966, stored as 49,430.
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 3000; ++y)
                for (int x = 0; x < 4000; ++x)
                    L->ch[c][size_t(y) * 4000 + x] = uint16_t(x * 13 + y * 7 * (c + 1) + rng() % 256);
        L->build();
    }
    return *L;
}

void BM_Histogram(benchmark::State& state)
{
    Layer48& L = histogramLayer();
    // Room for four tables of 256 bins, luminance and the three channels, though argument 0 asks
    // for luminance alone.
    std::vector<int32_t> bins(256 * 4);
    for (auto _ : state) {
        int tables = 0, pixels = 0;
        benchmark::DoNotOptimize(histogram(*L.node, bins.data(), tables, pixels, state.range(0) != 0, nullptr, nullptr));
    }
    state.SetLabel(state.range(0) ? "luminance and channels" : "luminance");
}
BENCHMARK(BM_Histogram)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsHistFind(benchmark::State& state)
{
    if (!startVips()) {
        state.SkipWithError("vips");
        return;
    }
    Layer48& L = histogramLayer();
    // Interleaving happens before the timed loop, so libvips is not charged for the change of
    // layout.
    const std::vector<uint16_t> pixels = interleaved(L);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size() * 2, L.w, L.h, 3, VIPS_FORMAT_USHORT);
        VipsImage* out = nullptr;
        // For 16-bit input libvips keeps a bin for each value, up to 65,536 a band, against 256 a
        // table above, so the two do not produce the same amount of output.
        if (vips_hist_find(in, &out, nullptr) != 0)
            state.SkipWithError(vips_error_buffer());
        else
            g_object_unref(out);
        g_object_unref(in);
    }
}
BENCHMARK(BM_VipsHistFind)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
