// The engine a factory made, as the type a test expects: a test failure
// and null, the engine deleted, when it is of another type or none.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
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

// The factory builds no engine for its default record with one field set
// to each of the values (an engine built by mistake is deleted).
template <class Record, class T>
void expectRefused(Pinsel::Filter* (*engineFor)(const Record*), T Record::*field, std::initializer_list<T> values)
{
    for (T v : values) {
        Record r;
        r.*field = v;
        std::unique_ptr<Pinsel::Filter> e(engineFor(&r));
        EXPECT_EQ(e, nullptr) << v;
    }
}

// The factory builds no engine without a record.
template <class Record>
void expectNoEngineWithout(Pinsel::Filter* (*engineFor)(const Record*))
{
    std::unique_ptr<Pinsel::Filter> e(engineFor(nullptr));
    EXPECT_EQ(e, nullptr);
}

} // namespace QV
