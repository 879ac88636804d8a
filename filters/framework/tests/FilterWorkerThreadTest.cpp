// The filter worker: a filter runs on a thread of its own, its blocks on the
// compose workers of every core, while the dialog's thread asks it to stop.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FrameworkFixtures.h"
#include "filters/framework/FilterOutFocus3.h"

namespace QV::filtertest {
namespace filterworker_test {

// Progress as the worker reports it. At step pauseAt the worker waits until
// the dialog's thread has decided, so the stop lands at a known step; every
// later step sees the request.
class CancelledEngine : public StepEngine {
public:
    using StepEngine::StepEngine;

    bool advanceProgress(int) override
    {
        std::unique_lock<std::mutex> hold(lock);
        if (++reported == pauseAt) {
            paused = true;
            changed.notify_all();
            changed.wait(hold, [&] { return resumed; });
        }
        return !cancel.load(std::memory_order_acquire);
    }
    void finished()
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        changed.notify_all();
    }
    // True when the worker reached the pause; false when it ended first or
    // did not get there within a minute.
    bool waitForPause()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::seconds(60), [&] { return paused || done; });
        return paused;
    }
    void resume(bool stop)
    {
        cancel.store(stop, std::memory_order_release);
        std::lock_guard<std::mutex> hold(lock);
        resumed = true;
        changed.notify_all();
    }

    int pauseAt = 2;
    std::atomic<bool> cancel{false};

private:
    std::mutex lock;
    std::condition_variable changed;
    int reported = 0;
    bool paused = false;
    bool resumed = false;
    bool done = false;
};

class FilterWorker : public FrameworkTest {
protected:
    // Runs a blur on a worker thread; the dialog's thread resumes it at the
    // pause with or without a stop. Returns the filter's error.
    int runOnWorker(bool stop)
    {
        makeDocument(384, 256);
        fillRandom(layer, 12);
        auto owned = std::make_unique<CancelledEngine>(layer);
        CancelledEngine& e = *owned;
        e.display = data;
        engine = std::move(owned);
        auto* f = new Pinsel::FilterOutFocus3(4.5f, 0, 2, 0);
        compose = std::make_unique<Pinsel::ComposeFilter>(f);
        std::thread worker([&] {
            e.applyCompose(nullptr, compose.get(), nullptr);
            e.finished();
        });
        EXPECT_TRUE(e.waitForPause()) << "the worker ended before its second progress step";
        e.resume(stop);
        worker.join();
        return f->lastError;
    }
};

TEST_F(FilterWorker, ACancelFromAnotherThreadStopsTheRunAndTheUndoGivesTheLayerBack)
{
    makeDocument(384, 256);
    fillRandom(layer, 12);
    const Snapshot before = snapshot(layer);
    EXPECT_EQ(runOnWorker(true), ErrStopped);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_TRUE(snapshot(layer) == before);
}

TEST_F(FilterWorker, ARunNotCancelledGivesTheBytesOfARunOnTheCallingThread)
{
    makeDocument(384, 256);
    fillRandom(layer, 12);
    run(new Pinsel::FilterOutFocus3(4.5f, 0, 2, 0));
    const Snapshot here = snapshot(layer);
    EXPECT_EQ(runOnWorker(false), 0);
    EXPECT_TRUE(snapshot(layer) == here);
}

} // namespace filterworker_test
} // namespace QV::filtertest
