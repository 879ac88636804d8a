/*
 * Answers the calendar time, or a pinned value while a test has set one.
 */
#include "filters/engines/common/FilterClock.h"

#include <atomic>
#include <ctime>

namespace QV {

namespace {
std::atomic<bool> fixedSet{false};
std::atomic<uint32_t> fixedValue{0};
} // namespace

uint32_t FilterClock::nowSeconds()
{
    if (fixedSet.load(std::memory_order_acquire))
        return fixedValue.load(std::memory_order_relaxed);
    return static_cast<uint32_t>(std::time(nullptr));
}

void FilterClock::setForTest(uint32_t seconds)
{
    // The value is stored before the releasing flag, so a reader that sees the flag sees this
    // value too.
    fixedValue.store(seconds, std::memory_order_relaxed);
    fixedSet.store(true, std::memory_order_release);
}

void FilterClock::clearForTest() { fixedSet.store(false, std::memory_order_release); }

} // namespace QV
