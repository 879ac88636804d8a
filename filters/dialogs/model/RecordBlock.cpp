/*
 * Moves numbers to and from little-endian bytes by shifting, so the host's byte order and the
 * alignment of the buffer do not matter. Floats travel as their bit pattern through the integer
 * pair.
 */
#include "filters/dialogs/model/RecordBlock.h"

#include <cstring>

namespace QV::RecordBlock {

void putI32(uint8_t* at, int32_t value)
{
    // Shifts are done unsigned to keep the sign out of them; 3209 is 0x0C89 and is stored as 89 0C
    // 00 00.
    const uint32_t v = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

int32_t getI32(const uint8_t* at)
{
    const uint32_t v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                       static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
    return static_cast<int32_t>(v);
}

void putF32(uint8_t* at, float value)
{
    uint32_t v;
    // Copying the bytes keeps the exact bits, where a cast would convert the value.
    std::memcpy(&v, &value, 4);
    putI32(at, static_cast<int32_t>(v));
}

float getF32(const uint8_t* at)
{
    const uint32_t v = static_cast<uint32_t>(getI32(at));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void putU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t getU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

bool isRecord(const void* block, int size, int expectedSize, int32_t tag)
{
    // The size is tested before the tag is read, as that read needs four bytes.
    if (!block || size != expectedSize || size < 4)
        return false;
    return getI32(static_cast<const uint8_t*>(block)) == tag;
}

} // namespace QV::RecordBlock
