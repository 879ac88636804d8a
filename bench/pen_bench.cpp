// A long stroke of a large soft brush through a real engine onto a
// 4096x4096 16-bit RGB layer whose tiles all hold pixels, with and without
// a selection channel, beside bare merges of the same colour through the
// stroke's final mask over the same per-event tile rectangles and memcpy
// of the bytes each event rewrote. Also the pen's stamp builder at the
// brush page's radii.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/KeepingEngine.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/gestures/UIPen.h"
#include "ui/palettes/CWFormPen.h"

namespace {

// Paints one long pen stroke through KeepingEngine event by event, and measures bare colour merges
// and a memcpy beside it. These three share the event list of zigZag, and tileBytes turns the tile
// rectangles in that list into one byte total, so their byte rates can be compared. A stroke is
// one mouseDown, then moves, then mouseUp, and taking it back happens off the clock. A PenRig
// points into its PenDocument, so the document has to outlive the rig. Stamp building is timed
// separately, without an engine.
constexpr int kSide = 4096;
// Both the pen's stamp and the tile reach in zigZag come from this value. The reach, 102 with the
// two pixels of slack, has to stay below the path's margin of 400, or the tile rectangles would
// leave the canvas.
constexpr float kRadius = 100.0f;

// Counts the dabs it lays.
class CountingPen : public CWFormPen {
public:
    CountingPen() : CWFormPen(16.0f, 25)
    {
        BuildStamp(kRadius, 0.0f, 100.0f, 0.0f);
        spacingPercent = 10;
    }
    // The count goes up before the base class runs, so a dab counts whatever the base class
    // returns for it.
    QV::FRect stampToBuffer(QV::FRect& out, void* c, QV::Pinsel* e, const QV::TmpPoint<float>& p,
                            QV::MaskBuffer& b, QV::Point& off, uint16_t& used, uint32_t pressure, int index,
                            const QV::Rect* within) override
    {
        ++dabs;
        return CWFormPen::stampToBuffer(out, c, e, p, b, off, used, pressure, index, within);
    }
    long dabs = 0;
};

using bench::KeepingEngine;

// The rectangle holds tile indexes, not pixels, and its right and bottom tiles belong to it.
struct PenEvent {
    QV::TmpPoint<float> at;
    uint16_t pressure;
    QV::Rect tiles;   // the tiles the event's dabs reach
};

// A zig-zag of 20,000 pixels with an event every 4 pixels.
std::vector<PenEvent> zigZag()
{
    std::vector<PenEvent> events;
    float x = 400, y = 400, dx = 4, dy = 1.5f;
    QV::TmpPoint<float> last(x, y);
    for (int i = 0; i < 5000; ++i) {
        if (x + dx > kSide - 400 || x + dx < 400)
            dx = -dx;
        // The test looks ahead by dy, but in every second run of 100 events the step is dy * 8, so
        // y can pass the margin and the clamp below is needed. From y = 3690 with dy = 1.5 the
        // test passes, the step of 12 gives 3702 and the clamp 3696; the next event sees 3697.5
        // and turns.
        if (y + dy > kSide - 400 || y + dy < 400)
            dy = -dy;
        x += dx;
        y += (i / 100) % 2 ? dy * 8 : dy;
        y = std::clamp(y, 400.0f, kSide - 400.0f);
        PenEvent e;
        e.at = QV::TmpPoint<float>(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
        // The remainder is at most 0x7FFE, so the pressure runs from 0x8000 to 0xFFFE and never
        // wraps.
        e.pressure = static_cast<uint16_t>(0x8000 + (i * 397) % 0x7FFF);
        const int r = static_cast<int>(kRadius) + 2;
        // The box spans the previous and the current point, since dabs are laid between them. The
        // first event goes from (400, 400) to (404, 401): columns 298 / 64 = 4 to 506 / 64 = 7 and
        // rows 4 to 503 / 64 = 7, which makes 16 tiles.
        e.tiles.set((static_cast<int>(std::min(last.x, e.at.x)) - r) / 64,
                    (static_cast<int>(std::min(last.y, e.at.y)) - r) / 64,
                    (static_cast<int>(std::max(last.x, e.at.x)) + r) / 64,
                    (static_cast<int>(std::max(last.y, e.at.y)) + r) / 64, false);
        last = e.at;
        events.push_back(e);
    }
    return events;
}

struct PenDocument {
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    QV::FBitmapSimpleColor paint{QV::Color16{0x8000, 0x4000, 0x2000, 0xFFFF}};

    explicit PenDocument(bool selection)
    {
        root.reset(QV::newDocumentTree(kSide, kSide, true, 16));
        layer = (*(*root)[0])[0];
        // Every tile holds its own pixels.
        for (int y = 0; y < kSide; y += 64)
            for (int x = 0; x < kSide; x += 64) {
                layer->setValuesAt(QV::Point(x, y),
                                   QV::ChannelValues(QV::Color16{uint16_t(x * 7), uint16_t(y * 5), 0x9ABC, 0xFFFF}),
                                   false);
                // At the last column, x = 4032, this is 0xFFC0, so the mask differs from column to
                // column without wrapping.
                layer->mask->setValueAt(QV::Point(x, y), uint16_t(0xF000 + x), false);
            }
        if (selection) {
            auto* s = new QV::FBitmap8Bit(kSide, kSide, 1);
            // The selection is filled with the full value, so it adds the work of a selection
            // channel without shaping the stroke.
            s->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
            root->appendChannelSlot();
            root->setChannelSlot(0, s);
        }
    }
};

// An engine painting the document with the pen gesture and the pen.
struct PenRig {
    KeepingEngine engine;
    QV::Pinsel::ComposeBitmap compose;
    QV::Pinsel::UIPen gesture;
    CountingPen pen;
    // Declared after compose, gesture and pen because it takes their addresses.
    QV::Pinsel::CmdStd cmd{&compose, &gesture, &pen};

    explicit PenRig(PenDocument& doc) : engine(doc.layer, nullptr)
    {
        engine.display = (*doc.root)[0];
        compose.source = &doc.paint;
        pen.pressureOpacity = 1;
        engine.setTool(&cmd);
    }
    // Members die in reverse order, cmd before engine, so the engine has to let go of the tool
    // first.
    ~PenRig() { engine.setTool(nullptr); }
    void event(const std::vector<PenEvent>& events, size_t i)
    {
        if (i == 0)
            engine.mouseDown(nullptr, events[i].at, events[i].pressure, false, -1);
        else
            engine.mouseMove(nullptr, events[i].at, events[i].pressure, false, -1);
    }
};

// Microseconds of a monotonic-enough wall clock.
double penBenchMicros()
{
    // Microseconds since the epoch exceed 1.1e15, where neighbouring doubles lie 0.25 apart, so
    // differences are good to about a quarter of a microsecond.
    std::timespec ts;
    std::timespec_get(&ts, TIME_UTC);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// A tile counts again for each event that reaches it. One tile is 64 * 64 * 2 * 5 = 40,960 bytes,
// so the first event's 16 tiles make 655,360.
int64_t tileBytes(const std::vector<PenEvent>& events)
{
    // Three colour channels, the transparency mask and the stroke mask.
    int64_t tiles = 0;
    for (const PenEvent& e : events)
        tiles += int64_t(e.tiles.right - e.tiles.left + 1) * (e.tiles.bottom - e.tiles.top + 1);
    return tiles * 64 * 64 * 2 * 5;
}

void BM_PenStroke(benchmark::State& state)
{
    PenDocument doc(state.range(0) != 0);
    PenRig rig(doc);
    KeepingEngine& engine = rig.engine;
    CountingPen& pen = rig.pen;
    const std::vector<PenEvent> events = zigZag();
    std::vector<double> perEvent;
    // Three iterations of 5,000 events fill 15,000 of these 20,000 places, so the vector does not
    // grow while the clock runs. Raise the factor if Iterations goes above 4.
    perEvent.reserve(events.size() * 4);
    long dabs = 0;
    for (auto _ : state) {
        pen.dabs = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            const double t0 = penBenchMicros();
            rig.event(events, i);
            perEvent.push_back(penBenchMicros() - t0);
        }
        // The release belongs to the benchmark's time but not to the per-event figures, which
        // cover only the press and the moves.
        engine.mouseUp(nullptr, events.back().at, 0xFFFF, false, -1);
        dabs += pen.dabs;
        state.PauseTiming();
        engine.takeBack();
        state.ResumeTiming();
    }
    std::sort(perEvent.begin(), perEvent.end());
    state.counters["dabs_per_s"] = benchmark::Counter(static_cast<double>(dabs), benchmark::Counter::kIsRate);
    state.counters["event_median_us"] = perEvent[perEvent.size() / 2];
    state.counters["event_max_us"] = perEvent.back();
    state.SetBytesProcessed(int64_t(state.iterations()) * tileBytes(events));
}
BENCHMARK(BM_PenStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same colour merged through the stroke's final mask over
// each event's tiles, under a tile undo.
void BM_PenStrokeBareMerges(benchmark::State& state)
{
    PenDocument doc(state.range(0) != 0);
    const std::vector<PenEvent> events = zigZag();
    // The final mask of the stroke, painted once.
    std::unique_ptr<QV::FBitmap> finalMask;
    {
        PenRig rig(doc);
        for (size_t i = 0; i < events.size(); ++i)
            rig.event(events, i);
        // Cloned between the last move and mouseUp, while the stroke is still open. finalMask owns
        // the copy, which therefore outlives the rig.
        finalMask.reset(rig.gesture.strokeMask->clone(false));
        rig.engine.mouseUp(nullptr, events.back().at, 0xFFFF, false, -1);
        rig.engine.kept->apply(false);
    }
    QV::Array<QV::FBitmap*> list;
    for (int i = 0; i < doc.root->channelCount(); ++i)
        list.add(doc.root->channel(i));
    // The mask goes in after the root's channels, so the selection, if there is one, takes part in
    // the merge as well. finalMask keeps ownership.
    list.add(finalMask.get());
    for (auto _ : state) {
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        doc.layer->undoRecorder = undo.get();
        for (const PenEvent& e : events)
            doc.layer->mergeFrom(1, &doc.paint, list, true, true, false, &e.tiles);
        // Detached before the undo is applied, so that applying it is not recorded into itself,
        // and before it is deleted, so that the layer keeps no dangling pointer.
        doc.layer->undoRecorder = nullptr;
        state.PauseTiming();
        undo->apply(false);
        undo.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * tileBytes(events));
}
BENCHMARK(BM_PenStrokeBareMerges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PenStrokeMemcpy(benchmark::State& state)
{
    const int64_t bytes = tileBytes(zigZag());
    // The whole total is over 3 GB, so the same 64 MiB buffers are copied again and again, the
    // last time only for what remains.
    const size_t chunk = size_t(64) << 20;
    std::vector<uint8_t> a(chunk, 1), b(chunk);
    for (auto _ : state) {
        for (int64_t done = 0; done < bytes; done += int64_t(chunk))
            std::memcpy(b.data(), a.data(), size_t(std::min<int64_t>(int64_t(chunk), bytes - done)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_PenStrokeMemcpy)->Unit(benchmark::kMillisecond);

void BM_BuildStamp(benchmark::State& state)
{
    CWFormPen pen(16.0f, 25);
    const float r = static_cast<float>(state.range(0));
    for (auto _ : state) {
        pen.BuildStamp(r, 50.0f, 100.0f, 0.0f);
        pen.prepareBrush(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildStamp)->Arg(8)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace
