#pragma once
// The stereogram's parameters: an in-memory record with its tag, and the
// tagless byte form that is stored and recorded, four integers followed by
// the pattern file's name with its NUL (no bytes when there is no name).
#include <cstdint>
#include <optional>
#include <string>

namespace QV {

struct FilterStereoviewParam {
    static constexpr int32_t kTag = 3460;
    static constexpr int32_t kPeriodMin = 30, kPeriodMax = 400, kRatioMin = 1, kRatioMax = 10;
    static constexpr int kFixedBytes = 16;
    // The name edit's limit, in bytes.
    static constexpr int kNameMax = 259;

    int32_t tag = kTag;
    int32_t period = 80;
    int32_t ratio = 5;
    int32_t guideMarks = 0;
    int32_t texture = 0;   // 0 "ﾗﾝﾀﾞﾑﾄﾞｯﾄ", 1 "ﾌｧｲﾙ"
    // CP932 bytes; none and an empty name differ.
    std::optional<std::string> name;

    static FilterStereoviewParam defaults() { return {}; }
    bool operator==(const FilterStereoviewParam&) const = default;
};

namespace StereoviewBlock {

int sizeOf(const FilterStereoviewParam& block);
// False unless size is exactly sizeOf(block).
bool write(const FilterStereoviewParam& block, uint8_t* out, int size);
// At least 16 bytes; the name runs to the first NUL or to the end, and a
// longer one than the edit takes is refused. The tag is not part of the
// bytes and stays. False leaves the record as it was.
bool read(const void* data, int size, FilterStereoviewParam& block);
// Whether a preview of a already shows b: every number and the name, byte
// for byte (letter case folded on double-byte text would merge names).
bool samePreview(const FilterStereoviewParam& a, const FilterStereoviewParam& b);

} // namespace StereoviewBlock

} // namespace QV
