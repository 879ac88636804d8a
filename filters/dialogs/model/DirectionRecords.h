/*
 * Defines three filter records as plain runs of 32-bit integers, each starting with its tag. The
 * member initialisers are the defaults, so defaults() just returns a value-initialised record.
 * Every record also lists its members in kFields, and static_asserts pin its size and offsets.
 * sanitize brings the values into range, while withinLists only tests one.
 */
#pragma once
// The parameter records of camera shake, mirage and motion blur.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterBlurParam {
    static constexpr int32_t kTag = 3212;
    int32_t tag = kTag;
    int32_t angle = 45;
    int32_t width = 20;     // thousandths of the larger side, 1..99
    int32_t density = 4;    // 1..9
    // Member pointers in declaration order, tag first, so code can walk the record generically; a
    // new field has to be added here as well.
    static constexpr std::array<int32_t FilterBlurParam::*, 4> kFields{&FilterBlurParam::tag, &FilterBlurParam::angle,
                                                                        &FilterBlurParam::width,
                                                                        &FilterBlurParam::density};
    static FilterBlurParam defaults() { return {}; }
};
// Four int32_t without padding; reordering or resizing a member stops the build instead of
// silently shifting the stored layout.
static_assert(sizeof(FilterBlurParam) == 16 && offsetof(FilterBlurParam, angle) == 4 &&
              offsetof(FilterBlurParam, width) == 8 && offsetof(FilterBlurParam, density) == 12);

struct FilterMirrageParam {
    static constexpr int32_t kTag = 3220;
    int32_t tag = kTag;
    int32_t angle = 45;
    int32_t width = 50;      // hundredths of the larger side, 1..99
    int32_t density = 4;     // 1..9
    int32_t count = 4;       // 1..9
    int32_t condition = 0;   // 0 everywhere, 1 where brighter, 2 where darker
    // The array length is spelled out: too many entries fail to compile, but too few leave null
    // member pointers at the end.
    static constexpr std::array<int32_t FilterMirrageParam::*, 6> kFields{
        &FilterMirrageParam::tag,     &FilterMirrageParam::angle, &FilterMirrageParam::width,
        &FilterMirrageParam::density, &FilterMirrageParam::count, &FilterMirrageParam::condition};
    static FilterMirrageParam defaults() { return {}; }
};
static_assert(sizeof(FilterMirrageParam) == 24 && offsetof(FilterMirrageParam, angle) == 4 &&
              offsetof(FilterMirrageParam, width) == 8 && offsetof(FilterMirrageParam, density) == 12 &&
              offsetof(FilterMirrageParam, count) == 16 && offsetof(FilterMirrageParam, condition) == 20);

struct FilterMotionBlurParam {
    static constexpr int32_t kTag = 3233;
    // The tag is an ordinary member, so a record read from elsewhere can hold another value;
    // sanitize does not reset it.
    int32_t tag = kTag;
    // sanitize holds this to 1..100.
    int32_t strength = 13;
    // Degrees, wrapped into 0..359 by sanitize rather than clamped, so 370 becomes 10.
    int32_t direction = 0;
    static constexpr std::array<int32_t FilterMotionBlurParam::*, 3> kFields{
        &FilterMotionBlurParam::tag, &FilterMotionBlurParam::strength, &FilterMotionBlurParam::direction};
    static FilterMotionBlurParam defaults() { return {}; }
};
static_assert(sizeof(FilterMotionBlurParam) == 12 && offsetof(FilterMotionBlurParam, strength) == 4 &&
              offsetof(FilterMotionBlurParam, direction) == 8);

// An angle wrapped into 0..359 (negative values count back from 359).
int32_t wrapAngle(int32_t degrees);
FilterBlurParam sanitize(const FilterBlurParam& r);
FilterMirrageParam sanitize(const FilterMirrageParam& r);
FilterMotionBlurParam sanitize(const FilterMotionBlurParam& r);
// True when condition is one of 0, 1 or 2; no other field is looked at.
bool withinLists(const FilterMirrageParam& r);

} // namespace QV
