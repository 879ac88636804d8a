#pragma once
// The platform's multiply-then-divide, portable: the 64-bit product divided
// to the nearest integer, halves away from zero; -1 for a zero divisor or a
// result outside 32 bits.
#include <cstdint>

inline int32_t mulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t num = int64_t(a) * int64_t(b);
    int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const int64_t r = num >= 0 ? (num + den / 2) / den : (num - den / 2) / den;
    if (r > INT32_MAX || r < -INT32_MAX)
        return -1;
    return int32_t(r);
}
