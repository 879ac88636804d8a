#pragma once
// The zoom's parameter record.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterDashParam {
    static constexpr int32_t kTag = 3237;
    int32_t tag = kTag;
    int32_t strength = 50;     // path length, 1..100
    int32_t clearRatio = 50;   // untouched centre, 0..100
    int32_t precision = 1;     // 0 low, 1 standard, 2 high
    int32_t shape = 0;         // 0 radial (twist when the angle is not 0), 1 circular
    int32_t angle = 0;         // circular: the arc 1..90; radial: the twist -45..45
    static constexpr std::array<int32_t FilterDashParam::*, 6> kFields{
        &FilterDashParam::tag,       &FilterDashParam::strength, &FilterDashParam::clearRatio,
        &FilterDashParam::precision, &FilterDashParam::shape,    &FilterDashParam::angle};
    static FilterDashParam defaults() { return {}; }
};
static_assert(sizeof(FilterDashParam) == 24 && offsetof(FilterDashParam, clearRatio) == 8 &&
              offsetof(FilterDashParam, angle) == 20);

// Every field into its dialog's range; the angle by the mode (circular
// 1..90, radial -45..45).
FilterDashParam sanitize(const FilterDashParam& r);
bool withinLists(const FilterDashParam& r);

} // namespace QV
