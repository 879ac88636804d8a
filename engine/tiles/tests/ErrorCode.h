#pragma once
// The code of the engine error a call throws, 0 when it throws none.
#include "engine/tiles/Err.h"

namespace QV::testing {

int errorCode(auto&& f)
{
    try {
        f();
    } catch (const QV::Err& e) {
        return e.code();
    }
    return 0;
}

} // namespace QV::testing
