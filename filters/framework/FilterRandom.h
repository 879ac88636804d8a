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
    // The generator's state: draw k after it is that of CrtRand seeded
    // with it.
    uint32_t state() const { return rand_.state(); }

private:
    CrtRand rand_;
};

} // namespace QV
