/*
 * Converts the kernel record to and from a flat block of 4-byte values, limits its fields and
 * compares two records. Encoding and decoding share one layout: tag, scale and offset at bytes 0,
 * 4 and 8, then the weights from byte 12. Neither limits the values, so a decoded record needs
 * sanitize before its scale can serve as a divisor.
 */
#include "filters/dialogs/model/CustomKernelRecord.h"

#include "filters/dialogs/model/RecordBlock.h"

#include <algorithm>

namespace QV {

// out needs room for 112 bytes: the last weight starts at 12 + 4 * 24 = 108.
void encodeRecord(const FilterCustumParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putI32(out + 4, r.scale);
    RecordBlock::putI32(out + 8, r.offset);
    for (int i = 0; i < FilterCustumParam::kCells; ++i)
        RecordBlock::putI32(out + 12 + 4 * i, r.weights[i]);
}

bool decodeRecord(const void* block, int size, FilterCustumParam& out)
{
    // The check comes before the first write, so a rejected block leaves out unchanged.
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterCustumParam)), FilterCustumParam::kTag))
        return false;
    const auto* in = static_cast<const uint8_t*>(block);
    out.tag = RecordBlock::getI32(in);
    out.scale = RecordBlock::getI32(in + 4);
    out.offset = RecordBlock::getI32(in + 8);
    for (int i = 0; i < FilterCustumParam::kCells; ++i)
        out.weights[i] = RecordBlock::getI32(in + 12 + 4 * i);
    return true;
}

FilterCustumParam sanitize(const FilterCustumParam& r)
{
    // Starting from a copy carries the tag over as it is.
    FilterCustumParam s = r;
    s.scale = std::clamp(r.scale, FilterCustumParam::kScaleMin, FilterCustumParam::kScaleMax);
    s.offset = std::clamp(r.offset, FilterCustumParam::kOffsetMin, FilterCustumParam::kOffsetMax);
    for (int32_t& w : s.weights)
        w = std::clamp(w, FilterCustumParam::kWeightMin, FilterCustumParam::kWeightMax);
    return s;
}

bool recordsDiffer(const FilterCustumParam& a, const FilterCustumParam& b)
{
    if (a.tag != b.tag || a.scale != b.scale || a.offset != b.offset)
        return true;
    for (int i = 0; i < FilterCustumParam::kCells; ++i)
        if (a.weights[i] != b.weights[i])
            return true;
    return false;
}

} // namespace QV
