// A thread's heap object handed to its cleanup when the thread ends.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/tiles/ThreadExitHook.h"

namespace {

// Written on the ending threads and read by the tests after join; each test resets the count
// first.
std::atomic<int> cleaned{0};
std::atomic<void*> lastCleaned{nullptr};

// Some runtimes call the cleanup of a disarmed thread with null.
void countCleanup(void* object)
{
    if (!object)
        return;
    lastCleaned.store(object);
    cleaned.fetch_add(1);
    // The cleanup owns what it is handed, so only an int from new may stay armed when a thread
    // ends.
    delete static_cast<int*>(object);
}

QV::ThreadExitHook& hook()
{
    // One hook serves the whole process, and the local static is built once even if several
    // threads get here first.
    static QV::ThreadExitHook h(&countCleanup);
    return h;
}

TEST(ThreadExitHook, EndingThreadHandsItsObjectToTheCleanup)
{
    ASSERT_TRUE(hook().usable());
    cleaned = 0;
    void* armed = nullptr;
    std::thread worker([&] {
        int* mine = new int(7);
        armed = mine;
        hook().arm(mine);
    });
    // The cleanup runs while the thread ends, so its results can be checked only after the join.
    worker.join();
    EXPECT_EQ(cleaned.load(), 1);
    EXPECT_EQ(lastCleaned.load(), armed);
}

TEST(ThreadExitHook, DisarmedOrUnusedThreadsCleanNothing)
{
    cleaned = 0;
    int* kept = new int(1);
    std::thread disarmed([&] {
        hook().arm(kept);
        // Arming null withdraws the object, and kept remains the test's to delete.
        hook().arm(nullptr);
    });
    disarmed.join();
    std::thread unused([] {});
    unused.join();
    EXPECT_EQ(cleaned.load(), 0);
    delete kept;
}

TEST(ThreadExitHook, EachThreadCleansItsOwn)
{
    cleaned = 0;
    std::thread threads[4];
    for (std::thread& t : threads)
        t = std::thread([] { hook().arm(new int(0)); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(cleaned.load(), 4);
}

} // namespace
