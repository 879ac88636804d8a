#pragma once
// The memcpy peer every benchmark measures itself against: one copy of
// `bytes` per iteration between two buffers touched before the clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline void memcpyEachIteration(benchmark::State& state, int64_t bytes)
{
    std::vector<uint8_t> a(size_t(bytes), 1), b(size_t(bytes), 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

} // namespace bench
