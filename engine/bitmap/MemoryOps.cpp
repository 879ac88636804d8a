/*
 * Wraps memset and memcpy so that a zero or negative count does nothing instead of becoming a huge
 * size_t.
 */
#include "engine/bitmap/MemoryOps.h"

#include <cstring>

namespace QV {

void* fillBytes(void* destination, uint8_t value, int n)
{
    if (n > 0)
        std::memset(destination, value, static_cast<size_t>(n));
    return destination;
}

void copyWords(uint16_t* destination, const uint16_t* source, int n)
{
    if (n > 0)
        std::memcpy(destination, source, static_cast<size_t>(n) * sizeof(uint16_t));
}

} // namespace QV
