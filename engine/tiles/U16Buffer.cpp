/*
 * Owns one block of 16-bit values, given back on reallocation and on destruction.
 */
#include "engine/tiles/U16Buffer.h"

#include "engine/tiles/Memory.h"

namespace QV {

U16Buffer::~U16Buffer() { memFree(data); }

uint16_t* U16Buffer::allocate(int n)
{
    // Two bytes per value; an n of 0 or less still requests one byte.
    uint16_t* fresh = static_cast<uint16_t*>(workAlloc(n > 0 ? static_cast<size_t>(n) * 2 : 1));
    memFree(data);
    data = fresh;
    count = n;
    return data;
}

} // namespace QV
