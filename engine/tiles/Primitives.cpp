#include "engine/tiles/Primitives.h"

#include <cstring>

namespace QV {

void fill32(uint32_t* dst, uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = value;
}

void fill16(uint16_t* dst, uint16_t value, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = value;
}

void copy32(uint32_t* dst, const uint32_t* src, int n)
{
    if (n > 0)
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
}

void memCopy(void* dst, const void* src, int bytes)
{
    if (bytes > 0)
        std::memcpy(dst, src, static_cast<size_t>(bytes));
}

void fillBlock16(uint16_t* dst, uint16_t value)
{
    fill16(dst, value, kBlockSamples);
}

void copyBlock16(uint16_t* dst, const uint16_t* src)
{
    std::memcpy(dst, src, kBlockSamples * 2);
}

void copyBlock8(uint8_t* dst, const uint8_t* src)
{
    std::memcpy(dst, src, kBlockSamples);
}

} // namespace QV
