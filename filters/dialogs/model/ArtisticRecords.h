/*
 * Each record carries its own tag and a kFields list of member pointers, so generic code can walk
 * the fields without naming them; recordsDiffer compares two records that way. encodeRecord and
 * decodeRecord are only declared here, so a new record type also needs an explicit instantiation
 * where their bodies are. The static_asserts pin the size and offsets of each struct, so a field
 * added or moved stops the build until they are brought into line.
 */
#pragma once
// The parameter records of the emboss, diffusion, oil-painting, scratch and
// line-drawing filters: plain structs of signed 32-bit fields, the tag
// first, each with its field list, defaults and dialog ranges.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterEmbossParam {
    static constexpr int32_t kTag = 3207;
    int32_t tag = kTag;
    int32_t direction = 7;
    // A field left out of this list would go unseen by recordsDiffer.
    static constexpr std::array<int32_t FilterEmbossParam::*, 2> kFields{&FilterEmbossParam::tag,
                                                                          &FilterEmbossParam::direction};
    static FilterEmbossParam defaults() { return {}; }
};
static_assert(sizeof(FilterEmbossParam) == 8 && offsetof(FilterEmbossParam, direction) == 4);

struct FilterDiffusionParam {
    static constexpr int32_t kTag = 3162;
    // Nothing in the struct enforces this range: strength is a plain field and can hold any 32-bit
    // value.
    static constexpr int32_t kMin = 1, kMax = 400;
    int32_t tag = kTag;
    int32_t strength = 16;
    static constexpr std::array<int32_t FilterDiffusionParam::*, 2> kFields{&FilterDiffusionParam::tag,
                                                                             &FilterDiffusionParam::strength};
    static FilterDiffusionParam defaults() { return {}; }
};
static_assert(sizeof(FilterDiffusionParam) == 8 && offsetof(FilterDiffusionParam, strength) == 4);

struct FilterOilpictureParam {
    static constexpr int32_t kTag = 3167;
    static constexpr int32_t kMin = 1, kMax = 10;
    int32_t tag = kTag;
    int32_t touch = 5;
    // Listed in kFields like the others, so two records that differ in this field alone count as
    // different.
    int32_t reserved = 0;
    static constexpr std::array<int32_t FilterOilpictureParam::*, 3> kFields{
        &FilterOilpictureParam::tag, &FilterOilpictureParam::touch, &FilterOilpictureParam::reserved};
    static FilterOilpictureParam defaults() { return {}; }
};
static_assert(sizeof(FilterOilpictureParam) == 12 && offsetof(FilterOilpictureParam, touch) == 4 &&
              offsetof(FilterOilpictureParam, reserved) == 8);

struct FilterScratchParam {
    static constexpr int32_t kTag = 3171;
    static constexpr int32_t kMin = 1, kMax = 20;
    int32_t tag = kTag;
    int32_t length = 7;
    // Starts at 3, not at 0 like the field of the same name in FilterOilpictureParam; clearing it
    // makes a record differ from defaults().
    int32_t reserved = 3;
    static constexpr std::array<int32_t FilterScratchParam::*, 3> kFields{
        &FilterScratchParam::tag, &FilterScratchParam::length, &FilterScratchParam::reserved};
    static FilterScratchParam defaults() { return {}; }
};
static_assert(sizeof(FilterScratchParam) == 12 && offsetof(FilterScratchParam, length) == 4 &&
              offsetof(FilterScratchParam, reserved) == 8);

struct FilterByLineParam {
    static constexpr int32_t kTag = 3201;
    static constexpr int32_t kLengthMin = 1, kLengthMax = 400;
    static constexpr int32_t kDivisionsMin = 1, kDivisionsMax = 180;
    int32_t tag = kTag;
    int32_t length = 30;
    int32_t divisions = 16;
    int32_t baseAngle = 0;
    static constexpr std::array<int32_t FilterByLineParam::*, 4> kFields{
        &FilterByLineParam::tag, &FilterByLineParam::length, &FilterByLineParam::divisions,
        &FilterByLineParam::baseAngle};
    static FilterByLineParam defaults() { return {}; }
};
static_assert(sizeof(FilterByLineParam) == 16 && offsetof(FilterByLineParam, length) == 4 &&
              offsetof(FilterByLineParam, divisions) == 8 && offsetof(FilterByLineParam, baseAngle) == 12);

// Little-endian block of a record, and back. decodeRecord refuses a block
// of another size or tag.
template <class Record>
void encodeRecord(const Record& r, uint8_t* out);
template <class Record>
bool decodeRecord(const void* block, int size, Record& out);

// Whether two records differ in the fields a preview compares (all).
template <class Record>
bool recordsDiffer(const Record& a, const Record& b)
{
    // Stops at the first mismatch: for emboss records with directions 7 and 3 the tags agree, then
    // 7 against 3 gives true.
    for (auto f : Record::kFields)
        if (a.*f != b.*f)
            return true;
    return false;
}

} // namespace QV
