/*
 * Obtains the buffer's first bytes and frees them at the end.
 */
#include "engine/tiles/ExpandBuff.h"

#include "engine/tiles/Memory.h"

namespace QV {

ExpandBuff::ExpandBuff(int32_t initialCapacity, int32_t growthStep) : growth(growthStep)
{
    // Zero or less allocates nothing: data stays null and capacity 0.
    if (initialCapacity > 0) {
        data = static_cast<uint8_t*>(memAllocNoReserve(static_cast<size_t>(initialCapacity)));
        capacity = initialCapacity;
    }
}

ExpandBuff::~ExpandBuff()
{
    memFree(data);
}

} // namespace QV
