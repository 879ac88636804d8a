#pragma once
// The worker count a render benchmark runs at, from its argument (0: one a
// core), set for the benchmark's life and back to the default after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "engine/bitmap/compose/ComposeWorkers.h"

namespace bench {

class BenchWorkers {
public:
    explicit BenchWorkers(int64_t arg)
        : count(arg == 0 ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : static_cast<int>(arg))
    {
        QV::setWorkerCount(count);
    }
    ~BenchWorkers() { QV::setWorkerCount(0); }
    BenchWorkers(const BenchWorkers&) = delete;
    BenchWorkers& operator=(const BenchWorkers&) = delete;

    // `perPass` units a pass as the rate `name`, with the worker count beside it.
    void report(benchmark::State& state, const char* name, double perPass) const
    {
        state.counters[name] = benchmark::Counter(perPass * double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["threads"] = count;
    }

    const int count;
};

} // namespace bench
