// The random generator's jump, the row runner and the histogram entry.
#include <atomic>

#include "FrameworkFixtures.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/framework/FilterRandom.h"
#include "filters/framework/ParallelRows.h"

namespace QV::filtertest {
namespace {

// Checks the generator against fixed values, then checks that discard(n) leaves it where n calls
// of rand() would. A count of 0 must change nothing.
TEST(FilterRandomTest, TheCRuntimeSequenceAndItsJump)
{
    FilterRandom r;
    // The C runtime's first values from seed 1.
    EXPECT_EQ(r.rand(), 41);
    EXPECT_EQ(r.rand(), 18467);
    EXPECT_EQ(r.rand(), 6334);
    for (uint64_t n : {0ull, 1ull, 2ull, 17ull, 1000ull, 123457ull}) {
        FilterRandom a(99), b(99);
        for (uint64_t i = 0; i < n; ++i)
            a.rand();
        b.discard(n);
        EXPECT_EQ(a.rand(), b.rand()) << n;
    }
}

TEST(ParallelRowsTest, EveryItemOnceWithAnyWorkerCount)
{
    for (int workers : {1, 2, 3, 8}) {
        setWorkerCount(workers);
        // The counters are atomic because several workers may run the callback at once. Its range
        // includes both ends, hence the <= in the loop.
        std::vector<std::atomic<int>> seen(1000);
        ParallelRows::run(1000, 7, [&](int first, int last) {
            for (int i = first; i <= last; ++i)
                seen[i].fetch_add(1);
        });
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(seen[i].load(), 1) << workers;
    }
    setWorkerCount(0);
}

TEST_F(FrameworkTest, TheEngineHistogramCountsTheSelection)
{
    makeDocument(64, 64, 8);
    layer->fill(ChannelValues(Color16{0x8000, 0x8000, 0x8000, 0xFFFF}), false);
    // The rectangle includes its last row and column, so 0 to 9 both ways selects 10 * 10 = 100
    // pixels.
    selectRect(0, 0, 9, 9);
    std::vector<int32_t> bins(256 * 4);
    int tables = 0, count = 0;
    EXPECT_TRUE(engine->histogram(bins.data(), tables, count, true, false));
    EXPECT_EQ(tables, 4);
    EXPECT_EQ(count, 100);
    // The 16-bit value 0x8000 falls in bin 0x80, its high byte, in the first of the four 256-bin
    // tables.
    EXPECT_EQ(bins[0x80], 100);
    engine->target = nullptr;
    EXPECT_FALSE(engine->histogram(bins.data(), tables, count, false, false));
}

} // namespace
} // namespace QV::filtertest
