#pragma once
// The engine's small pool of worker threads for composing many tiles at
// once. Created on first use with the set number of workers (the processor
// count unless set), shut down with the engine. A count of 1 turns the pool
// off: the caller's thread does all the work.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace QV {

// The engine's worker count (the calling thread included); 0 restores the
// processor count. A running pool is resized on its next use.
void setWorkerCount(int count);
int workerCount();

class ComposeWorkers {
public:
    // The pool, created or resized to the worker count; a resize leaves the
    // old pool to the runs that hold it.
    static std::shared_ptr<ComposeWorkers> instance();
    // Joins the workers (at shutdown; the next use starts them again).
    static void shutdown();

    ComposeWorkers(const ComposeWorkers&) = delete;
    ComposeWorkers& operator=(const ComposeWorkers&) = delete;
    ~ComposeWorkers();

    // Runs task(worker) on every pool thread and on the caller's thread
    // (worker 0) and returns when all have returned. One run at a time;
    // the first exception of a task is rethrown here after all returned.
    void runOnAll(const std::function<void(int worker)>& task);
    // Runs task(worker) on the caller's thread (worker 0) and on the pool
    // threads that come before the caller's call returns; returns when the
    // caller's and those have returned. For tasks that take their work from
    // a shared count: a thread that comes late would find none left, so the
    // run does not wait for it to be scheduled. Exceptions as runOnAll.
    void runWhileWork(const std::function<void(int worker)>& task);
    int threads() const { return static_cast<int>(threads_.size()) + 1; }

private:
    explicit ComposeWorkers(int count);
    friend struct ComposeWorkersMaker;
    void workerLoop(int worker);
    // everyThread: wait for every pool thread (runOnAll), else only for
    // those that joined before the caller's task returned (runWhileWork).
    void run(const std::function<void(int)>& task, bool everyThread);

    int wanted_ = 1;
    std::vector<std::thread> threads_;
    std::mutex runMutex_;   // one run at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    unsigned long long generation_ = 0;
    int running_ = 0;
    bool open_ = true;        // pool threads may still join the run
    bool countJoins_ = false; // running_ counts the threads that joined
    bool stopping_ = false;
    std::exception_ptr failure_;
};

} // namespace QV
