#pragma once
// The parameter records of the maze, notch, pileup and spread filters,
// each with its fields in order, defaults and ranges.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterMazeParam {
    static constexpr int32_t kTag = 3540;
    static constexpr int32_t kSizeMin = 4, kSizeMax = 100, kFillMin = 0, kFillMax = 10, kRatioMin = 0,
                             kRatioMax = 100;
    int32_t tag = kTag;
    int32_t shape = 0;   // 0 "長方型", 1 "正方型"
    int32_t size = 16;
    int32_t fill = 10;
    int32_t ratio = 50;   // per cent of the wall colour in the walls
    int32_t colourOnly = 0;
    uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
    static constexpr std::tuple kFields{&FilterMazeParam::tag,   &FilterMazeParam::shape, &FilterMazeParam::size,
                                        &FilterMazeParam::fill,  &FilterMazeParam::ratio,
                                        &FilterMazeParam::colourOnly, &FilterMazeParam::r, &FilterMazeParam::g,
                                        &FilterMazeParam::b,     &FilterMazeParam::a};
    static FilterMazeParam defaults() { return {}; }
    bool operator==(const FilterMazeParam&) const = default;
};
static_assert(sizeof(FilterMazeParam) == 32 && offsetof(FilterMazeParam, colourOnly) == 20 &&
              offsetof(FilterMazeParam, r) == 24 && offsetof(FilterMazeParam, a) == 30);

struct FilterNotchParam {
    static constexpr int32_t kTag = 3550;
    static constexpr int32_t kSizeMin = 8, kSizeMax = 200, kPercentMin = 0, kPercentMax = 100;
    int32_t tag = kTag;
    int32_t curved = 0;   // "角を丸くする"
    int32_t size = 16;
    int32_t variation = 50;
    int32_t sway = 0;
    static constexpr std::tuple kFields{&FilterNotchParam::tag, &FilterNotchParam::curved, &FilterNotchParam::size,
                                        &FilterNotchParam::variation, &FilterNotchParam::sway};
    static FilterNotchParam defaults() { return {}; }
    bool operator==(const FilterNotchParam&) const = default;
};
static_assert(sizeof(FilterNotchParam) == 20 && offsetof(FilterNotchParam, sway) == 16);

struct FilterPileupParam {
    static constexpr int32_t kTag = 3500;
    static constexpr int32_t kShapes = 3, kSizeMin = 6, kSizeMax = 200;
    int32_t tag = kTag;
    int32_t shape = 0;   // list: "丸", "四角", "三角"
    int32_t size = 24;
    int32_t vary = 0;
    uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
    static constexpr std::tuple kFields{&FilterPileupParam::tag, &FilterPileupParam::shape, &FilterPileupParam::size,
                                        &FilterPileupParam::vary, &FilterPileupParam::r, &FilterPileupParam::g,
                                        &FilterPileupParam::b,   &FilterPileupParam::a};
    static FilterPileupParam defaults() { return {}; }
    bool operator==(const FilterPileupParam&) const = default;
};
static_assert(sizeof(FilterPileupParam) == 24 && offsetof(FilterPileupParam, r) == 16 &&
              offsetof(FilterPileupParam, a) == 22);

struct FilterSpreadParam {
    static constexpr int32_t kTag = 3560;
    static constexpr int32_t kScaleMin = 1, kScaleMax = 100;
    int32_t tag = kTag;
    int32_t scale = 75;
    int32_t direction = 0;   // degrees clockwise from straight up
    static constexpr std::tuple kFields{&FilterSpreadParam::tag, &FilterSpreadParam::scale,
                                        &FilterSpreadParam::direction};
    static FilterSpreadParam defaults() { return {}; }
    bool operator==(const FilterSpreadParam&) const = default;
};
static_assert(sizeof(FilterSpreadParam) == 12 && offsetof(FilterSpreadParam, direction) == 8);

// A preview compares every field, the colours' four components included.
inline bool recordsDiffer(const FilterMazeParam& a, const FilterMazeParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterNotchParam& a, const FilterNotchParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterPileupParam& a, const FilterPileupParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterSpreadParam& a, const FilterSpreadParam& b) { return !(a == b); }

namespace PatternRecords {

// The maze record's shape as the engine's kind: "長方型" grows lattice
// walls, "正方型" free ones; -1 for any other value.
int32_t mazeKind(int32_t shape);
// A typed spread scale: at most 0 becomes the smallest, above the range
// the largest.
int32_t spreadScaleTyped(int32_t value);

} // namespace PatternRecords

} // namespace QV
