/*
 * Each transfer goes through take(), which checks the range and advances position before a byte is
 * copied, so a refused call throws with position and memory untouched.
 */
#include "engine/tiles/MemArc.h"

#include "engine/tiles/Err.h"

#include <cstring>

namespace QV {

const uint8_t* MemArc::take(int32_t count)
{
    // Summed in 64 bits, because position 2147483647 plus 1 would overflow int32_t.
    if (count < 0 || position < 0 || static_cast<int64_t>(position) + count > length)
        throwError(ErrStream);
    const uint8_t* p = data + position;
    position += count;
    return p;
}

int32_t MemArc::read(void* buffer, int32_t count)
{
    const uint8_t* p = take(count);
    // A count of 0 may come with a null buffer, which memcpy must not be given.
    if (count > 0)
        std::memcpy(buffer, p, static_cast<size_t>(count));
    return position;
}

int32_t MemArc::write(const void* buffer, int32_t count)
{
    uint8_t* p = const_cast<uint8_t*>(take(count));
    if (count > 0)
        std::memcpy(p, buffer, static_cast<size_t>(count));
    return position;
}

int32_t MemArc::read1(uint8_t* dst)
{
    *dst = *take(1);
    return position;
}

int32_t MemArc::read2(uint16_t* dst)
{
    *dst = loadLE16(take(2));
    return position;
}

int32_t MemArc::read4(uint32_t* dst)
{
    *dst = loadLE32(take(4));
    return position;
}

} // namespace QV
