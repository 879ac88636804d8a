#include "engine/bitmap/compose/ComposeWorkers.h"

#include <atomic>
#include <exception>
#include <memory>

#include "engine/tiles/BlockStore.h"

namespace QV {

namespace {

std::atomic<int> gWorkerSetting{0};

std::mutex& poolMutex()
{
    static std::mutex m;
    return m;
}

// Destroyed at exit, which joins the threads while they still run.
std::shared_ptr<ComposeWorkers>& poolSlot()
{
    static std::shared_ptr<ComposeWorkers> pool;
    return pool;
}

} // namespace

struct ComposeWorkersMaker {
    static std::shared_ptr<ComposeWorkers> make(int count)
    {
        return std::shared_ptr<ComposeWorkers>(new ComposeWorkers(count));
    }
};

void setWorkerCount(int count) { gWorkerSetting.store(count < 0 ? 0 : count, std::memory_order_relaxed); }

int workerCount()
{
    const int set = gWorkerSetting.load(std::memory_order_relaxed);
    if (set > 0)
        return set;
    // Asked once: on Windows the count comes from the process's affinity,
    // a call to the system each time, and a paint pass asks per tile.
    static const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n > 64 ? 64 : n);
}

std::shared_ptr<ComposeWorkers> ComposeWorkers::instance()
{
    std::lock_guard<std::mutex> lock(poolMutex());
    std::shared_ptr<ComposeWorkers>& pool = poolSlot();
    const int want = workerCount();
    if (!pool || pool->wanted_ != want) {
        pool.reset();
        pool = ComposeWorkersMaker::make(want);
    }
    return pool;
}

void ComposeWorkers::shutdown()
{
    std::lock_guard<std::mutex> lock(poolMutex());
    poolSlot().reset();
}

ComposeWorkers::ComposeWorkers(int count) : wanted_(count)
{
    try {
        for (int i = 1; i < count; ++i)
            threads_.emplace_back([this, i] { workerLoop(i); });
    } catch (...) {
        // Fewer threads than asked: the ones that started do the work.
    }
}

ComposeWorkers::~ComposeWorkers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void ComposeWorkers::workerLoop(int worker)
{
    // Blocks released on this thread wait here for its next take.
    setThreadBlockCache(true);
    unsigned long long seen = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
            if (!open_)
                continue;   // the run ended before this thread came
            task = task_;
            if (countJoins_)
                ++running_;
        }
        std::exception_ptr failed;
        try {
            (*task)(worker);
        } catch (...) {
            failed = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed && !failure_)
                failure_ = failed;
            if (--running_ == 0)
                done_.notify_all();
        }
    }
}

void ComposeWorkers::runOnAll(const std::function<void(int)>& task) { run(task, true); }

void ComposeWorkers::runWhileWork(const std::function<void(int)>& task) { run(task, false); }

void ComposeWorkers::run(const std::function<void(int)>& task, bool everyThread)
{
    std::lock_guard<std::mutex> oneRun(runMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        failure_ = nullptr;
        running_ = everyThread ? static_cast<int>(threads_.size()) : 0;
        open_ = true;
        countJoins_ = !everyThread;
        ++generation_;
    }
    wake_.notify_all();
    std::exception_ptr failed;
    try {
        task(0);
    } catch (...) {
        failed = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Threads not yet joined stay out; with every thread counted, all must come.
    if (!everyThread)
        open_ = false;
    done_.wait(lock, [&] { return running_ == 0; });
    task_ = nullptr;
    if (!failed)
        failed = failure_;
    failure_ = nullptr;
    lock.unlock();
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace QV
