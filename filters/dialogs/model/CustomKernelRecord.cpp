#include "filters/dialogs/model/CustomKernelRecord.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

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

} // namespace QV
