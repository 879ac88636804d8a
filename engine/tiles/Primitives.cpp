/*
 * Fills and copies runs of samples and whole blocks. The run functions ignore counts below 1,
 * while the block functions always handle 4096 samples.
 */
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
    if (n <= 0)
        return;
    // The first sample alone when the count is odd, then 32-bit pairs.
    if (n & 1) {
        *dst++ = value;
        --n;
    }
    // The multiplication repeats the value in both halves, 0x1234 becoming 0x12341234, so byte
    // order does not matter. Writing through memcpy needs no 4-byte alignment of dst.
    const uint32_t pair = static_cast<uint32_t>(value) * 0x10001u;
    uint8_t* p = reinterpret_cast<uint8_t*>(dst);
    for (int i = 0; i < n / 2; ++i)
        std::memcpy(p + 4 * i, &pair, 4);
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
    // Two bytes per sample: 8192 bytes, the size of a 16-bit block.
    std::memcpy(dst, src, kBlockSamples * 2);
}

void copyBlock8(uint8_t* dst, const uint8_t* src)
{
    std::memcpy(dst, src, kBlockSamples);
}

} // namespace QV
