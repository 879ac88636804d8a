/*
 * Passes the shake record through the generic field-list coder; a failed decode leaves the output
 * record unchanged.
 */
#include "filters/dialogs/model/ShakeRecord.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

void encodeRecord(const FilterShakeParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }

bool decodeRecord(const void* block, int size, FilterShakeParam& out)
{
    return RecordBlock::fromBlock(block, size, out);
}

} // namespace QV
