#pragma once
// The parameter record of soft focus.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

// The four blurs share one shape, each command with its own tag; the
// radius is an IEEE single.
struct FilterShadingParam {
    static constexpr int32_t kGaussTag = 3278;
    static constexpr int32_t kEdgeTag = 3281;
    static constexpr int32_t kNoEdgeTag = 3284;
    static constexpr int32_t kUnsharpTag = 3294;
    static constexpr float kMinRadius = 2.0f;
    static constexpr float kGaussMaxRadius = 100.0f;
    static constexpr float kMaxRadius = 50.0f;   // the other three
    static constexpr int32_t kReserved = 2;
    int32_t tag = kGaussTag;
    float radius = 10.0f;
    int32_t reserved = kReserved;   // not read by the engines
    static FilterShadingParam defaults(int32_t tag) { return {tag, 10.0f, kReserved}; }
};
static_assert(sizeof(FilterShadingParam) == 12 && offsetof(FilterShadingParam, radius) == 4 &&
              offsetof(FilterShadingParam, reserved) == 8);

struct FilterSharpEdgeParam {
    static constexpr int32_t kTag = 3297;
    int32_t tag = kTag;
    int32_t level = 3;   // 0..7; any other value counts as 0
    static constexpr std::array<int32_t FilterSharpEdgeParam::*, 2> kFields{&FilterSharpEdgeParam::tag,
                                                                             &FilterSharpEdgeParam::level};
    static FilterSharpEdgeParam defaults() { return {}; }
};
static_assert(sizeof(FilterSharpEdgeParam) == 8 && offsetof(FilterSharpEdgeParam, level) == 4);

void encodeRecord(const FilterShadingParam& r, uint8_t* out);
void encodeRecord(const FilterSharpEdgeParam& r, uint8_t* out);
// A blur block of one tag: 12 bytes with a finite radius, or, when the
// command takes it, the older 8-byte {tag, whole-number radius}, which
// becomes that radius with the reserved field 2.
bool decodeShading(const void* block, int size, int32_t tag, bool olderForm, FilterShadingParam& out);
bool decodeRecord(const void* block, int size, FilterSharpEdgeParam& out);

struct FilterSoftParam {
    static constexpr int32_t kTag = 3209;
    int32_t tag = kTag;
    int32_t radius = 5;
    static constexpr std::array<int32_t FilterSoftParam::*, 2> kFields{&FilterSoftParam::tag, &FilterSoftParam::radius};
    static FilterSoftParam defaults() { return {}; }
};
static_assert(sizeof(FilterSoftParam) == 8 && offsetof(FilterSoftParam, radius) == 4);

// The largest radius of a blur's tag (the Gaussian's is wider).
float maxRadiusOf(int32_t tag);
// Every field brought into its dialog's range; a radius that is not finite
// becomes the smallest.
FilterShadingParam sanitize(const FilterShadingParam& r);
FilterSharpEdgeParam sanitize(const FilterSharpEdgeParam& r);
FilterSoftParam sanitize(const FilterSoftParam& r);
// The preview of a blur compares its tag and radius.
bool recordsDiffer(const FilterShadingParam& a, const FilterShadingParam& b);

} // namespace QV
