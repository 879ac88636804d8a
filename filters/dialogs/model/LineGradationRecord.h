#pragma once
// The line gradation's record: the pattern (0..5 from the dialog's list,
// 6 from elsewhere) and the band size.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterLineGradationParam {
    static constexpr int32_t kTag = 3530;
    static constexpr int32_t kTypesListed = 6, kSizeMin = 4, kSizeMax = 400;
    int32_t tag = kTag;
    int32_t type = 0;
    int32_t size = 30;
    static constexpr std::tuple kFields{&FilterLineGradationParam::tag, &FilterLineGradationParam::type,
                                        &FilterLineGradationParam::size};
    static FilterLineGradationParam defaults() { return {}; }
    bool operator==(const FilterLineGradationParam&) const = default;
};
static_assert(sizeof(FilterLineGradationParam) == 12 && offsetof(FilterLineGradationParam, size) == 8);

// A preview compares every field.
inline bool recordsDiffer(const FilterLineGradationParam& a, const FilterLineGradationParam& b) { return !(a == b); }

namespace LineGradationRecord {

// The list row of a type; -1 (no selection) for a type the list lacks.
int listRow(int32_t type);
int32_t sizeTyped(int32_t value);

} // namespace LineGradationRecord

} // namespace QV
