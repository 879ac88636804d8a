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

} // namespace tarv
