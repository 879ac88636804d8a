/*
 * Drives the allocator's out-of-memory handling by refusing requests of one marked size and
 * recording what the host is told. The fake allocator, the recording host and two global switches
 * work together: a test installs the host, sets how many refusals are left and then allocates. The
 * expected sequence is that the host is asked to free memory, then the three reserve blocks are
 * given up one at a time with a retry after each, and finally an exception is thrown. The fixture
 * resets the allocator around each test, because the used reserve otherwise stays used.
 */
#include "engine/tiles/Memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/QVGlobal.h"

namespace {

// Requests of this size are refused while refusals are left; everything
// else (the test framework's own allocations) goes to malloc.
constexpr size_t kRefusedSize = 7777777;
// A positive count runs down by one per refusal, a negative one refuses for good, and zero refuses
// nothing. It is a plain int, so threaded tests must use the negative setting, which the allocator
// functions only read.
int refusalsLeft = 0;
// Refuses the block of one reserve level, so that a test can make setting up the reserve fail.
bool refuseReserve = false;

void* testAlloc(size_t size)
{
    if (size == kRefusedSize && refusalsLeft != 0) {
        if (refusalsLeft > 0)
            --refusalsLeft;
        return nullptr;
    }
    if (refuseReserve && size == QV::kReserveSizes[1])
        return nullptr;
    return std::malloc(size);
}

void* testRealloc(void* p, size_t size)
{
    if (size == kRefusedSize && refusalsLeft != 0) {
        if (refusalsLeft > 0)
            --refusalsLeft;
        // The old block is left alone on refusal, as std::realloc does, so p stays valid for the
        // caller.
        return nullptr;
    }
    return std::realloc(p, size);
}

using Warning = std::tuple<int, int, int>;

class RecordingHost : public QV::QVGlobal::Env {
public:
    void memoryWarning(int level, int used, int total) override
    {
        // Recorded first and then passed on, so the default handling still runs under the
        // recording.
        warnings.emplace_back(level, used, total);
        Env::memoryWarning(level, used, total);
    }
    bool freeMemory(int size) override
    {
        freeCalls.push_back(size);
        // The answer is only a claim: nothing is freed here. Whether the allocator's next try
        // succeeds depends on refusalsLeft alone, so a test sets both numbers to script a
        // sequence.
        if (freeAnswersTrue > 0) {
            --freeAnswersTrue;
            return true;
        }
        return false;
    }
    void error(const char* text) override { errors.emplace_back(text); }

    std::vector<Warning> warnings;
    std::vector<int> freeCalls;
    std::vector<std::string> errors;
    int freeAnswersTrue = 0;
};

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::resetAllocatorForTest();
        // The switches are cleared before the fake allocator goes in, so that a setting left by an
        // earlier test cannot refuse anything during this one's start.
        refusalsLeft = 0;
        refuseReserve = false;
        QV::setRawAllocator({testAlloc, testRealloc});
    }
    void TearDown() override
    {
        // The host is a member and is destroyed only after TearDown, so it is still alive while
        // the allocator is put back and reset.
        QV::setRawAllocator({nullptr, nullptr});
        QV::resetAllocatorForTest();
    }
    RecordingHost host;
};

TEST_F(MemoryTest, ReserveIsGivenUpLevelByLevelThenOutOfMemory)
{
    QV::QVGlobal::install(&host);
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 0);
    refusalsLeft = -1;
    try {
        QV::memAlloc(kRefusedSize);
        FAIL() << "no error";
    } catch (const QV::Err& e) {
        EXPECT_EQ(e.code(), 100001);
    }
    EXPECT_EQ(host.warnings,
              (std::vector<Warning>{{1, 1, 3}, {1, 2, 3}, {1, 3, 3}, {2, 0, 0}}));
    // The host is asked once before each of the three blocks is given up, and once more after the
    // last retry fails, which makes four calls.
    EXPECT_EQ(host.freeCalls.size(), 4u);
    EXPECT_EQ(host.freeCalls[0], static_cast<int>(kRefusedSize));
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 3);

    // With nothing left, a later refusal warns at level 2 at once.
    host.warnings.clear();
    // The used blocks do not come back after the first failure, so this request has no level 1
    // steps left to go through.
    EXPECT_THROW(QV::memRealloc(nullptr, kRefusedSize), std::bad_alloc);
    EXPECT_EQ(host.warnings, (std::vector<Warning>{{2, 0, 0}}));
    EXPECT_EQ(host.errors.back(),
              "\x83\x81\x83\x82\x83\x8A\x82\xAA\x8B\xC9\x92\x5B\x82\xC9\x95\x73\x91\xAB\x82\xB5"
              "\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\x82\xBD\x82\xBE\x82\xBF\x82\xC9\x8F\x49"
              "\x97\xB9\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42");
}

TEST_F(MemoryTest, ReserveSuccessfulRetryKeepsTheRest)
{
    QV::QVGlobal::install(&host);
    // Only the first try is refused. Giving up one block leads to a retry that succeeds, so the
    // other two blocks stay in reserve.
    refusalsLeft = 1;
    void* p = QV::memAlloc(kRefusedSize);
    ASSERT_NE(p, nullptr);
    QV::memFree(p);
    EXPECT_EQ(host.warnings, (std::vector<Warning>{{1, 1, 3}}));
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 1);
}

TEST_F(MemoryTest, HostThatFreesMemoryIsAskedBeforeTheReserve)
{
    QV::QVGlobal::install(&host);
    host.freeAnswersTrue = 1;
    refusalsLeft = 2;   // first try and the retry after the host freed
    void* p = QV::memAlloc(kRefusedSize);
    QV::memFree(p);
    // The first call answers true, but the retry is refused. The second call answers false, and
    // only then is a reserve block given up.
    EXPECT_EQ(host.freeCalls.size(), 2u);
    EXPECT_EQ(host.warnings, (std::vector<Warning>{{1, 1, 3}}));

    // A host that frees enough spares the reserve altogether.
    host.warnings.clear();
    host.freeAnswersTrue = 1;
    refusalsLeft = 1;
    p = QV::memRealloc(nullptr, kRefusedSize);
    QV::memFree(p);
    EXPECT_TRUE(host.warnings.empty());
    // Still 1 from the first half of this test; the second request added nothing.
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 1);
}

TEST_F(MemoryTest, NoReserveVariantsWarnAtLevelZeroAndLeaveTheReserve)
{
    QV::QVGlobal::install(&host);
    using Fn = void* (*)(size_t);
    // The lambda captures nothing, so it converts to the same function pointer type as the other
    // two. Reallocating from null stands for a fresh allocation.
    for (Fn fn : {Fn(QV::workAlloc), Fn(QV::memAllocNoReserve),
                  Fn([](size_t n) { return QV::memReallocNoReserve(nullptr, n); })}) {
        host.warnings.clear();
        refusalsLeft = -1;
        EXPECT_THROW(fn(kRefusedSize), QV::OutOfMemory);
        // These variants fail without touching the reserve, so the warning carries level 0 and no
        // block counts.
        EXPECT_EQ(host.warnings, (std::vector<Warning>{{0, 0, 0}}));
        EXPECT_EQ(host.errors.back(),
                  "\x8D\xEC\x8B\xC6\x97\x70\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5"
                  "\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42");
    }
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 0);

    // The host's freeing is retried as long as it says it freed something.
    host.warnings.clear();
    host.freeAnswersTrue = 3;
    // Three refusals are matched by three true answers, so the fourth try succeeds and no warning
    // is given.
    refusalsLeft = 3;
    void* p = QV::workAlloc(kRefusedSize);
    QV::memFree(p);
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(MemoryTest, WithoutHostTheReserveIsCountedSilently)
{
    refusalsLeft = -1;
    EXPECT_THROW(QV::memAlloc(kRefusedSize), QV::OutOfMemory);
    // All three blocks are given up even though no host is there to be warned.
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 3);
    // The no-reserve variant has nobody to wait for.
    EXPECT_THROW(QV::memAllocNoReserve(kRefusedSize), QV::OutOfMemory);
}

TEST_F(MemoryTest, OtherThreadsNeverReachTheHost)
{
    // Installed on the test's thread. The worker's failure still uses up the reserve, but it must
    // not call into the host from a foreign thread.
    QV::QVGlobal::install(&host);
    refusalsLeft = -1;
    bool threw = false;
    std::thread worker([&] {
        try {
            QV::memAlloc(kRefusedSize);
        } catch (const QV::OutOfMemory&) {
            threw = true;
        }
    });
    // The join also makes the plain bool safe to read, as the worker has finished writing it.
    worker.join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_TRUE(host.freeCalls.empty());
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 3);
}

TEST_F(MemoryTest, ThreadsFailingTogetherGiveUpEachBlockOnce)
{
    QV::QVGlobal::install(&host);
    refusalsLeft = -1;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Six failing threads compete for three blocks. The count must end at 3, so a block may not be
    // counted again by a second thread.
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            try {
                QV::memAlloc(kRefusedSize);
            } catch (const QV::OutOfMemory&) {
                ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 6);
    EXPECT_EQ(QV::QVGlobal::reserveUsed(), 3);
}

TEST_F(MemoryTest, GlobalNewUsesTheAllocator)
{
    QV::QVGlobal::install(&host);
    refusalsLeft = -1;
    // Stored through a volatile pointer so that the optimiser keeps the calls.
    char* volatile p = nullptr;
    EXPECT_THROW(p = new char[kRefusedSize], std::bad_alloc);
    // The failed new never assigned p, so it is still null and deleting it does nothing.
    delete[] p;
    host.warnings.clear();
    // The throwing new above already used up the reserve, so this one goes straight to level 2.
    // The nothrow form must turn the failure into null instead of letting the exception out.
    p = new (std::nothrow) char[kRefusedSize];
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(host.warnings, (std::vector<Warning>{{2, 0, 0}}));
}

TEST_F(MemoryTest, ReallocKeepsContents)
{
    auto* p = static_cast<unsigned char*>(QV::memRealloc(nullptr, 8));
    // Eight bytes take in the terminating zero, so the later comparison covers the whole first
    // block.
    std::memcpy(p, "abcdefg", 8);
    p = static_cast<unsigned char*>(QV::memRealloc(p, 4096));
    EXPECT_EQ(std::memcmp(p, "abcdefg", 8), 0);
    QV::memFree(p);
    QV::memFree(nullptr);
}

TEST_F(MemoryTest, ErrorCodes)
{
    EXPECT_EQ(QV::ErrNoMemory, 100001);
    EXPECT_EQ(QV::ErrMissing, 100004);
    EXPECT_EQ(QV::ErrStream, 100005);
    EXPECT_EQ(QV::ErrStopped, 100015);
    try {
        QV::throwError(100005);
    } catch (const QV::Err& e) {
        EXPECT_EQ(e.code(), 100005);
    }
    // The out-of-memory error must be catchable as std::bad_alloc as well as QV::Err, so that code
    // knowing only the standard type still handles it.
    EXPECT_THROW(QV::throwError(100001), std::bad_alloc);
}

using MemoryDeathTest = MemoryTest;

// Shows the warning on stderr, where the death test can see it.
class StderrHost : public QV::QVGlobal::Env {
public:
    void memoryWarning(int level, int used, int total) override
    {
        std::fprintf(stderr, "warning %d %d %d\n", level, used, total);
    }
};

TEST_F(MemoryDeathTest, MissingReserveEndsTheProcessWithAnError)
{
    // The threadsafe style runs the child as a fresh process instead of continuing from a fork,
    // which matters because other tests here start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must end inside install with status 1. If install returned, the _Exit(0) after it
    // would give status 0 and fail the expectation.
    EXPECT_EXIT(
        {
            refuseReserve = true;
            QV::setRawAllocator({testAlloc, testRealloc});
            StderrHost h;
            QV::QVGlobal::install(&h);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "warning 2 0 0");
}

} // namespace
