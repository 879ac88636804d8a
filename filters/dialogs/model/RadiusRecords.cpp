/*
 * Encodes, decodes and limits the blur, sharp-edge and soft-focus records. The shading record is
 * coded by hand because it has two block forms and a tag chosen by the caller, while the
 * sharp-edge record goes through the generic field list. Decoding checks only the form of a block;
 * bringing values into range is the separate job of sanitize.
 */
#include "filters/dialogs/model/RadiusRecords.h"

#include <algorithm>
#include <cmath>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

void encodeRecord(const FilterShadingParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putF32(out + 4, r.radius);
    RecordBlock::putI32(out + 8, r.reserved);
}

void encodeRecord(const FilterSharpEdgeParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }

// The output is written only after a form has matched and its radius is known to be finite, so a
// false return leaves it unchanged.
bool decodeShading(const void* block, int size, int32_t tag, bool olderForm, FilterShadingParam& out)
{
    const auto* in = static_cast<const uint8_t*>(block);
    if (RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterShadingParam)), tag)) {
        const float radius = RecordBlock::getF32(in + 4);
        if (!std::isfinite(radius))
            return false;
        out.tag = tag;
        out.radius = radius;
        out.reserved = RecordBlock::getI32(in + 8);
        return true;
    }
    // An integer converts to a finite float whatever its value, so this form needs no such check:
    // a stored 25 becomes 25.0.
    if (olderForm && RecordBlock::isRecord(block, size, 8, tag)) {
        out.tag = tag;
        out.radius = static_cast<float>(RecordBlock::getI32(in + 4));
        out.reserved = FilterShadingParam::kReserved;
        return true;
    }
    return false;
}

bool decodeRecord(const void* block, int size, FilterSharpEdgeParam& out)
{
    return RecordBlock::fromBlock(block, size, out);
}

float maxRadiusOf(int32_t tag)
{
    return tag == FilterShadingParam::kGaussTag ? FilterShadingParam::kGaussMaxRadius : FilterShadingParam::kMaxRadius;
}

FilterShadingParam sanitize(const FilterShadingParam& r)
{
    FilterShadingParam s = r;
    // The finite test must come before the clamp, which would return a NaN as it is. A radius of
    // 80 stays 80 under the Gaussian tag and becomes 50 under another.
    s.radius = std::isfinite(r.radius) ? std::clamp(r.radius, FilterShadingParam::kMinRadius, maxRadiusOf(r.tag))
                                       : FilterShadingParam::kMinRadius;
    return s;
}

FilterSharpEdgeParam sanitize(const FilterSharpEdgeParam& r) { return {r.tag, std::clamp(r.level, 1, 7)}; }
FilterSoftParam sanitize(const FilterSoftParam& r) { return {r.tag, std::clamp(r.radius, 1, 10)}; }

bool recordsDiffer(const FilterShadingParam& a, const FilterShadingParam& b)
{
    // A NaN radius counts as different even from itself.
    return a.tag != b.tag || a.radius != b.radius;
}

} // namespace QV
