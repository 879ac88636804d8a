#pragma once
// The parameter records of solarisation, outline extraction and emphasis,
// added noise and scratch-noise removal: signed 32-bit fields, tag first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterSolarizationParam {
    static constexpr int32_t kTag = 3250;
    int32_t tag = kTag;
    int32_t direction = 0;   // 0 towards bright, 1 towards dark
    static constexpr std::array<int32_t FilterSolarizationParam::*, 2> kFields{&FilterSolarizationParam::tag,
                                                                                &FilterSolarizationParam::direction};
    static FilterSolarizationParam defaults() { return {}; }
};
static_assert(sizeof(FilterSolarizationParam) == 8 && offsetof(FilterSolarizationParam, direction) == 4);

struct FilterOutlineSamplingParam {
    static constexpr int32_t kTag = 3300;
    int32_t tag = kTag;
    int32_t method = 0;   // 0..5
    static constexpr std::array<int32_t FilterOutlineSamplingParam::*, 2> kFields{
        &FilterOutlineSamplingParam::tag, &FilterOutlineSamplingParam::method};
    static FilterOutlineSamplingParam defaults() { return {}; }
};
static_assert(sizeof(FilterOutlineSamplingParam) == 8 && offsetof(FilterOutlineSamplingParam, method) == 4);

struct FilterOutlineEmphasisParam {
    static constexpr int32_t kTag = 3302;
    int32_t tag = kTag;
    int32_t strength = 50;
    static constexpr std::array<int32_t FilterOutlineEmphasisParam::*, 2> kFields{
        &FilterOutlineEmphasisParam::tag, &FilterOutlineEmphasisParam::strength};
    static FilterOutlineEmphasisParam defaults() { return {}; }
};
static_assert(sizeof(FilterOutlineEmphasisParam) == 8 && offsetof(FilterOutlineEmphasisParam, strength) == 4);

struct FilterScratchnoiseParam {
    static constexpr int32_t kTag = 3126;
    int32_t tag = kTag;
    int32_t direction = 0;   // 0 along rows, 1 along columns
    int32_t smoothing = 0;   // 0 or 1
    static constexpr std::array<int32_t FilterScratchnoiseParam::*, 3> kFields{
        &FilterScratchnoiseParam::tag, &FilterScratchnoiseParam::direction, &FilterScratchnoiseParam::smoothing};
    static FilterScratchnoiseParam defaults() { return {}; }
};
static_assert(sizeof(FilterScratchnoiseParam) == 12 && offsetof(FilterScratchnoiseParam, direction) == 4 &&
              offsetof(FilterScratchnoiseParam, smoothing) == 8);

struct FilterNoiseParam {
    static constexpr int32_t kTag = 3130;
    static constexpr int32_t kMin = 1, kMax = 100;
    int32_t tag = kTag;
    int32_t density = 50;
    int32_t colour = 0;   // 0..7
    static constexpr std::array<int32_t FilterNoiseParam::*, 3> kFields{&FilterNoiseParam::tag,
                                                                         &FilterNoiseParam::density,
                                                                         &FilterNoiseParam::colour};
    static FilterNoiseParam defaults() { return {}; }
};
static_assert(sizeof(FilterNoiseParam) == 12 && offsetof(FilterNoiseParam, density) == 4 &&
              offsetof(FilterNoiseParam, colour) == 8);

} // namespace QV
