/*
 * Compares mulDiv with a floating-point reference over all triples of a value list with zeros,
 * both signs and the 32-bit extremes, then pins a few results by hand.
 */
#include "ui/controls/MulDiv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace muldiv_test {

// The nearest integer of a * b / c, halves away from zero, by doubles.
int32_t reference(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const long double q = (long double)a * b / c;
    // Rounds the size and puts the sign back: -0.5 becomes -floor(1.0), which is -1.
    const long double r = q >= 0 ? std::floor(q + 0.5L) : -std::floor(-q + 0.5L);
    // -2147483648 counts as overflow too.
    if (r > 2147483647.0L || r < -2147483647.0L)
        return -1;
    return int32_t(r);
}

TEST(MulDiv, AgainstAPlainReference)
{
    const int32_t values[] = {0, 1, -1, 2, -2, 3, 5, -5, 7, 10, 255, -255, 1000, 65535, -65536, 2147483647, -2147483647};
    for (int32_t a : values)
        for (int32_t b : values)
            for (int32_t c : values)
                EXPECT_EQ(mulDiv(a, b, c), reference(a, b, c)) << a << " " << b << " " << c;
    EXPECT_EQ(mulDiv(1, 1, 2), 1);
    EXPECT_EQ(mulDiv(-1, 1, 2), -1);
    EXPECT_EQ(mulDiv(1, 1, -2), -1);
    EXPECT_EQ(mulDiv(3, 1, 2), 2);
    EXPECT_EQ(mulDiv(5, 7, 0), -1);
}

} // namespace muldiv_test
