#pragma once
// A table the code reads both ways: every index gives its value and the
// value gives the index back.
#include <gtest/gtest.h>

#include <span>

template <class Forward, class Back>
void expectBothWays(std::span<const int> values, Forward&& forward, Back&& back)
{
    for (int i = 0; i < int(values.size()); ++i) {
        EXPECT_EQ(forward(i), values[i]) << i;
        EXPECT_EQ(back(values[i]), i) << i;
    }
}
