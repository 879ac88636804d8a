// Built at -Og, where GCC calls the runtime's sqrt rather than using the
// instruction. The libraries' code, built at -O2 and up, always gets the
// instruction's correctly rounded root, so the tests' reference code must
// get the same: mingw-w64's routine rounds twice (on the x87, then to
// double) and is one unit off for some integers.
#include <gtest/gtest.h>

#include <cmath>
#include <emmintrin.h>

TEST(SquareRoot, RoundedOnceAsTheInstructionDoes)
{
    struct Case {
        double value, root;
    };
    const Case cases[] = {
        {2435.0, 0x1.8ac40868f92c1p+5},
        {9740.0, 0x1.8ac40868f92c1p+6},
        {10809.0, 0x1.9fdd886b151a7p+6},
        {4.0, 2.0},
        {0.0, 0.0},
    };
    for (const Case& c : cases) {
        volatile double v = c.value;
        EXPECT_EQ(std::sqrt(v), c.root) << c.value;
    }
    // The instruction's root for the first integers (SSE2 is part of x86-64).
    for (int i = 0; i < 200000; ++i) {
        volatile double v = i;
        const double once = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v)));
        ASSERT_EQ(std::sqrt(v), once) << i;
    }
}
