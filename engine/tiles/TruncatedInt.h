#pragma once
// A float or double toward zero as an int, for values that may lie far
// outside it: held at its edges, NaN gives 0.
#include <cstdint>

namespace QV {

template <class F>
int truncatedInt(F v)
{
    if (!(v > F(-2147483648.0)))
        return v != v ? 0 : INT32_MIN;
    // 2^31 - 1 is 2^31 as a float: the test is the same in both widths.
    if (!(v < F(2147483647.0)))
        return INT32_MAX;
    return static_cast<int>(v);
}

} // namespace QV
