#pragma once
// The pseudo-random recurrence of the Windows C runtime's rand, so that
// filters that draw random numbers give the same pixels on every build.
#include <cstdint>

namespace QV {

class CrtRand {
public:
    explicit CrtRand(uint32_t seed = 1) : state_(seed) {}

    void seed(uint32_t s) { state_ = s; }
    // 0 to 32767.
    int next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    // Skips n draws in O(log n).
    void discard(uint64_t n);
    uint32_t state() const { return state_; }
    // The map that skips n draws, state -> a * state + c.
    static void skipMap(uint64_t n, uint32_t& a, uint32_t& c);

private:
    uint32_t state_;
};

} // namespace QV
