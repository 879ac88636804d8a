#pragma once
// The parameter record of the user's 5 x 5 convolution kernel.
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterCustumParam {
    static constexpr int32_t kTag = 3319;
    static constexpr int kCells = 25;
    static constexpr int32_t kScaleMin = 1, kScaleMax = 9999;
    static constexpr int32_t kOffsetMin = -9999, kOffsetMax = 9999;
    static constexpr int32_t kWeightMin = -255, kWeightMax = 255;
    int32_t tag = kTag;
    int32_t scale = 1;
    int32_t offset = 0;
    // Row by row from the top left; the default sharpens.
    int32_t weights[kCells] = {0, 0, 0,  0, 0,  //
                               0, 0, -1, 0, 0,  //
                               0, -1, 5, -1, 0, //
                               0, 0, -1, 0, 0,  //
                               0, 0, 0,  0, 0};
    static FilterCustumParam defaults() { return {}; }
};
static_assert(sizeof(FilterCustumParam) == 112 && offsetof(FilterCustumParam, scale) == 4 &&
              offsetof(FilterCustumParam, offset) == 8 && offsetof(FilterCustumParam, weights) == 12);

void encodeRecord(const FilterCustumParam& r, uint8_t* out);
bool decodeRecord(const void* block, int size, FilterCustumParam& out);
// Coefficients to -255..255, the scale to 1..9999 (never a zero divisor),
// the offset to -9999..9999.
FilterCustumParam sanitize(const FilterCustumParam& r);
// The preview compares all 28 values.
bool recordsDiffer(const FilterCustumParam& a, const FilterCustumParam& b);

} // namespace QV
