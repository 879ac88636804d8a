#pragma once
// The library error a call raises, for tests that check refusals.
#include "imagelib/core/XErr.h"

namespace tarvtest {

// The error code of a call, 0 when it does not throw.
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const iXERR& e) {
        return e.xerr();
    }
    return 0;
}

} // namespace tarvtest
