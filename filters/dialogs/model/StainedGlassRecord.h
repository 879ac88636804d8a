#pragma once
// The stained-glass record: its fields in order, defaults and ranges, and
// the mapping onto the engine's settings.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterStainedGlassParam {
    static constexpr int32_t kTag = 3470;
    static constexpr int32_t kSizeMin = 4, kSizeMax = 300, kRatioMin = 0, kRatioMax = 100;
    int32_t tag = kTag;
    int32_t size = 40;
    int32_t ratio = 20;   // border ratio; 0 gives soft edges
    int32_t jitter = 0;
    static constexpr std::tuple kFields{&FilterStainedGlassParam::tag, &FilterStainedGlassParam::size,
                                        &FilterStainedGlassParam::ratio, &FilterStainedGlassParam::jitter};
    static FilterStainedGlassParam defaults() { return {}; }
    bool operator==(const FilterStainedGlassParam&) const = default;
};
static_assert(sizeof(FilterStainedGlassParam) == 16 && offsetof(FilterStainedGlassParam, jitter) == 12);

inline bool recordsDiffer(const FilterStainedGlassParam& a, const FilterStainedGlassParam& b) { return !(a == b); }

struct StainedGlassSettings {
    int32_t size = 40, ratio = 20, jitter = 0;
    float borderWidth = 2.0f;
};

namespace StainedGlassRecord {

StainedGlassSettings settingsFor(const FilterStainedGlassParam& r);

} // namespace StainedGlassRecord

} // namespace QV
