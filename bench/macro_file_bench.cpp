// Reading and writing a recorder store of 1,000 recorders of 20 tracks with
// 64-byte blocks, beside memcpy of the file's bytes. Goal: each at most ten
// times the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "ui/books/macro/MacroFile.h"
#include "ui/books/macro/MacroStep.h"

namespace {

// Measures how fast a recorder store is parsed from memory and serialised back. This function
// builds the list that both directions work on: step ids run from 502 to 521, as t stays below 20,
// and the block bytes wrap at 256, so index 37 holds 259 - 256 = 3. The list is written once into
// a static byte vector, which feeds the read and the copy and whose size sets the byte rate of the
// read and the write.
MacroList store()
{
    MacroList l;
    uint8_t block[64];
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    for (int r = 0; r < 1000; ++r) {
        l.emplace_back(new CMacro);
        l.back()->name.assign("\xCF\xB8\xDB recorder");
        for (int t = 0; t < 20; ++t) {
            l.back()->tracks.emplace_back(new CMacroCmd(502 + t % 60, true, true, false));
            l.back()->tracks.back()->step()->SetParam(block, sizeof block);
        }
    }
    return l;
}

const std::vector<uint8_t>& fileBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b;
        writeMacroBytes(store(), b);
        return b;
    }();
    return bytes;
}

void report(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fileBytes().size()));
}

void BM_MacroStoreMemcpy(benchmark::State& state)
{
    bench::memcpyEachIteration(state, int64_t(fileBytes().size()));
}

void BM_MacroStoreRead(benchmark::State& state)
{
    // Fetched before the loop, so building and writing the store on the first call stays off the
    // clock.
    const std::vector<uint8_t>& src = fileBytes();
    MacroList list;
    for (auto _ : state) {
        readMacroBytes(src.data(), src.size(), list);
        benchmark::DoNotOptimize(list.data());
    }
    report(state);
}

void BM_MacroStoreWrite(benchmark::State& state)
{
    const MacroList list = store();
    QV::BuffArc ar;   // reused: only the first pass grows it
    for (auto _ : state) {
        // Rewinds the archive but keeps its buffer; without this each pass would write after the
        // previous one and the buffer would keep growing.
        ar.size = 0;
        writeMacroFile(ar, list);
        benchmark::DoNotOptimize(ar.data);
    }
    report(state);
}

} // namespace

BENCHMARK(BM_MacroStoreMemcpy);
BENCHMARK(BM_MacroStoreRead);
BENCHMARK(BM_MacroStoreWrite);
