// Pixel access and copies of one-bit tiles.
#include "engine/tiles/PixBlk1.h"

#include "engine/tiles/PixBlk16.h"

#include <cstring>

namespace QV {

PixBlk1::PixBlk1(const PixBlk16& block, uint16_t level)
{
    threshold(block, level);
}

PixBlk1& PixBlk1::operator=(const PixBlk1& other)
{
    if (this == &other)
        return *this;
    // The new bits are allocated and copied before any member changes, so a failed allocation
    // leaves this tile as it was.
    uint8_t* bits = nullptr;
    if (other.data) {
        bits = new uint8_t[kBytes];
        copyBits512(bits, other.data);
    }
    value = other.value;
    changed = other.changed;
    freeBits();
    data = bits;
    return *this;
}

void PixBlk1::setPixel(int x, int y, uint16_t v)
{
    if (x < 0 || x > 63 || y < 0 || y > 63)
        return;
    bool on = (v & 0x8000) != 0;
    // A uniform tile that already has this value needs no bit array.
    if (!data && (value != 0) == on)
        return;
    expand();
    // The leftmost pixel is the highest bit: x = 10, y = 2 is mask 0x20 in byte 17.
    uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    uint8_t& byte = data[y * 8 + (x >> 3)];
    byte = on ? static_cast<uint8_t>(byte | m) : static_cast<uint8_t>(byte & ~m);
    changed = 1;
}

uint16_t PixBlk1::getPixel(int x, int y) const
{
    // Coordinates outside 0 to 63 read as the tile's value and raise no error.
    if (!data || x < 0 || x > 63 || y < 0 || y > 63)
        return value;
    return (data[y * 8 + (x >> 3)] & (0x80 >> (x & 7))) ? 0xFFFF : 0;
}

void copyBits512(uint8_t* dst, const uint8_t* src)
{
    std::memcpy(dst, src, PixBlk1::kBytes);
}

} // namespace QV
