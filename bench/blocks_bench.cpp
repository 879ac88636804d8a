// Hot block operations beside a plain memcpy of the same 8,192 bytes.
// Operations that change their tile restore it first with a memcpy of the
// same size, which is part of the measured time.
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/Primitives.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using QV::PixBlk16;
using QV::PixBlk8;

// One 16-bit tile: 4,096 samples of 2 bytes.
constexpr int kBytes = 8192;

// A linear congruential generator that wraps modulo 2^32, so a seed gives the same samples on
// every run. The shift drops the low 8 bits, which repeat soonest. Seed 1 becomes 2,745,024, and
// its first sample is 10,722.
std::vector<uint16_t> randomSamples(uint32_t seed)
{
    std::vector<uint16_t> s(4096);
    for (auto& v : s) {
        seed = seed * 214013u + 2531011u;
        v = static_cast<uint16_t>(seed >> 8);
    }
    return s;
}

// The source must hold 4,096 samples, since kBytes are copied whatever its size.
PixBlk16 tileFrom(const std::vector<uint16_t>& s)
{
    PixBlk16 t(0);
    std::memcpy(t.writableDataExpanded(), s.data(), kBytes);
    return t;
}

// Source and destination a cache line apart from a 4 KB multiple, so the
// baseline does not pay for 4 KB aliasing.
void Memcpy8K(benchmark::State& state)
{
    std::vector<uint16_t> buffer(3 * 4096);
    std::vector<uint16_t> a = randomSamples(1);
    std::memcpy(buffer.data(), a.data(), kBytes);
    // 4,096 + 32 samples are 8,256 bytes, two 4 KB pages plus 64 bytes. The copy ends at sample
    // 8,224 of 12,288, inside the buffer.
    uint16_t* dst = buffer.data() + 4096 + 32;
    for (auto _ : state) {
        std::memcpy(dst, buffer.data(), kBytes);
        benchmark::DoNotOptimize(dst);
        // Makes the compiler treat the written bytes as read, so the copy cannot be dropped as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(Memcpy8K);

void TakeRelease16(benchmark::State& state)
{
    PixBlk16 t(0);
    for (auto _ : state) {
        t.allocData();
        benchmark::DoNotOptimize(t.data());
        t.freeData();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(TakeRelease16);

void TakeRelease8(benchmark::State& state)
{
    PixBlk8 t(0);
    for (auto _ : state) {
        t.allocData();
        benchmark::DoNotOptimize(t.data());
        t.freeData();
    }
    // An 8-bit tile has 4,096 one-byte samples, half of kBytes.
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(TakeRelease8);

void CopyOnWrite16(benchmark::State& state)
{
    PixBlk16 a = tileFrom(randomSamples(2));
    for (auto _ : state) {
        // Each pass writes to a new copy, leaving a unchanged for the next. Making and destroying
        // c are timed too.
        PixBlk16 c(a);
        benchmark::DoNotOptimize(c.writableData());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(CopyOnWrite16);

void Fill16(benchmark::State& state)
{
    PixBlk16 t(0x1234);
    for (auto _ : state) {
        t.expand();
        benchmark::DoNotOptimize(t.data());
        // Gives the data up again, so that the next expand() has the fill to do once more.
        t.freeData();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(Fill16);

void Scale16(benchmark::State& state)
{
    std::vector<uint16_t> src = randomSamples(3);
    PixBlk16 t = tileFrom(src);
    for (auto _ : state) {
        // Without this restore each pass would scale the output of the one before, and the input
        // would drift with the iteration count.
        std::memcpy(t.data(), src.data(), kBytes);
        t.scale(0x8000);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(Scale16);

void Multiply16(benchmark::State& state)
{
    std::vector<uint16_t> src = randomSamples(4);
    PixBlk16 t = tileFrom(src), o = tileFrom(randomSamples(5));
    for (auto _ : state) {
        std::memcpy(t.data(), src.data(), kBytes);
        t.multiply(o);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(Multiply16);

void CombineCoverage16(benchmark::State& state)
{
    PixBlk16 b = tileFrom(randomSamples(6)), l = tileFrom(randomSamples(7)), x = tileFrom(randomSamples(8));
    PixBlk16 cb = tileFrom(randomSamples(9)), cl = tileFrom(randomSamples(10));
    PixBlk16 out(0);
    // Done once before the loop, so that the loop times the combining and not the expansion of
    // out.
    out.expand();
    for (auto _ : state) {
        out.combineCoverage(b, l, x, cb, cl);
        benchmark::DoNotOptimize(out.data());
    }
    // Only the output tile is counted, not the five input tiles.
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(CombineCoverage16);

} // namespace
