#pragma once
// The parameter records of the wind and light-and-shadow filters, with
// their dial directions. A direction outside its list is refused as a
// wrong size is.
#include <array>
#include <cstddef>
#include <cstdint>

#include "filters/dialogs/model/ArtisticRecords.h"

namespace QV {

struct FilterWindParam {
    static constexpr int32_t kTag = 3197;
    static constexpr int32_t kStrengthMin = 1, kStrengthMax = 100;
    // Where the streaks run.
    static constexpr int32_t kLeft = 0, kUp = 1, kRight = 2, kDown = 3;
    int32_t tag = kTag;
    int32_t strength = 20;
    int32_t direction = kLeft;
    static constexpr std::array<int32_t FilterWindParam::*, 3> kFields{
        &FilterWindParam::tag, &FilterWindParam::strength, &FilterWindParam::direction};
    static FilterWindParam defaults() { return {}; }
    // The engine's code of a direction: columns or rows, and the walk.
    static int32_t engineCode(int32_t direction);
};
static_assert(sizeof(FilterWindParam) == 12 && offsetof(FilterWindParam, strength) == 4 &&
              offsetof(FilterWindParam, direction) == 8);

struct FilterLightAndShadowParam {
    static constexpr int32_t kTag = 3191;
    static constexpr int32_t kHeightMin = 1, kHeightMax = 10;
    static constexpr int32_t kStrengthMin = 1, kStrengthMax = 100;
    // Where the light comes from.
    static constexpr int32_t kUpperLeft = 0, kUpperRight = 1, kLowerRight = 2, kLowerLeft = 3;
    int32_t tag = kTag;
    int32_t height = 5;
    int32_t strength = 50;
    int32_t direction = kUpperLeft;
    static constexpr std::array<int32_t FilterLightAndShadowParam::*, 4> kFields{
        &FilterLightAndShadowParam::tag, &FilterLightAndShadowParam::height, &FilterLightAndShadowParam::strength,
        &FilterLightAndShadowParam::direction};
    static FilterLightAndShadowParam defaults() { return {}; }
    static int32_t engineCode(int32_t direction);
};
static_assert(sizeof(FilterLightAndShadowParam) == 16 && offsetof(FilterLightAndShadowParam, height) == 4 &&
              offsetof(FilterLightAndShadowParam, strength) == 8 && offsetof(FilterLightAndShadowParam, direction) == 12);

bool withinLists(const FilterWindParam& r);
bool withinLists(const FilterLightAndShadowParam& r);

} // namespace QV
