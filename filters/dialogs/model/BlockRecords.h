#pragma once
// The parameter records of the tile, twist, patchwork, beads and circle
// filters, each with its fields in order, defaults and ranges.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterTileParam {
    static constexpr int32_t kTag = 3088;
    static constexpr int32_t kShapes = 4, kBackgrounds = 5;
    static constexpr int32_t kSizeMin = 2, kSizeMax = 200, kMovingMin = 0, kMovingMax = 100;
    int32_t tag = kTag;
    int32_t shape = 0;        // list: 0 squares, 1 triangles, 2 diamonds, 3 hexagons
    int32_t size = 20;
    int32_t moving = 10;      // per cent of the size
    int32_t background = 0;   // list: 0 none, 1 leave, 2 invert, 3 drawing colour, 4 background colour
    uint16_t drawR = 0, drawG = 0, drawB = 0, drawA = 0xFFFF;
    uint16_t backR = 0, backG = 0, backB = 0, backA = 0xFFFF;
    static constexpr std::tuple kFields{
        &FilterTileParam::tag,   &FilterTileParam::shape, &FilterTileParam::size,  &FilterTileParam::moving,
        &FilterTileParam::background, &FilterTileParam::drawR, &FilterTileParam::drawG, &FilterTileParam::drawB,
        &FilterTileParam::drawA, &FilterTileParam::backR, &FilterTileParam::backG, &FilterTileParam::backB,
        &FilterTileParam::backA};
    static FilterTileParam defaults() { return {}; }
    bool operator==(const FilterTileParam&) const = default;
};
static_assert(sizeof(FilterTileParam) == 36 && offsetof(FilterTileParam, background) == 16 &&
              offsetof(FilterTileParam, drawR) == 20 && offsetof(FilterTileParam, backR) == 28 &&
              offsetof(FilterTileParam, backA) == 34);

struct FilterTwistParam {
    static constexpr int32_t kTag = 3101;
    static constexpr int32_t kDirections = 4, kSizeMin = 2, kSizeMax = 200;
    int32_t tag = kTag;
    int32_t size = 20;
    int32_t direction = 0;   // list: 0 90, 1 180, 2 270 degrees, 3 random
    static constexpr std::tuple kFields{&FilterTwistParam::tag, &FilterTwistParam::size, &FilterTwistParam::direction};
    static FilterTwistParam defaults() { return {}; }
    bool operator==(const FilterTwistParam&) const = default;
};
static_assert(sizeof(FilterTwistParam) == 12 && offsetof(FilterTwistParam, direction) == 8);

struct FilterPatchworkParam {
    static constexpr int32_t kTag = 3108;
    static constexpr int32_t kShapes = 2, kTypes = 4;
    static constexpr int32_t kSizeMin = 3, kSizeMax = 200, kThresholdMin = 1, kThresholdMax = 99;
    int32_t tag = kTag;
    int32_t shape = 0;   // 0 squares, 1 triangles
    int32_t size = 16;
    int32_t type = 0;    // list: 0 brightness, 1 black and white, 2 checker, 3 random
    int32_t threshold = 50;
    int32_t phase = 0;
    int32_t steady = 0;  // no variation of the depths
    static constexpr std::tuple kFields{&FilterPatchworkParam::tag,       &FilterPatchworkParam::shape,
                                        &FilterPatchworkParam::size,      &FilterPatchworkParam::type,
                                        &FilterPatchworkParam::threshold, &FilterPatchworkParam::phase,
                                        &FilterPatchworkParam::steady};
    static FilterPatchworkParam defaults() { return {}; }
    bool operator==(const FilterPatchworkParam&) const = default;
};
static_assert(sizeof(FilterPatchworkParam) == 28 && offsetof(FilterPatchworkParam, threshold) == 16 &&
              offsetof(FilterPatchworkParam, steady) == 24);

struct FilterBeadParam {
    static constexpr int32_t kTag = 3117;
    static constexpr int32_t kSizeMin = 4, kSizeMax = 250;
    int32_t tag = kTag;
    int32_t size = 16;
    int32_t transparent = 0;
    int32_t keepTexture = 1;
    static constexpr std::tuple kFields{&FilterBeadParam::tag, &FilterBeadParam::size, &FilterBeadParam::transparent,
                                        &FilterBeadParam::keepTexture};
    static FilterBeadParam defaults() { return {}; }
    bool operator==(const FilterBeadParam&) const = default;
};
static_assert(sizeof(FilterBeadParam) == 16 && offsetof(FilterBeadParam, keepTexture) == 12);

struct FilterCircleParam {
    static constexpr int32_t kTag = 3121;
    static constexpr int32_t kSizeMin = 4, kSizeMax = 100, kMagnificationMin = 1, kMagnificationMax = 5;
    int32_t tag = kTag;
    int32_t size = 16;
    int32_t magnification = 2;
    static constexpr std::tuple kFields{&FilterCircleParam::tag, &FilterCircleParam::size,
                                        &FilterCircleParam::magnification};
    static FilterCircleParam defaults() { return {}; }
    bool operator==(const FilterCircleParam&) const = default;
};
static_assert(sizeof(FilterCircleParam) == 12 && offsetof(FilterCircleParam, magnification) == 8);

namespace BlockRecords {

// Whether a record's list indexes name entries of their lists: a record
// with one outside is refused (the engines have no behaviour for it).
bool indexesValid(const FilterTileParam& r);
bool indexesValid(const FilterTwistParam& r);
bool indexesValid(const FilterPatchworkParam& r);

// List index -> engine code; -1 outside the list.
int32_t tileShapeCode(int32_t shapeIndex);
int32_t tileBackgroundCode(int32_t backgroundIndex);
int32_t patchworkKind(int32_t shape);

} // namespace BlockRecords

// The dialogs' block check: list indexes inside their lists.
inline bool withinLists(const FilterTileParam& r) { return BlockRecords::indexesValid(r); }
inline bool withinLists(const FilterTwistParam& r) { return BlockRecords::indexesValid(r); }
inline bool withinLists(const FilterPatchworkParam& r) { return BlockRecords::indexesValid(r); }
// Whether a preview of b would differ from one of a: every field, but the
// tile's colours, which change with every opening.
inline bool recordsDiffer(const FilterTwistParam& a, const FilterTwistParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterPatchworkParam& a, const FilterPatchworkParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterBeadParam& a, const FilterBeadParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterCircleParam& a, const FilterCircleParam& b) { return !(a == b); }
inline bool recordsDiffer(const FilterTileParam& a, const FilterTileParam& b)
{
    return a.tag != b.tag || a.shape != b.shape || a.size != b.size || a.moving != b.moving ||
           a.background != b.background;
}

} // namespace QV
