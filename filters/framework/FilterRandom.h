#pragma once
// A render's own random numbers: the C runtime's sequence from srand, with a
// jump ahead so that a band started on any worker draws exactly what one
// thread would have drawn there.
#include <cstdint>

#include "engine/tiles/CrtRand.h"

namespace QV {

class FilterRandom {
public:
    FilterRandom() = default;
    explicit FilterRandom(uint32_t seed) : rand_(seed) {}

    void srand(uint32_t seed) { rand_.seed(seed); }
    int rand() { return rand_.next(); }
    void discard(uint64_t n) { rand_.discard(n); }

private:
    CrtRand rand_;
};

} // namespace QV
