#include "filters/dialogs/model/RadiusRecords.h"

#include <cmath>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

void encodeRecord(const FilterShadingParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putF32(out + 4, r.radius);
    RecordBlock::putI32(out + 8, r.reserved);
}

void encodeRecord(const FilterSharpEdgeParam& r, uint8_t* out)
{
    RecordBlock::encode(r, FilterSharpEdgeParam::kFields, out);
}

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
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterSharpEdgeParam)), FilterSharpEdgeParam::kTag))
        return false;
    RecordBlock::decode(static_cast<const uint8_t*>(block), FilterSharpEdgeParam::kFields, out);
    return true;
}

} // namespace QV
