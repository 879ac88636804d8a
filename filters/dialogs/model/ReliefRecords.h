/*
 * Declares four filter records together with the tables that fix their byte form. The order of
 * kFields is the order in the block, so adding or moving a field means changing the struct,
 * kFields and the static_assert below it together. The range constants stand beside the fields but
 * are not enforced by the structs, which can hold any value. Two helpers cover what a range
 * cannot: comparing the woodcut's ink and checking the thorn's direction.
 */
#pragma once
// The parameter records of the relief filters: plain structs of signed
// 32-bit fields, the tag first, with field lists, defaults and dialog
// ranges. Blocks are read and written by encodeRecord / decodeRecord.
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "filters/dialogs/model/ArtisticRecords.h"

namespace QV {

// Two whole-number settings after the tag, each with its own range; the default distance is the
// smallest one allowed.
struct FilterBumpyParam {
    static constexpr int32_t kTag = 3520;
    static constexpr int32_t kDegreeMin = 1, kDegreeMax = 9;
    static constexpr int32_t kDistanceMin = 1, kDistanceMax = 10;
    int32_t tag = kTag;
    int32_t degree = 4;
    int32_t distance = 1;
    // The members share one type, so a plain array of member pointers can hold them. The tag has
    // to stay first, because isRecord reads it from the first four bytes of a block.
    static constexpr std::array<int32_t FilterBumpyParam::*, 3> kFields{
        &FilterBumpyParam::tag, &FilterBumpyParam::degree, &FilterBumpyParam::distance};
    // The empty braces take the member initialisers, so a default is changed there and nowhere
    // else.
    static FilterBumpyParam defaults() { return {}; }
};
// Stops the build when a field moves or padding appears, so the struct keeps the packed layout of
// its block.
static_assert(sizeof(FilterBumpyParam) == 12 && offsetof(FilterBumpyParam, degree) == 4 &&
              offsetof(FilterBumpyParam, distance) == 8);

struct FilterWoodcutParam {
    static constexpr int32_t kTag = 3510;
    // One range serves both simplicity and roughness.
    static constexpr int32_t kMin = 1, kMax = 50;
    // Values of colourChoice, in the list's order.
    static constexpr int32_t kBlack = 0, kDrawingColour = 1, kBackgroundColour = 2;
    int32_t tag = kTag;
    int32_t simplicity = 15;
    int32_t roughness = 15;
    int32_t colourChoice = kBlack;
    // The four 16-bit components start after 16 bytes of 32-bit fields and bring the record to 24
    // bytes without padding.
    uint16_t inkRed = 0, inkGreen = 0, inkBlue = 0, inkAlpha = 0xFFFF;
    // The fields have two widths, so a tuple is needed to keep each pointer's own type;
    // RecordBlock picks the 32-bit or 16-bit form from that type.
    static constexpr std::tuple kFields{
        &FilterWoodcutParam::tag,          &FilterWoodcutParam::simplicity, &FilterWoodcutParam::roughness,
        &FilterWoodcutParam::colourChoice, &FilterWoodcutParam::inkRed,     &FilterWoodcutParam::inkGreen,
        &FilterWoodcutParam::inkBlue,      &FilterWoodcutParam::inkAlpha};
    static FilterWoodcutParam defaults() { return {}; }
};
static_assert(sizeof(FilterWoodcutParam) == 24 && offsetof(FilterWoodcutParam, colourChoice) == 12 &&
              offsetof(FilterWoodcutParam, inkRed) == 16 && offsetof(FilterWoodcutParam, inkAlpha) == 22);

// The woodcut's preview compares the ink's components too.
template <>
inline bool recordsDiffer<FilterWoodcutParam>(const FilterWoodcutParam& a, const FilterWoodcutParam& b)
{
    // The fold runs over kFields and stops at the first difference, so a field added to the list
    // is compared without a change here. As an explicit specialization it must be declared before
    // the first use that would instantiate the general template for this record.
    return std::apply([&](auto... f) { return (false || ... || (a.*f != b.*f)); }, FilterWoodcutParam::kFields);
}

// Strength, level and type all start at 1, so a zeroed record would lie outside its ranges; the
// initialisers put a fresh one inside them.
struct FilterWrinklesParam {
    static constexpr int32_t kTag = 3176;
    static constexpr int32_t kStrengthMin = 1, kStrengthMax = 200;
    static constexpr int32_t kLevelMin = 1, kLevelMax = 9;
    static constexpr int32_t kTypeMin = 1, kTypeMax = 100;
    int32_t tag = kTag;
    int32_t strength = 30;
    int32_t level = 6;
    int32_t type = 1;
    int32_t correction = 0;   // 1: the layer sampled bilinearly
    static constexpr std::array<int32_t FilterWrinklesParam::*, 5> kFields{
        &FilterWrinklesParam::tag, &FilterWrinklesParam::strength, &FilterWrinklesParam::level,
        &FilterWrinklesParam::type, &FilterWrinklesParam::correction};
    static FilterWrinklesParam defaults() { return {}; }
};
// Five 32-bit fields make 20 bytes, with each offset checked against its place in kFields.
static_assert(sizeof(FilterWrinklesParam) == 20 && offsetof(FilterWrinklesParam, strength) == 4 &&
              offsetof(FilterWrinklesParam, level) == 8 && offsetof(FilterWrinklesParam, type) == 12 &&
              offsetof(FilterWrinklesParam, correction) == 16);

// Strength may be 0 here, but size cannot go below 8, which is also its default.
struct FilterThornParam {
    static constexpr int32_t kTag = 3183;
    static constexpr int32_t kSizeMin = 8, kSizeMax = 200;
    static constexpr int32_t kStrengthMin = 0, kStrengthMax = 100;
    // Values of direction, in the list's order.
    static constexpr int32_t kOutward = 0, kInward = 1, kRandom = 2;
    int32_t tag = kTag;
    int32_t size = 8;
    int32_t strength = 15;
    // Direction has no minimum and maximum constants; withinLists below checks it against 0..2
    // instead.
    int32_t direction = kRandom;
    static constexpr std::array<int32_t FilterThornParam::*, 4> kFields{
        &FilterThornParam::tag, &FilterThornParam::size, &FilterThornParam::strength, &FilterThornParam::direction};
    static FilterThornParam defaults() { return {}; }
};
static_assert(sizeof(FilterThornParam) == 16 && offsetof(FilterThornParam, size) == 4 &&
              offsetof(FilterThornParam, strength) == 8 && offsetof(FilterThornParam, direction) == 12);

// A thorn direction outside its list is refused as a wrong size is.
inline bool withinLists(const FilterThornParam& r) { return r.direction >= 0 && r.direction <= 2; }

} // namespace QV
