/*
 * Appends bytes at the end of a growing memory buffer and copies them out again from a separate
 * read position, which writing never moves.
 */
#include "engine/tiles/BuffArc.h"

#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"

#include <cstring>

namespace QV {

int32_t BuffArc::read(void* buffer, int32_t count)
{
    // Summed in 64 bits, since readPos + count could overflow 32.
    if (count < 0 || static_cast<int64_t>(readPos) + count > size)
        throwError(ErrStream);
    if (count > 0)
        std::memcpy(buffer, data + readPos, static_cast<size_t>(count));
    readPos += count;
    return readPos;
}

int32_t BuffArc::write(const void* buffer, int32_t count)
{
    if (count < 0)
        throwError(ErrStream);
    int32_t at = size;
    int64_t needed = static_cast<int64_t>(size) + count;
    if (needed > capacity) {
        // The extra growth bytes let later small writes fit without another reallocation.
        int64_t grown = needed + growth;
        if (grown > INT32_MAX)
            throwError(ErrNoMemory);
        data = static_cast<uint8_t*>(memReallocNoReserve(data, static_cast<size_t>(grown)));
        capacity = static_cast<int32_t>(grown);
    }
    size = static_cast<int32_t>(needed);
    if (buffer && count > 0)
        std::memcpy(data + at, buffer, static_cast<size_t>(count));
    return at;
}

} // namespace QV
