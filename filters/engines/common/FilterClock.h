#pragma once
// The calendar time in seconds for engines that seed their generator from
// it; tests set a fixed value.
#include <cstdint>

namespace QV {

class FilterClock {
public:
    static uint32_t nowSeconds();
    // A fixed answer for tests; cleared by clearForTest.
    static void setForTest(uint32_t seconds);
    static void clearForTest();
};

} // namespace QV
