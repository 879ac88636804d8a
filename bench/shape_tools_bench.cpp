// The click, lasso and polygon shapes, the smudge and clone pens and the
// image hose through a real engine, each beside the bare library calls it
// is built on, measured in one run:
// - a flood click (shape and paint compose) on a 4096x4096 16-bit RGB layer,
//   plain and with 25 % noise, beside the bare flood fill plus one merge
//   through its result, and libvips' flood at one thread;
// - the path flood along a 2,000-point lasso inside one flooded area beside
//   one single-seed fill;
// - a 10,000-vertex polygon shape and compose beside the bare polygon fill
//   plus one merge;
// - arc strokes (a quarter circle and a chain of arcs, 5,000 pixels, soft
//   brush of radius 100) beside the bare coverage union of the same stamps
//   plus one merge;
// - smudge strokes of 2,000 events at spacing 1 on a 4000x3000 layer,
//   radius 16 and 64: median and slowest time per event, beside memcpy of
//   the bytes each event reads and writes;
// - the clone pen on the same stroke beside bare copies through the same
//   stamp;
// - the hose: preparing 8 copies of 4 pictures of 512x512 beside the bare
//   resampling, and a stroke of 1,000 stamps beside bare merges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <vips/vips.h>

#include "bench/KeepingEngine.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/geometry/flood/FloodFill.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/host/ImageBuffer.h"
#include "engine/host/ResampleImageBuffer.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/StrokePolyline.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/gestures/UISingle.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/shapes/FormPolygon.h"
#include "ui/palettes/CWFormPen.h"

namespace {

// The side is a whole number of 64-pixel tiles (4096 / 64 = 64), so the tile loops below cover the
// layer with no partial tile at its edge.
constexpr int kSide = 4096;
// Must lie between the two distances Layer builds: the odd pixel is 0x100 off the ground and has
// to be flooded, while a noise pixel is 0x4000 off and has to stop the flood.
constexpr int kTolerance = 0x2000;
constexpr int kAntialias = 2;
const QV::Color16 kGround{0x6000, 0x7000, 0x8000, 0xFFFF};

// Wall-clock time in microseconds. Callers use only the difference of two readings, so the epoch
// does not matter.
double micros()
{
    std::timespec ts;
    std::timespec_get(&ts, TIME_UTC);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

using bench::KeepingEngine;

// Shared by the whole program and advanced by each noiseNext() call. Layer sets it back to the
// same start before drawing noise, so its value does not carry over from one benchmark to the
// next.
uint32_t noiseState = 12345;
uint32_t noiseNext()
{
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low bits of
    // such a generator repeat soonest, so the result is taken from bit 8 upwards.
    noiseState = noiseState * 1103515245u + 12345u;
    return noiseState >> 8;
}

// A layer whose tiles all hold their own pixels: the ground colour with
// one pixel per tile a little off it (within the tolerance), and with noise
// a quarter of the pixels far from it.
struct Layer {
    std::unique_ptr<QV::FBitmapRoot> root;
    // Points into the tree that root owns, so it is valid only as long as root is.
    QV::FBitmap* layer = nullptr;
    QV::FBitmapSimpleColor paint{QV::Color16{0x1000, 0x2000, 0x3000, 0xFFFF}};

    Layer(int w, int h, bool noise)
    {
        root.reset(QV::newDocumentTree(w, h, true, 16));
        layer = (*(*root)[0])[0];
        layer->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        // Restarting the generator gives layers of the same size identical noise, so the click,
        // the bare fill and the vips fill work on the same pixels.
        noiseState = 12345;
        for (int ty = 0; ty < h; ty += 64)
            for (int tx = 0; tx < w; tx += 64)
                for (int c = 0; c < 3; ++c) {
                    QV::PixBlk16 b;
                    uint16_t* s = b.writableDataExpanded();
                    const uint16_t ground = c == 0 ? kGround.r : c == 1 ? kGround.g : kGround.b;
                    for (int i = 0; i < 4096; ++i)
                        s[i] = ground;
                    // The one differing pixel keeps the tile from being a single flat colour, and
                    // its place shifts from tile to tile. At tx = 128, ty = 64 the index is 2 * 7
                    // + 1 * 3 = 17, the 18th pixel of the first row.
                    s[(tx / 64 * 7 + ty / 64 * 3) % 4096] = uint16_t(ground + 0x100);
                    layer->channel(c)->storeBlock(b, QV::Point(tx, ty), false);
                }
        if (noise) {
            // One decision per pixel, the same in every channel.
            for (int ty = 0; ty < h; ty += 64)
                for (int tx = 0; tx < w; tx += 64) {
                    // All three blocks are held at once because one random draw decides a pixel in
                    // the three channels together. Separate draws per channel would spoil far more
                    // than a quarter of the pixels.
                    QV::PixBlk16 b[3];
                    for (int c = 0; c < 3; ++c)
                        layer->channel(c)->getBlock(b[c], QV::Point(tx, ty));
                    uint16_t* s[3] = {b[0].writableDataExpanded(), b[1].writableDataExpanded(),
                                      b[2].writableDataExpanded()};
                    for (int i = 0; i < 4096; ++i) {
                        // The remainder is 0 for one value in four, which gives the 25 % noise.
                        const bool far = noiseNext() % 4 == 0;
                        // Flipping the top two bits moves the three ground values by the same
                        // distance: 0x6000 becomes 0xA000, 0x7000 becomes 0xB000 and 0x8000
                        // becomes 0x4000, each 0x4000 away and so twice the tolerance. The pass
                        // writes all pixels of the tile, so the odd pixel stored earlier is gone
                        // from noisy layers.
                        s[0][i] = far ? uint16_t(kGround.r ^ 0xC000) : kGround.r;
                        s[1][i] = far ? uint16_t(kGround.g ^ 0xC000) : kGround.g;
                        s[2][i] = far ? uint16_t(kGround.b ^ 0xC000) : kGround.b;
                    }
                    for (int c = 0; c < 3; ++c)
                        layer->channel(c)->storeBlock(b[c], QV::Point(tx, ty), false);
                }
        }
    }
};

// Fallback of groundSeed() when none of the pixels it tries has the ground colour.
const QV::TmpPoint<float> kSeed(2000, 2000);

// Finds a seed on the ground colour near the middle.
QV::TmpPoint<float> groundSeed(QV::FBitmap* layer)
{
    // Tries x = 2000 to 2063 on one row. Reading channel 0 is enough, because Layer changes a
    // pixel in all three channels or in none. The click and the fills must start on the ground
    // colour: from a noise pixel they would flood a different area.
    for (int d = 0; d < 64; ++d) {
        const QV::Point p(2000 + d, 2000);
        if (layer->channel(0)->valueAt(p) == kGround.r)
            return QV::TmpPoint<float>(float(p.x), float(p.y));
    }
    return kSeed;
}

// ---------------------------------------------------------------- flood

void BM_FloodClick(benchmark::State& state)
{
    // The benchmark argument picks the layer: 0 is plain, 1 is noisy. The layer is built before
    // the timed loop.
    Layer doc(kSide, kSide, state.range(0) != 0);
    KeepingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Pinsel::ComposeBitmap compose;
    compose.source = &doc.paint;
    QV::Pinsel::UISingle gesture;
    QV::Pinsel::FormFlood flood(kTolerance, kAntialias, 0, 0, 2048);
    // The command is given the addresses of three locals, so compose, gesture and flood have to
    // stay alive while it is the engine's tool.
    QV::Pinsel::CmdStd cmd(&compose, &gesture, &flood);
    engine.setTool(&cmd);
    // Looked up before the first click, while the layer still has its original colours. As
    // takeBack() follows each click, the same seed serves for all iterations.
    const QV::TmpPoint<float> seed = groundSeed(doc.layer);
    bool painted = true;
    for (auto _ : state) {
        engine.mouseDown(nullptr, seed, 0xFFFF, false, -1);
        engine.mouseUp(nullptr, seed, 0xFFFF, false, -1);
        state.PauseTiming();
        // Read before takeBack(), and gathered over the iterations, so that a single click without
        // a result turns the whole run into an error.
        painted = painted && engine.kept;
        engine.takeBack();
        state.ResumeTiming();
    }
    // The command was declared after the engine and is destroyed before it, so it is taken off the
    // engine while both still exist.
    engine.setTool(nullptr);
    if (!painted)
        state.SkipWithError("the click painted nothing");
    state.SetLabel(state.range(0) ? "noise" : "plain");
}
// The iteration count is fixed at three because one pass over 16 million pixels is long. Real time
// is reported, since the default CPU time counts only the main thread.
BENCHMARK(BM_FloodClick)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Does the work of BM_FloodClick by hand: flood into a one-channel mask, then merge the paint into
// the layer through that mask under an undo. Allocating the full-size mask and the undo is part of
// the timing.
void BM_FloodBare(benchmark::State& state)
{
    Layer doc(kSide, kSide, state.range(0) != 0);
    const QV::TmpPoint<float> seed = groundSeed(doc.layer);
    const QV::Point start(int(seed.x), int(seed.y));
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap16Bit> mask(new QV::FBitmap16Bit(kSide, kSide, 1));
        QV::floodFill(*mask, *doc.layer, start, kTolerance, kAntialias, nullptr, nullptr, nullptr, nullptr);
        QV::Array<QV::FBitmap*> list;
        list.add(mask.get());
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        // The layer gets a plain pointer to the undo, which this function keeps owning. It has to
        // be attached before the merge, or there would be nothing to restore the layer from.
        doc.layer->undoRecorder = undo.get();
        doc.layer->mergeFrom(1, &doc.paint, list, true, true, false, nullptr);
        // Detached before the undo is applied and freed; otherwise the layer would be left with a
        // pointer to a deleted recorder.
        doc.layer->undoRecorder = nullptr;
        // The click drops its mask too.
        mask.reset();
        state.PauseTiming();
        // Restores the layer outside the timing, so that the next iteration floods the same ground
        // instead of the paint just merged.
        undo->apply(false);
        undo.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "noise" : "plain");
}
BENCHMARK(BM_FloodBare)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

bool startVips()
{
    // The static local runs the library's start-up once per process, however many benchmarks ask
    // for it; later calls return the remembered result.
    static const bool started = VIPS_INIT("shape_tools_bench") == 0;
    // One thread, to compare with a single-threaded fill. With the operation cache at 0 the
    // library keeps no results between iterations.
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return started;
}

void BM_VipsDrawFlood(benchmark::State& state)
{
    if (!startVips()) {
        state.SkipWithError("vips");
        return;
    }
    Layer doc(kSide, kSide, state.range(0) != 0);
    const QV::TmpPoint<float> seed = groundSeed(doc.layer);
    // The library wants the three channels interleaved, while the layer stores them apart in
    // tiles. The value of channel c at (x, y) goes to (y * kSide + x) * 3 + c, so channel 2 of
    // pixel (1, 0) lands at index 5. The size_t casts keep the arithmetic out of int.
    std::vector<uint16_t> pixels(size_t(kSide) * kSide * 3);
    for (int c = 0; c < 3; ++c)
        for (int ty = 0; ty < kSide; ty += 64)
            for (int tx = 0; tx < kSide; tx += 64) {
                // A tile without a pixel block is one flat value held in fill, so both forms have
                // to be handled when copying it out.
                QV::PixBlk16 b;
                doc.layer->channel(c)->getBlock(b, QV::Point(tx, ty));
                for (int j = 0; j < 64; ++j)
                    for (int i = 0; i < 64; ++i)
                        pixels[(size_t(ty + j) * kSide + size_t(tx + i)) * 3 + size_t(c)] =
                            b.hasBlock() ? b.data()[j * 64 + i] : b.fill;
            }
    // The drawing call changes its image in place, so it works on this second buffer and pixels
    // stays as the untouched original.
    std::vector<uint16_t> work(pixels.size());
    double ink[3] = {1, 2, 3};
    for (auto _ : state) {
        state.PauseTiming();
        work = pixels;
        // The image uses the memory of work without copying it, so the vector must not be resized
        // or freed until the image is released below. The size is given in bytes, two per value.
        VipsImage* im = vips_image_new_from_memory(work.data(), work.size() * 2, kSide, kSide, 3, VIPS_FORMAT_USHORT);
        state.ResumeTiming();
        // Exact colour: the closest the library comes to a tolerance of 0.
        if (vips_draw_flood(im, ink, 3, int(seed.x), int(seed.y), nullptr) != 0)
            state.SkipWithError(vips_error_buffer());
        state.PauseTiming();
        g_object_unref(im);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "noise" : "plain");
}
BENCHMARK(BM_VipsDrawFlood)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lasso: 2,000 points on a circle of radius 600 inside the plain area.
void lassoPoints(QV::TmpPolygon<float>& out)
{
    // The circle is about 3,770 pixels long, so neighbouring points lie some 1.9 pixels apart. It
    // spans 1400 to 2600 in both directions, well inside the layer.
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * 3.141592653589793 * i / 2000;
        out.add(QV::TmpPoint<float>(float(2000 + 600 * std::cos(a)), float(2000 + 600 * std::sin(a))));
    }
}

void BM_LassoFlood(benchmark::State& state)
{
    Layer doc(kSide, kSide, false);
    KeepingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Pinsel::FormFlood flood(kTolerance, kAntialias, 0, 0, 2048);
    // Fills the shape's point list directly, in place of a gesture, so only making the mask is
    // measured and nothing is painted. The layer stays as it was and needs no restoring.
    lassoPoints(flood.points);
    const bool single = state.range(0) != 0;
    const QV::TmpPoint<float> seed = groundSeed(doc.layer);
    bool made = true;
    for (auto _ : state) {
        QV::FBitmap* m = nullptr;
        // Both calls use the same shape and settings: makeMaskAt() floods from the one seed, while
        // makeMask() works along the stored points.
        if (single)
            m = flood.makeMaskAt(nullptr, &engine, seed);
        else
            flood.makeMask(nullptr, &engine, m);
        state.PauseTiming();
        // The mask belongs to the caller. It is checked and then deleted outside the timing;
        // deleting a null pointer does nothing.
        made = made && m;
        delete m;
        state.ResumeTiming();
    }
    if (!made)
        state.SkipWithError("no mask");
    state.SetLabel(single ? "one seed" : "2,000-point lasso");
}
BENCHMARK(BM_LassoFlood)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- polygon

// A star of 10,000 vertices around the middle.
void starPoints(QV::TmpPolygon<float>& out)
{
    for (int i = 0; i < 10000; ++i) {
        const double a = 2 * 3.141592653589793 * i / 10000;
        // Alternating radii make the outline jump 200 pixels in or out at each vertex, so all
        // 10,000 edges are about 200 pixels long. The star reaches from about 548 to 3548, inside
        // the layer.
        const double r = i % 2 ? 1500 : 1300;
        out.add(QV::TmpPoint<float>(float(2048 + r * std::cos(a)), float(2048 + r * std::sin(a))));
    }
}

void BM_PolygonFill(benchmark::State& state)
{
    Layer doc(kSide, kSide, false);
    KeepingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Pinsel::ComposeBitmap compose;
    compose.source = &doc.paint;
    // No tool or mouse event is involved here. The engine is handed the compose directly, and
    // applyComposeBitmap() below is called with the mask the shape made.
    engine.paintCompose = &compose;
    QV::Pinsel::FormPolygon shape;
    starPoints(shape.points);
    for (auto _ : state) {
        QV::FBitmap* m = nullptr;
        shape.makeMask(nullptr, &engine, m);
        engine.applyComposeBitmap(nullptr, m);
        // Freed inside the timing, as the bare loop's mask is.
        delete m;
        state.PauseTiming();
        engine.takeBack();
        state.ResumeTiming();
    }
    // The local compose is destroyed before the engine, so the engine is pointed back at the
    // shared one first.
    engine.paintCompose = QV::Pinsel::sharedPaintCompose();
}
BENCHMARK(BM_PolygonFill)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PolygonFillBare(benchmark::State& state)
{
    Layer doc(kSide, kSide, false);
    QV::TmpPolyPolygon<float> contours;
    QV::TmpPolygon<float> star;
    starPoints(star);
    contours.add(star);
    const QV::FRect b = star.bounds();
    // Moves the star so that its bounds start at the origin. The mask then needs only the size of
    // the star, not of the layer, and setOffset() below puts it back in place.
    contours.translate(QV::TmpPoint<float>(-b.left, -b.top));
    for (auto _ : state) {
        // The star's bounds are just under 3000 pixels wide, which rounds up to 3000 and gives a
        // mask of 3002 with the two spare pixels. The mask is freed at the end of the loop body,
        // after the timer has been resumed.
        std::unique_ptr<QV::FBitmap16Bit> m(
            new QV::FBitmap16Bit(int(std::ceil(b.right - b.left)) + 2, int(std::ceil(b.bottom - b.top)) + 2, 1));
        QV::fillPolyPolygon(*m, contours, QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false,
                            false);
        m->setOffset(QV::Point(int(b.left), int(b.top)));
        QV::Array<QV::FBitmap*> list;
        list.add(m.get());
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        doc.layer->undoRecorder = undo.get();
        doc.layer->mergeFrom(1, &doc.paint, list, true, true, false, nullptr);
        doc.layer->undoRecorder = nullptr;
        state.PauseTiming();
        undo->apply(false);
        undo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PolygonFillBare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy of the pen's stamp at the origin, and the offset it is lent at;
// null when the pen lends none.
std::unique_ptr<QV::FBitmap> stampCopy(CWFormPen& pen, QV::Pinsel* engine, QV::Point& lentAt)
{
    QV::FRect where;
    QV::FBitmap* lent = nullptr;
    uint16_t used = 0;
    // Asking for the stamp at (0, 0) makes its offset the plain distance from a pen position to
    // the stamp's corner. Callers can then place the copy at any point p by adding p to lentAt.
    pen.stampBitmap(where, nullptr, engine, QV::TmpPoint<float>(0, 0), lent, used, 0xFFFF, 0);
    if (!lent)
        return nullptr;
    lentAt = lent->offset;
    // The pen only lends its bitmap, so a clone is returned, which the caller owns and may move
    // freely.
    std::unique_ptr<QV::FBitmap> stamp(lent->clone(false));
    lent->setOffset(lentAt);
    return stamp;
}

// ---------------------------------------------------------------- arcs

// 0: a quarter circle of radius 3183 (5,000 pixels); 1: a chain of ten half
// circles of radius 159 (5,000 pixels); points every half pixel.
QV::TmpPolygon<float> arcLine(int kind)
{
    QV::TmpPolygon<float> line(0, 16);
    const double pi = 3.141592653589793;
    // The quarter circle has its centre at (300, 300) and runs from (3483, 300) to (300, 3483),
    // inside the 4096 layer.
    if (kind == 0) {
        const double r = 3183;
        for (int i = 0; i <= 10000; ++i) {
            const double a = pi / 2 * i / 10000;
            line.add(QV::TmpPoint<float>(float(300 + r * std::cos(a)), float(300 + r * std::sin(a))));
        }
        return line;
    }
    const double r = 159;
    // Half circle k starts at x = 400 + 318 * k and bends up for even k, down for odd k. The inner
    // loop stops one step before the end of the half circle, because that point is the start of
    // the next one; running to 1000 would lay it twice.
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 1000; ++i) {
            const double a = pi * i / 1000;
            line.add(QV::TmpPoint<float>(float(400 + 2 * r * k + r - r * std::cos(a)),
                                         float(2000 + (k % 2 ? r : -r) * std::sin(a))));
        }
    return line;
}

// Shared by both arc benchmarks so that they use the same layer, paint and stamp. The order of the
// members matters: the engine is constructed from doc.layer, so doc has to come before it.
struct ArcRig {
    Layer doc{kSide, kSide, false};
    KeepingEngine engine{doc.layer, nullptr};
    QV::Pinsel::ComposeBitmap compose;
    CWFormPen pen{16.0f, 25};
    ArcRig()
    {
        engine.display = (*doc.root)[0];
        compose.source = &doc.paint;
        // A soft brush of radius 100.
        pen.BuildStamp(100.0f, 0.0f, 100.0f, 0.0f);
    }
};

void BM_ArcStroke(benchmark::State& state)
{
    ArcRig rig;
    const QV::TmpPolygon<float> line = arcLine(int(state.range(0)));
    for (auto _ : state) {
        QV::FRect bounds;
        // Nothing is taken back between iterations here or in BM_ArcStrokeBare, so later passes
        // paint over the result of the earlier ones in both.
        QV::Pinsel::strokePolyline(bounds, nullptr, &rig.engine, line, &rig.compose, &rig.pen);
        benchmark::DoNotOptimize(bounds);
    }
    state.SetLabel(state.range(0) ? "chain of arcs" : "quarter ellipse");
}
BENCHMARK(BM_ArcStroke)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stamp positions: one stamp united into a mask at each whole
// pixel, then one merge through it.
void BM_ArcStrokeBare(benchmark::State& state)
{
    ArcRig rig;
    const QV::TmpPolygon<float> line = arcLine(int(state.range(0)));
    QV::Point lentAt;
    std::unique_ptr<QV::FBitmap> stamp = stampCopy(rig.pen, &rig.engine, lentAt);
    if (!stamp) {
        state.SkipWithError("no stamp");
        return;
    }
    stamp->opacity = 0xFFFF;
    float spacing = rig.pen.spacing();
    // Written as a negated comparison so that a spacing that is not a number is raised to 1 as
    // well, along with values below 1.
    if (!(spacing >= 1.0f))
        spacing = 1.0f;
    // Worked out before the timed loop, so the bare figure covers only the coverage unions and the
    // merge.
    const std::vector<QV::TmpPoint<float>> at = QV::strokes::stampPositions(line, spacing);
    const QV::FRect b = line.bounds();
    for (auto _ : state) {
        // The mask covers the line's bounds widened by the stamp. A stamp at the left end of the
        // line gets offset 2 in the mask. One at the right end finishes at most at int(b.right -
        // b.left) + 3 + width, which leaves two of the five extra columns free. The same holds for
        // the rows.
        const int left = int(b.left) + lentAt.x - 2, top = int(b.top) + lentAt.y - 2;
        std::unique_ptr<QV::FBitmap16Bit> mask(new QV::FBitmap16Bit(int(b.right - b.left) + stamp->width + 5,
                                                                    int(b.bottom - b.top) + stamp->height + 5, 1));
        for (const QV::TmpPoint<float>& p : at) {
            // The offset is relative to the mask while the stamps are gathered. Only afterwards is
            // the mask itself moved to its place on the layer.
            stamp->offset = QV::Point(int(p.x) + lentAt.x - left, int(p.y) + lentAt.y - top);
            mask->mergeCoverage(stamp.get(), false, nullptr, 0xFFFF);
        }
        mask->setOffset(QV::Point(left, top));
        QV::Array<QV::FBitmap*> list;
        list.add(mask.get());
        rig.doc.layer->mergeFrom(1, &rig.doc.paint, list, true, true, false, nullptr);
    }
    state.counters["stamps"] = double(at.size());
    state.SetLabel(state.range(0) ? "chain of arcs" : "quarter ellipse");
}
BENCHMARK(BM_ArcStrokeBare)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- smudge and clone

constexpr int kPenW = 4000, kPenH = 3000;

// A layer with colour bands, so that the smudge moves real values.
struct PenLayer {
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    PenLayer()
    {
        root.reset(QV::newDocumentTree(kPenW, kPenH, true, 16));
        layer = (*(*root)[0])[0];
        for (int ty = 0; ty < kPenH; ty += 64)
            for (int tx = 0; tx < kPenW; tx += 64) {
                for (int c = 0; c < 3; ++c) {
                    QV::PixBlk16 b;
                    uint16_t* s = b.writableDataExpanded();
                    for (int j = 0; j < 64; ++j)
                        for (int i = 0; i < 64; ++i)
                            s[j * 64 + i] = uint16_t(((tx + i) / 7 * 997 + (ty + j) / 5 * 331 + c * 7919) & 0xFFFF);
                    layer->channel(c)->storeBlock(b, QV::Point(tx, ty), false);
                }
                QV::PixBlk16 m;
                uint16_t* s = m.writableDataExpanded();
                for (int i = 0; i < 4096; ++i)
                    s[i] = uint16_t(0xC000 + (i & 0x3FFF));
                layer->mask->storeBlock(m, QV::Point(tx, ty), false);
            }
    }
};

// 2,000 events one pixel apart: a horizontal run turning down every 500.
std::vector<QV::TmpPoint<float>> penEvents()
{
    std::vector<QV::TmpPoint<float>> out;
    float x = 1000, y = 1000;
    for (int i = 0; i < 2000; ++i) {
        // Runs 0 and 2 go right, runs 1 and 3 go down: from (1001, 1000) to (1500, 1000), (1500,
        // 1500), (2000, 1500) and (2000, 2000). Even the stamp of radius 64 stays inside the
        // layer.
        if ((i / 500) % 2)
            y += 1;
        else
            x += 1;
        out.emplace_back(x, y);
    }
    return out;
}

// Holds a pen gesture wired to an engine, in either smudge or clone mode. The command points at
// the members beside it, and the engine works on the layer of the PenLayer passed in, which has to
// outlive the rig.
struct PenRig {
    KeepingEngine engine;
    QV::Pinsel::ComposeFilter compose;
    QV::Pinsel::UIPen gesture;
    CWFormPen pen{16.0f, 25};
    std::unique_ptr<QV::Pinsel::CmdStd> cmd;

    PenRig(PenLayer& doc, bool clone, float radius) : engine(doc.layer, nullptr)
    {
        engine.display = (*doc.root)[0];
        pen.BuildStamp(radius, 0.0f, 100.0f, 0.0f);
        // Smoothing and the outline are off, and the spacing equals the one-pixel distance between
        // the events, so the timings are not mixed with other work.
        gesture.block.smoothing = 0;
        gesture.block.spacing = 1.0f;
        gesture.block.showOutline = 0;
        if (clone)
            gesture.block.clone = 1;
        else
            gesture.block.smudge = 1;
        // Both modes write through the pen's own copies; the compose only
        // brackets the stroke.
        cmd.reset(new QV::Pinsel::CmdStd(&compose, &gesture, &pen));
        engine.setTool(cmd.get());
    }
    // The engine is the first member and therefore destroyed last. The command goes before it, so
    // it is taken off here while it still exists.
    ~PenRig() { engine.setTool(nullptr); }
};

// Common body of the smudge and clone benchmarks. It times the stroke as a whole through the
// benchmark loop and each event through micros(), and reports both.
void strokeTimes(benchmark::State& state, bool clone)
{
    PenLayer doc;
    const float radius = float(state.range(0));
    PenRig rig(doc, clone, radius);
    const std::vector<QV::TmpPoint<float>> events = penEvents();
    if (clone) {
        // A Ctrl-release 300 pixels above the stroke picks the source.
        rig.engine.modifiers = QV::Pinsel::CtrlHeld;
        rig.gesture.mouseUp(nullptr, &rig.engine, QV::TmpPoint<float>(1000, 700), 0xFFFF, false, -1);
        // Cleared before the stroke begins, so that its events are not handled as Ctrl-clicks.
        rig.engine.modifiers = 0;
        if (!rig.gesture.reference.node) {
            state.SkipWithError("no clone source");
            return;
        }
    }
    bool painted = true;
    std::vector<double> perEvent;
    // Room for three strokes, more than the two iterations registered below, so the vector does
    // not reallocate in the middle of a stroke.
    perEvent.reserve(events.size() * 3);
    for (auto _ : state) {
        for (size_t i = 0; i < events.size(); ++i) {
            // The first sample covers mouseDown, the others mouseMove. The closing mouseUp counts
            // towards the stroke's time but has no sample of its own.
            const double t0 = micros();
            if (i == 0)
                rig.engine.mouseDown(nullptr, events[i], 0xFFFF, false, -1);
            else
                rig.engine.mouseMove(nullptr, events[i], 0xFFFF, false, -1);
            perEvent.push_back(micros() - t0);
        }
        rig.engine.mouseUp(nullptr, events.back(), 0xFFFF, false, -1);
        state.PauseTiming();
        painted = painted && rig.engine.kept;
        rig.engine.takeBack();
        state.ResumeTiming();
    }
    if (!painted)
        state.SkipWithError("the stroke left no undo list");
    // Sorting gives the median as the middle element and the slowest event as the last one.
    // Samples of all iterations are pooled: two strokes give 4,000, and the median is the one at
    // index 2000.
    std::sort(perEvent.begin(), perEvent.end());
    state.counters["event_median_us"] = perEvent[perEvent.size() / 2];
    state.counters["event_max_us"] = perEvent.back();
}

void BM_SmudgeStroke(benchmark::State& state) { strokeTimes(state, false); }
BENCHMARK(BM_SmudgeStroke)->Arg(16)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes one event of the smudge reads and writes: the stamp's square
// (one pixel of margin) in three colour channels and the mask, read twice
// (source and target) and written once.
void BM_SmudgeMemcpyPerEvent(benchmark::State& state)
{
    // Radius 16 gives a side of 35 pixels: 35 * 35 * 4 channels * 2 bytes = 9,800 bytes, and
    // 29,400 for the three passes. Radius 64 gives a side of 131 and 411,864 bytes.
    const size_t side = size_t(2 * state.range(0) + 3);
    const size_t bytes = side * side * 4 * 2;
    std::vector<uint8_t> a(bytes * 3, 1), b(bytes * 3);
    std::vector<double> perEvent;
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            const double t0 = micros();
            std::memcpy(b.data(), a.data(), bytes * 3);
            // Makes the compiler treat the copied bytes as used; without it the memcpy could be
            // dropped.
            benchmark::ClobberMemory();
            perEvent.push_back(micros() - t0);
        }
    }
    std::sort(perEvent.begin(), perEvent.end());
    state.counters["event_median_us"] = perEvent[perEvent.size() / 2];
}
BENCHMARK(BM_SmudgeMemcpyPerEvent)->Arg(16)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CloneStroke(benchmark::State& state) { strokeTimes(state, true); }
BENCHMARK(BM_CloneStroke)->Arg(16)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same stamp copied at every event position from 300 pixels above,
// under a tile undo.
void BM_CloneBare(benchmark::State& state)
{
    PenLayer doc;
    CWFormPen pen(16.0f, 25);
    pen.BuildStamp(float(state.range(0)), 0.0f, 100.0f, 0.0f);
    KeepingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Point lentAt;
    std::unique_ptr<QV::FBitmap> stamp = stampCopy(pen, &engine, lentAt);
    if (!stamp) {
        state.SkipWithError("no stamp");
        return;
    }
    const std::vector<QV::TmpPoint<float>> events = penEvents();
    // Left empty: the stamp alone limits the copy.
    const QV::Array<QV::FBitmap*> masks;
    std::vector<double> perEvent;
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        doc.layer->undoRecorder = undo.get();
        for (const QV::TmpPoint<float>& p : events) {
            const double t0 = micros();
            const QV::Point at(int(p.x) + lentAt.x, int(p.y) + lentAt.y);
            stamp->setOffset(at);
            // Source and target are the same layer, so later copies read what the stroke has
            // already written. The event at (1500, 1400) copies from around (1500, 1100), which
            // the stroke passed 300 events before.
            doc.layer->copyThroughMask(doc.layer, QV::Point(at.x, at.y - 300), stamp.get(), masks,
                                       QV::FBitmap::CopyWithMask);
            perEvent.push_back(micros() - t0);
        }
        // One undo spans all 2,000 copies. It is detached and applied only after the last one, so
        // restoring the layer does not enter the timing.
        doc.layer->undoRecorder = nullptr;
        state.PauseTiming();
        undo->apply(false);
        undo.reset();
        state.ResumeTiming();
    }
    std::sort(perEvent.begin(), perEvent.end());
    state.counters["event_median_us"] = perEvent[perEvent.size() / 2];
    state.counters["event_max_us"] = perEvent.back();
}
BENCHMARK(BM_CloneBare)->Arg(16)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- image hose

struct HosePictures {
    std::unique_ptr<QV::FBitmapRoot> root;
    std::vector<QV::FBitmap*> pictures;
    HosePictures()
    {
        root.reset(QV::newDocumentTree(512, 512, true, 8));
        QV::FBitmap* group = (*root)[0];
        QV::FBitmap* first = (*group)[0];
        // The new document comes with a layer of its own. It is detached and then deleted by hand,
        // so that the group holds just the four pictures added below.
        group->removeChildAt(0, false);
        delete first;
        for (int k = 0; k < 4; ++k) {
            QV::FBitmap* p = QV::FBitmapRGB::create(512, 512, true, false, 8);
            for (int ty = 0; ty < 512; ty += 64)
                for (int tx = 0; tx < 512; tx += 64) {
                    for (int c = 0; c < 3; ++c) {
                        QV::PixBlk16 b;
                        uint16_t* s = b.writableDataExpanded();
                        // Only the high byte is kept, to suit the 8-bit pictures. For k = 1, c = 1
                        // and the third pixel of the first row, 2 * 131 + 0x3000 + 0x1111 = 0x4217
                        // is stored as 0x4200.
                        for (int i = 0; i < 4096; ++i)
                            s[i] = uint16_t(((tx + i % 64) * 131 + (ty + i / 64) * 71 + c * 0x3000 + k * 0x1111) &
                                            0xFF00);
                        p->channel(c)->storeBlock(b, QV::Point(tx, ty), false);
                    }
                    QV::PixBlk16 m;
                    uint16_t* s = m.writableDataExpanded();
                    for (int i = 0; i < 4096; ++i) {
                        // A hard-edged disc around (256, 256). On the middle row x = 6 is 250 away
                        // and stays outside, since the comparison is strict, while x = 7 is
                        // inside.
                        const int dx = tx + i % 64 - 256, dy = ty + i / 64 - 256;
                        s[i] = dx * dx + dy * dy < 250 * 250 ? 0xFFFF : 0;
                    }
                    p->mask->storeBlock(m, QV::Point(tx, ty), false);
                }
            group->addChild(p, false);
            // Plain pointers for the bare loop to go through; this struct does not delete the
            // pictures itself.
            pictures.push_back(p);
        }
    }
};

void BM_HosePrepare(benchmark::State& state)
{
    HosePictures src;
    QV::Pinsel::CmdCharPen hose;
    hose.setSource(src.root.get());
    for (auto _ : state) {
        // The old copies go outside the timing, as the bare loop's do.
        state.PauseTiming();
        // Setting the source again discards the copies of the previous iteration, so
        // preparePictures() has to make them anew instead of finding them ready.
        hose.setSource(src.root.get());
        state.ResumeTiming();
        hose.preparePictures(nullptr, false);
    }
    state.counters["copies"] = double(hose.prepared.count());
}
BENCHMARK(BM_HosePrepare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sizes made by the bare resampling of each picture.
void BM_HosePrepareBare(benchmark::State& state)
{
    HosePictures src;
    QV::Pinsel::CmdCharPen hose;
    hose.setSource(src.root.get());
    float lo, hi;
    // The hose is needed here only for its range of scales, so that the bare loop makes copies of
    // matching sizes.
    hose.scaleRange(lo, hi);
    std::vector<QV::FBitmap*> made;
    for (auto _ : state) {
        for (QV::FBitmap* picture : src.pictures)
            for (int i = 0; i < 8; ++i) {
                // Eight evenly spaced scales with both ends included. With lo = 0.5 and hi = 1, i
                // = 0 gives 256 pixels, i = 3 gives 365 and i = 7 gives 512. The lower limit of 1
                // on the next line keeps a very small scale from giving an empty picture.
                const float s = lo + (hi - lo) * float(i) / 7.0f;
                const int w = std::max(1, int(s * 512)), h = w;
                QV::ImageBuffer from;
                from.width = 512;
                from.height = 512;
                // The three colour planes are reached through an array, so that one loop can
                // follow the channel index. The mask travels in a buffer of its own and is
                // resampled in the same call.
                QV::MaskBuffer* planes[3] = {&from.red, &from.green, &from.blue};
                for (int c = 0; c < 3; ++c) {
                    *planes[c] = QV::MaskBuffer(512, 512, 0);
                    picture->channel(c)->readRect(QV::Point(0, 0), QV::Point(0, 0), 512, 512, *planes[c]);
                }
                QV::MaskBuffer fromMask(512, 512, 0);
                picture->mask->readRect(QV::Point(0, 0), QV::Point(0, 0), 512, 512, fromMask);
                QV::ImageBuffer to;
                QV::MaskBuffer toMask(0, 0, 0);
                QV::resampleImageBuffer(to, toMask, from, fromMask, w, h, true);
                QV::FBitmap* copy = QV::FBitmapRGB::create(w, h, true, false, 8);
                const QV::MaskBuffer* out[3] = {&to.red, &to.green, &to.blue};
                for (int c = 0; c < 3; ++c)
                    copy->channel(c)->writeRect(QV::Point(0, 0), QV::Point(0, 0), w, h, *out[c], false);
                copy->mask->writeRect(QV::Point(0, 0), QV::Point(0, 0), w, h, toMask, false);
                // Collected so that deleting the copies can wait until the timer is paused.
                made.push_back(copy);
            }
        state.PauseTiming();
        for (QV::FBitmap* m : made)
            delete m;
        made.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HosePrepareBare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 stamps along a zig-zag: every move lays one.
std::vector<QV::TmpPoint<float>> hoseEvents()
{
    std::vector<QV::TmpPoint<float>> out;
    // x advances by 37 and wraps after 3200, y drops by 320 every hundred stamps, and odd stamps
    // sit 40 lower. So i = 0 is (400, 400), i = 1 is (437, 440) and i = 87 is (419, 440). The
    // points stay within 400 to 3599 across and 400 to 3320 down.
    for (int i = 0; i < 1000; ++i)
        out.emplace_back(float(400 + (i * 37) % 3200), float(400 + (i / 100) * 320 + (i % 2) * 40));
    return out;
}

void BM_HoseStroke(benchmark::State& state)
{
    HosePictures src;
    Layer doc(kSide, kSide, false);
    KeepingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Pinsel::CmdCharPen hose;
    hose.setSource(src.root.get());
    // Set to 0 so that distance does not hold back a stamp; the "stamps" counter shows how many
    // were really laid.
    hose.spacingFactor = 0;
    // Done ahead of the loop, so the stroke is measured without the resampling, which
    // BM_HosePrepare times.
    hose.preparePictures(nullptr, false);
    engine.setTool(&hose);
    const std::vector<QV::TmpPoint<float>> events = hoseEvents();
    int stamps = 0;
    for (auto _ : state) {
        // The generator is shared, so it is seeded afresh for each stroke; the iterations then
        // start from the same random sequence and do comparable work.
        QV::Pinsel::CmdCharPen::random().seed(1);
        engine.mouseDown(nullptr, events[0], 0xFFFF, false, -1);
        for (size_t i = 1; i < events.size(); ++i)
            engine.mouseMove(nullptr, events[i], 0xFFFF, false, -1);
        engine.mouseUp(nullptr, events.back(), 0xFFFF, false, -1);
        state.PauseTiming();
        // Picked up while the timer is paused and before the stroke is taken back. The last
        // iteration's count is the one reported.
        stamps = hose.stampCount;
        engine.takeBack();
        state.ResumeTiming();
    }
    engine.setTool(nullptr);
    state.counters["stamps"] = double(stamps);
}
BENCHMARK(BM_HoseStroke)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The prepared copies merged in turn at the same points, under a tile undo.
void BM_HoseStrokeBare(benchmark::State& state)
{
    HosePictures src;
    Layer doc(kSide, kSide, false);
    QV::Pinsel::CmdCharPen hose;
    hose.setSource(src.root.get());
    hose.preparePictures(nullptr, false);
    const std::vector<QV::TmpPoint<float>> events = hoseEvents();
    // A flat mask at the top value, so the merge is limited only by the copy's own mask. The list
    // holds its address, so it must outlive the loop.
    QV::FBitmapSimpleColor opacity(static_cast<uint16_t>(0xFFFF));
    QV::Array<QV::FBitmap*> masks;
    masks.add(&opacity);
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        doc.layer->undoRecorder = undo.get();
        for (size_t i = 0; i < events.size(); ++i) {
            // Goes through the prepared copies in turn, where the hose makes its own choice: with
            // 32 copies, stamp 33 uses copy 1. The remainder needs at least one prepared copy. The
            // hose keeps owning them; only their offset is changed here.
            QV::FBitmap* copy = hose.prepared[int(i % size_t(hose.prepared.count()))];
            const int x = int(events[i].x) - copy->width / 2, y = int(events[i].y) - copy->height / 2;
            copy->setOffset(QV::Point(x, y));
            QV::Rect tiles;
            // The range of 64-pixel tiles the copy touches, last tile included, so the merge need
            // not visit the rest of the layer. A copy at x = 300 with width 200 ends at pixel 499
            // and covers tiles 4 to 7. Without the - 1, a copy ending exactly on a tile border
            // would claim one tile too many.
            tiles.set(x >> 6, y >> 6, (x + copy->width - 1) >> 6, (y + copy->height - 1) >> 6, false);
            doc.layer->mergeFrom(1, copy, masks, true, true, false, &tiles);
        }
        doc.layer->undoRecorder = nullptr;
        state.PauseTiming();
        undo->apply(false);
        undo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoseStrokeBare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
