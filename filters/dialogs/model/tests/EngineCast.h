// The engine a factory made, as the type a test expects: a test failure
// and null, the engine deleted, when it is of another type or none.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/tools/Pinsel.h"

namespace QV {

template <class Engine>
std::unique_ptr<Engine> engineAs(Pinsel::Filter* f)
{
    auto* e = dynamic_cast<Engine*>(f);
    EXPECT_NE(e, nullptr);
    if (!e)
        delete f;
    return std::unique_ptr<Engine>(e);
}

} // namespace QV
