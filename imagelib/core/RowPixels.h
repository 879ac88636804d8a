#pragma once
// Colour pixels written into one row of a bottom-up or top-down bitmap, as
// the library's bitmaps store them.
#include <cstdint>
#include <cstring>

#include "imagelib/core/Records.h"

namespace tarv {

// count pixels from x on into a 24-bit (B, G, R) or 32-bit row; the count,
// or 0 for another depth.
inline int putRowColours(uint8_t* row, int bits, int x, int count, const RGB32_t* buf)
{
    if (bits == 32) {
        std::memcpy(row + int64_t(x) * 4, buf, size_t(count) * 4);
        return count;
    }
    if (bits == 24) {
        for (int i = 0; i < count; ++i) {
            uint8_t* p = row + int64_t(x + i) * 3;
            p[0] = buf[i].b;
            p[1] = buf[i].g;
            p[2] = buf[i].r;
        }
        return count;
    }
    return 0;
}

// count pixels from x on out of a row: palette indices of 1 to 8 bits
// through colourOf(index), 5-5-5 words through expand5, B, G, R (and A)
// bytes, 16-bit samples by their high bytes. The count, or 0 for another
// depth.
template <class ColourOf>
int getRowColours(const uint8_t* row, int bits, int x, int count, RGB32_t* buf, ColourOf&& colourOf,
                  const uint8_t* expand5)
{
    switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int mask = (1 << bits) - 1;
        for (int i = 0; i < count; ++i) {
            int64_t bit = int64_t(x + i) * bits;
            buf[i] = colourOf((row[bit >> 3] >> (8 - bits - int(bit & 7))) & mask);
        }
        return count;
    }
    case 16:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + int64_t(x + i) * 2;
            unsigned v = p[0] | p[1] << 8;
            buf[i] = RGB32_t{expand5[v & 31], expand5[(v >> 5) & 31], expand5[(v >> 10) & 31], 255};
        }
        return count;
    case 24:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + int64_t(x + i) * 3;
            buf[i] = RGB32_t{p[0], p[1], p[2], 255};
        }
        return count;
    case 32:
        std::memcpy(buf, row + int64_t(x) * 4, size_t(count) * 4);
        return count;
    case 48:
    case 64: {
        const bool four = bits == 64;
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + int64_t(x + i) * (four ? 8 : 6);
            buf[i] = RGB32_t{p[1], p[3], p[5], four ? p[7] : uint8_t(255)};
        }
        return count;
    }
    default: return 0;
    }
}

// count pixels from x on out of a row of 16-bit samples (B, G, R and, at
// 64 bits, A); rows of another depth leave buf as it is.
inline void getRowDeep(const uint8_t* row, int bits, int x, int count, RGB64_t* buf)
{
    if (bits != 48 && bits != 64)
        return;
    const bool four = bits == 64;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + int64_t(x + i) * (four ? 8 : 6);
        buf[i] = RGB64_t{uint16_t(p[0] | p[1] << 8), uint16_t(p[2] | p[3] << 8), uint16_t(p[4] | p[5] << 8),
                         four ? uint16_t(p[6] | p[7] << 8) : uint16_t(65535)};
    }
}

} // namespace tarv
