// The player over one recorder of 10,000 tracks whose targets do nothing,
// the list following every track, beside a plain loop handing the same steps
// to the same targets. Goal: the player at most 1.2 times the plain loop.
#include <benchmark/benchmark.h>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/RecorderBook.h"

namespace {

// Times two ways of driving the same 10,000 steps and reports both as tracks per second. Both
// benchmarks take one static fixture, whose single target adds up step ids. The plain loop builds
// the arguments itself and dispatches by kind, while the player goes through the book's selection
// and Play.
constexpr int kTracks = 10000;

class NullTarget : public MacroReplayTarget {
public:
    int ReplayMacroStep(const MacroReplayArgs& args) override
    {
        // The running sum gives each call a visible effect; both benchmarks pass it to
        // DoNotOptimize, so the calls can't be dropped.
        sum += args.stepId;
        return 1;
    }
    long sum = 0;
};

struct Fixture {
    Fixture()
    {
        // One target serves the kinds from 1 up to kMacroKindCount - 1; kind 0 is left
        // unregistered.
        for (int k = 1; k < kMacroKindCount; ++k)
            registerMacroTarget(k, &target);
        MacroList list;
        list.emplace_back(new CMacro);
        for (int i = 0; i < kTracks; ++i)
            list.back()->tracks.emplace_back(new CMacroCmd(i % 2 ? 302 : 303, true, true, false));
        book.appendRecorders(std::move(list));
        book.setRowsPerPage(12);
    }
    NullTarget target;
    RecorderBook book;
};

Fixture& fixture()
{
    // Built on the first call and kept until exit, so the registered target pointer stays valid
    // across both benchmarks.
    static Fixture f;
    return f;
}

void BM_MacroPlainLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    const auto& tracks = f.book.recorder(0)->tracks;
    for (auto _ : state) {
        for (const auto& t : tracks) {
            CMacroBase* step = t->step();
            const MacroReplayArgs args{step->GetStepId(), t->showDialog != 0, false, step->ParamData(),
                                       static_cast<uint32_t>(step->GetParamLength()), step};
            if (macroReplayByKind(step->TargetKind(), args) != 1)
                state.SkipWithError("target failed");
        }
        benchmark::DoNotOptimize(f.target.sum);
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}

void BM_MacroPlayer(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Selected anew in each pass, because playing moves the list along the tracks.
        f.book.select({0, -1});
        if (f.book.Play(false, false) != 1)
            state.SkipWithError("player failed");
        benchmark::DoNotOptimize(f.target.sum);
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}

} // namespace

BENCHMARK(BM_MacroPlainLoop);
BENCHMARK(BM_MacroPlayer);
