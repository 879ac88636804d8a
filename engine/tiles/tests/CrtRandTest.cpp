// The runtime's recurrence against a plain reference, its jump-ahead and
// its start on a new thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "engine/tiles/CrtRand.h"
#include "engine/tiles/DrawModulo.h"

namespace QV {
namespace crt_rand_test {

TEST(CrtRand, FollowsTheRecurrenceOverLongRuns)
{
    for (uint32_t seed : {1u, 0u, 12345u, 0xFFFFFFFFu, 0x80000000u}) {
        CrtRand r(seed);
        uint64_t state = seed;
        for (int i = 0; i < 200000; ++i) {
            state = (state * 214013u + 2531011u) % (uint64_t(1) << 32);
            ASSERT_EQ(r.next(), static_cast<int>((state >> 16) & 0x7FFF)) << seed << " #" << i;
        }
    }
    // The first values of the default seed.
    CrtRand r;
    EXPECT_EQ(r.next(), 41);
    EXPECT_EQ(r.next(), 18467);
    EXPECT_EQ(r.next(), 6334);
}

TEST(CrtRand, DiscardEqualsSingleSteps)
{
    for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 17ull, 1000ull, 65537ull}) {
        CrtRand a(99), b(99);
        for (uint64_t i = 0; i < n; ++i)
            a.next();
        b.discard(n);
        EXPECT_EQ(a.state(), b.state()) << n;
    }
    CrtRand a(5), b(5);
    a.discard(123456789);
    a.discard(987654321);
    b.discard(123456789ull + 987654321ull);
    EXPECT_EQ(a.state(), b.state());
    // The period is 2^32: back after 2^32 draws, not yet after half of them
    // (any shorter period divides 2^31).
    CrtRand c(77);
    c.discard(uint64_t(1) << 32);
    EXPECT_EQ(c.state(), 77u);
    c.discard(uint64_t(1) << 31);
    EXPECT_NE(c.state(), 77u);
}

TEST(CrtRand, ANewThreadStartsAtOne)
{
    thread_local CrtRand mine(1);
    mine.next();
    mine.next();
    int first = -1;
    std::thread t([&] {
        thread_local CrtRand fresh(1);
        first = fresh.next();
    });
    t.join();
    EXPECT_EQ(first, 41);
}

// Every draw against %, for the small divisors of dab and scatter sizes, the
// picture sides around the powers of two and both sides of 2^17, where the
// multiply gives way to the draw itself.
TEST(DrawModulo, EqualsTheRemainderForEveryDraw)
{
    for (int d : {1, 2, 3, 5, 7, 12, 801, 4095, 4096, 4097, 30000, 32767, 32768, 32769, 65535, 65536, 131071, 131072,
                  131073, 1 << 20, 0x7FFFFFFF}) {
        const DrawModulo mod(d);
        for (int r = 0; r <= 32767; ++r)
            ASSERT_EQ(mod.of(r), r % d) << r << " % " << d;
    }
}

} // namespace crt_rand_test
} // namespace QV
