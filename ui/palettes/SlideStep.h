#pragma once
// The docked panel's slide off the screen: half a pixel per millisecond on
// any clock, the odd millisecond carried into the next step.
#include <cstdint>

class SlideStep {
public:
    // from: the panel's left edge now; to: where it stops; start: the clock.
    SlideStep(int32_t from, int32_t to, uint32_t start) : x_(from), to_(to), last_(start) {}

    // The left edge after the time now; unchanged when no time passed.
    int32_t step(uint32_t now);
    bool done() const { return x_ == to_; }
    int32_t position() const { return x_; }

private:
    int32_t x_;
    int32_t to_;
    uint32_t last_;
    uint32_t carry_ = 0;
};
