#pragma once
// The kaleidoscope's record: divisions (2^n sectors), the wedge's start
// angle in degrees clockwise from straight up, and the reflection flag.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterKaleidoscopeParam {
    static constexpr int32_t kTag = 3600;
    static constexpr int32_t kDivisionsMin = 1, kDivisionsMax = 10;
    int32_t tag = kTag;
    int32_t divisions = 4;
    float angle = 0.0f;
    int32_t reflection = 0;
    static constexpr std::tuple kFields{&FilterKaleidoscopeParam::tag, &FilterKaleidoscopeParam::divisions,
                                        &FilterKaleidoscopeParam::angle, &FilterKaleidoscopeParam::reflection};
    static FilterKaleidoscopeParam defaults() { return {}; }
    bool operator==(const FilterKaleidoscopeParam&) const = default;
};
static_assert(sizeof(FilterKaleidoscopeParam) == 16 && offsetof(FilterKaleidoscopeParam, angle) == 8);

// A preview compares every field.
inline bool recordsDiffer(const FilterKaleidoscopeParam& a, const FilterKaleidoscopeParam& b) { return !(a == b); }

namespace KaleidoscopeRecord {

// The engine's whole-degree rotation 0..359 of a finite record angle.
int32_t rotationFor(float angle);

} // namespace KaleidoscopeRecord

} // namespace QV
