#pragma once
// Short chunks of a frame's work on the engine's compose workers and the
// calling thread. Results never depend on the worker count: every chunk
// writes only its own rows.
#include <functional>

namespace QV {

class ParallelRows {
public:
    // Covers rows 0 to count - 1 by calls chunk(first, last), last inclusive,
    // of at least grain rows each. With one worker, or inside another run,
    // it is the plain loop.
    static void run(int count, int grain, const std::function<void(int first, int last)>& chunk);
    // The workers a run would use.
    static int workers();
};

} // namespace QV
