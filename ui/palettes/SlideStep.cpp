/*
 * Moves the edge by unsigned clock differences, which survive a tick wrap, and clamps to the
 * remaining distance so done() is reached exactly.
 */
#include "ui/palettes/SlideStep.h"

int32_t SlideStep::step(uint32_t now)
{
    const uint32_t elapsed = now - last_;
    last_ = now;
    const uint64_t halves = uint64_t(elapsed) + carry_;
    carry_ = uint32_t(halves & 1);
    const uint64_t move = halves / 2;
    const int64_t span = x_ < to_ ? int64_t(to_) - x_ : int64_t(x_) - to_;
    const int64_t d = int64_t(move) < span ? int64_t(move) : span;
    x_ = int32_t(x_ < to_ ? x_ + d : x_ - d);
    return x_;
}
