#include "filters/framework/ParallelRows.h"

#include <atomic>

#include "engine/bitmap/compose/ComposeWorkers.h"

namespace QV {

namespace {

thread_local bool insideRun = false;

class RunFlag {
public:
    RunFlag() { insideRun = true; }
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;
    ~RunFlag() { insideRun = false; }
};

} // namespace

int ParallelRows::workers()
{
    if (insideRun)
        return 1;
    return ComposeWorkers::instance()->threads();
}

void ParallelRows::run(int count, int grain, const std::function<void(int, int)>& chunk)
{
    if (count <= 0)
        return;
    if (grain < 1)
        grain = 1;
    if (insideRun || count <= grain) {
        chunk(0, count - 1);
        return;
    }
    std::shared_ptr<ComposeWorkers> pool = ComposeWorkers::instance();
    if (pool->threads() <= 1) {
        chunk(0, count - 1);
        return;
    }
    std::atomic<int> next{0};
    // Chunks come from a shared count: a worker the system has not yet
    // scheduled when the count runs out is not waited for.
    pool->runWhileWork([&](int) {
        RunFlag flag;
        for (;;) {
            const int first = next.fetch_add(grain);
            if (first >= count)
                return;
            const int last = first + grain - 1 < count - 1 ? first + grain - 1 : count - 1;
            chunk(first, last);
        }
    });
}

} // namespace QV
