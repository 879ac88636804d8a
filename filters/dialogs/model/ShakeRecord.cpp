#include "filters/dialogs/model/ShakeRecord.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

void encodeRecord(const FilterShakeParam& r, uint8_t* out) { RecordBlock::encode(r, FilterShakeParam::kFields, out); }

bool decodeRecord(const void* block, int size, FilterShakeParam& out)
{
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterShakeParam)), FilterShakeParam::kTag))
        return false;
    RecordBlock::decode(static_cast<const uint8_t*>(block), FilterShakeParam::kFields, out);
    return true;
}

} // namespace QV
