#pragma once
// The parameter record of soft focus.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterSoftParam {
    static constexpr int32_t kTag = 3209;
    int32_t tag = kTag;
    int32_t radius = 5;
    static constexpr std::array<int32_t FilterSoftParam::*, 2> kFields{&FilterSoftParam::tag, &FilterSoftParam::radius};
    static FilterSoftParam defaults() { return {}; }
};
static_assert(sizeof(FilterSoftParam) == 8 && offsetof(FilterSoftParam, radius) == 4);

} // namespace QV
