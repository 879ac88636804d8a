// The path tools on path sets of contours of 100 units: a selection move of
// the whole selection per move event (median and slowest) beside the plain
// loop over the same move set, hovering with nothing under the pointer
// beside a plain loop over the anchors and unit bounds, the release of a
// move and its undo, the rotation aid beside the plain point map, and the
// select-all aid with its undo step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/View.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/geometry/transform/PathTransform.h"

namespace {

// <chrono> cannot be built with the CP932 execution character set.
double nowMs()
{
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// This thread's processor time: on a shared machine the wall time of one
// event also holds whatever else ran meanwhile.
double threadMs()
{
    std::timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

using namespace QV;
using namespace QV::FStroke;
using P = TmpPoint<float>;

class BenchDrafter : public Drafter {
public:
    void commitUndo(void*, UndoAry* list) override { last.reset(list); }
    std::unique_ptr<UndoAry> last;
};

// A view that keeps the shapes it is handed until the next erase.
struct PathScene {
    explicit PathScene(int units) : basis(new Basis), view(basis)
    {
        for (int c = 0; c < units / 100; ++c)
            test::addContour(*basis, 100, false, 0, static_cast<float>(c) * 20.0f);
        basis->addView(&view);
        drafter.basis = basis;
        drafter.activeView = &view;
    }
    ~PathScene()
    {
        drafter.command = nullptr;
        drafter.last.reset();
        basis->removeView(&view);
        view.queued.deleteAll();
        view.shown.deleteAll();
        basis->release();
    }
    void selectAll()
    {
        drafter.selectAll(nullptr, false);
        drafter.last.reset();
    }
    Basis* basis;
    View view;
    BenchDrafter drafter;
};

void BM_SelectionMoveEvent(benchmark::State& state)
{
    PathScene s(static_cast<int>(state.range(0)));
    s.selectAll();
    CmdEdit edit;
    s.drafter.command = &edit;
    // The first anchor of the first contour lies at (0, 0).
    s.drafter.leftDown(nullptr, P(0, 0));
    std::vector<double> times, cpu;
    float x = 0;
    for (auto _ : state) {
        x = x > 0 ? 0.0f : 1.0f;
        const double c0 = threadMs();
        const double t0 = nowMs();
        s.drafter.pointerMove(nullptr, P(x, 0));
        times.push_back(nowMs() - t0);
        cpu.push_back(threadMs() - c0);
        // The views would draw and drop the shapes between events.
        s.view.queued.deleteAll();
    }
    s.drafter.leftUp(nullptr, P(x, 0));
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["slowest_ms"] = times.back();
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
}
BENCHMARK(BM_SelectionMoveEvent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlainMoveLoop(benchmark::State& state)
{
    PathScene s(static_cast<int>(state.range(0)));
    s.selectAll();
    Array<Pt*> set;
    s.basis->collectMoveSet(set);
    float v = 1;
    for (auto _ : state) {
        v = -v;
        for (int i = 0; i < set.count(); ++i)
            set[i]->curPos = P(set[i]->curPos.x + v, set[i]->curPos.y);
        benchmark::DoNotOptimize(set[0]->curPos);
    }
}
BENCHMARK(BM_PlainMoveLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HoverNothing(benchmark::State& state)
{
    PathScene s(100000);
    CmdEdit edit;
    s.drafter.command = &edit;
    for (auto _ : state)
        s.drafter.pointerMove(nullptr, P(-500, -500));
}
BENCHMARK(BM_HoverNothing)->Unit(benchmark::kMillisecond);

void BM_PlainHoverLoop(benchmark::State& state)
{
    PathScene s(100000);
    const P q(-500, -500);
    for (auto _ : state) {
        int hits = 0;
        for (Base* e = s.basis->firstElement(); e; e = s.basis->elementAfter(e)) {
            if (e->isPt() && !e->isHandle()) {
                const P& a = static_cast<Pt*>(e)->basePos;
                hits += std::abs(a.x - q.x) <= 4 && std::abs(a.y - q.y) <= 4;
            } else if (e->isUnit()) {
                const FRect r = e->bounds();
                hits += r.left - 3 <= q.x && q.x <= r.right + 3 && r.top - 3 <= q.y && q.y <= r.bottom + 3;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainHoverLoop)->Unit(benchmark::kMillisecond);

void BM_MoveReleaseAndUndo(benchmark::State& state)
{
    PathScene s(100000);
    s.selectAll();
    CmdEdit edit;
    s.drafter.command = &edit;
    for (auto _ : state) {
        s.drafter.leftDown(nullptr, P(0, 0));
        s.drafter.pointerMove(nullptr, P(1, 0));
        s.view.queued.deleteAll();
        s.drafter.leftUp(nullptr, P(1, 0));
        s.drafter.last->apply(true);
        s.drafter.last.reset();
    }
}
BENCHMARK(BM_MoveReleaseAndUndo)->Unit(benchmark::kMillisecond);

void BM_RotateAid(benchmark::State& state)
{
    PathScene s(100000);
    s.selectAll();
    for (auto _ : state) {
        s.drafter.startAid(new AidModifyRot(0.001f));
        s.drafter.last.reset();
    }
}
BENCHMARK(BM_RotateAid)->Unit(benchmark::kMillisecond);

void BM_PlainRotateLoop(benchmark::State& state)
{
    PathScene s(100000);
    s.selectAll();
    Array<Pt*> set;
    s.basis->collectMoveSet(set);
    for (auto _ : state) {
        for (int i = 0; i < set.count(); ++i)
            set[i]->basePos =
                transformPathPoint(set[i]->basePos, P(500, 500), false, false, 1.0f, 1.0f, 0.001f, P());
        benchmark::DoNotOptimize(set[0]->basePos);
    }
}
BENCHMARK(BM_PlainRotateLoop)->Unit(benchmark::kMillisecond);

void BM_SelectAllAid(benchmark::State& state)
{
    PathScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.drafter.startAid(new AidEditSelectAll);
        s.basis->rebuildGuides(s.basis->guides);
        s.drafter.last->apply(true);
        s.drafter.last.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAllAid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
