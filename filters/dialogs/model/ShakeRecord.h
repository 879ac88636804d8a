/*
 * Declares a record of three integers and the pair of functions that turn it into 12 bytes and
 * back.
 */
#pragma once
// The shake filter's record: size (the amplitude) and rate of the wobble.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterShakeParam {
    static constexpr int32_t kTag = 3495;
    // One range serves both size and rate. Decoding does not apply it, so a stored 0 or 500 comes
    // back as it is.
    static constexpr int32_t kMin = 1, kMax = 100;
    int32_t tag = kTag;
    int32_t size = 16;
    int32_t rate = 40;
    static constexpr std::array<int32_t FilterShakeParam::*, 3> kFields{&FilterShakeParam::tag,
                                                                         &FilterShakeParam::size, &FilterShakeParam::rate};
    static FilterShakeParam defaults() { return {}; }
};
static_assert(sizeof(FilterShakeParam) == 12 && offsetof(FilterShakeParam, size) == 4 &&
              offsetof(FilterShakeParam, rate) == 8);

// No buffer size is passed, so the caller must provide room for all 12 bytes.
void encodeRecord(const FilterShakeParam& r, uint8_t* out);
bool decodeRecord(const void* block, int size, FilterShakeParam& out);

} // namespace QV
