// Select-all on one long contour: activate every unit, refresh the guides,
// undo and redo the activation (and undo once more, so every iteration
// starts from an empty selection). Ten times the units should cost about
// ten times the time. Beside it the record of 100,000 units written and
// read, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"

namespace {

using namespace QV;
using namespace QV::FStroke;

struct Contour {
    explicit Contour(int units)
    {
        basis = new Basis;
        test::Built c = test::addContour(*basis, units, false, 0, 0);
        this->units = c.units;
    }
    ~Contour() { basis->release(); }
    Basis* basis;
    std::vector<UnitBez*> units;
};

void BM_SelectAllRefreshUndoRedo(benchmark::State& state)
{
    Contour c(static_cast<int>(state.range(0)));
    Basis& b = *c.basis;
    for (auto _ : state) {
        UndoAry all;
        all.items.reserve(static_cast<int>(c.units.size()));
        for (UnitBez* u : c.units)
            all.append(b.activate(u, true, true));
        b.rebuildGuides(b.guides);
        all.apply(false);   // undo
        all.apply(false);   // redo
        all.apply(false);   // back to nothing selected
        benchmark::DoNotOptimize(b.guides.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAllRefreshUndoRedo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

constexpr int kRecordUnits = 100000;

std::vector<uint8_t> recordOf(Basis& b)
{
    BuffArc out;
    b.write(out);
    return std::vector<uint8_t>(out.data, out.data + out.size);
}

void BM_WriteRecord(benchmark::State& state)
{
    Contour c(kRecordUnits);
    BuffArc out;
    for (auto _ : state) {
        out.size = 0;   // the buffer is reused
        c.basis->write(out);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetBytesProcessed(state.iterations() * out.size);
}
BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond);

void BM_ReadRecord(benchmark::State& state)
{
    Contour c(kRecordUnits);
    std::vector<uint8_t> bytes = recordOf(*c.basis);
    for (auto _ : state) {
        MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
        Basis* b = readBasis(in);
        benchmark::DoNotOptimize(b);
        b->release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

void BM_MemcpyRecord(benchmark::State& state)
{
    Contour c(kRecordUnits);
    bench::memcpyEachIteration(state, int64_t(recordOf(*c.basis).size()));
}
BENCHMARK(BM_MemcpyRecord)->Unit(benchmark::kMillisecond);

} // namespace
