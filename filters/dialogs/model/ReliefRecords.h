#pragma once
// The parameter records of the relief filters: plain structs of signed
// 32-bit fields, the tag first, with field lists, defaults and dialog
// ranges. Blocks are read and written by encodeRecord / decodeRecord.
#include <array>
#include <cstddef>
#include <cstdint>

#include "filters/dialogs/model/ArtisticRecords.h"

namespace QV {

struct FilterBumpyParam {
    static constexpr int32_t kTag = 3520;
    static constexpr int32_t kDegreeMin = 1, kDegreeMax = 9;
    static constexpr int32_t kDistanceMin = 1, kDistanceMax = 10;
    int32_t tag = kTag;
    int32_t degree = 4;
    int32_t distance = 1;
    static constexpr std::array<int32_t FilterBumpyParam::*, 3> kFields{
        &FilterBumpyParam::tag, &FilterBumpyParam::degree, &FilterBumpyParam::distance};
    static FilterBumpyParam defaults() { return {}; }
};
static_assert(sizeof(FilterBumpyParam) == 12 && offsetof(FilterBumpyParam, degree) == 4 &&
              offsetof(FilterBumpyParam, distance) == 8);

} // namespace QV
