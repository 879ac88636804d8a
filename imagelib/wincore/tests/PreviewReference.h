#pragma once
// The preview's picture as written down, for the preview tests: 7-pixel
// checks offset by half the remainder of the bitmap's size, colours
// blended over them per channel and truncated.
#include <cstdint>

namespace tvtest {

inline uint32_t refChecker(int x, int y, int w, int h)
{
    int col = (x - (w % 7) / 2 + 7) / 7, row = (y - (h % 7) / 2 + 7) / 7;
    return (col % 2) == (row % 2) ? 0xFFCCCCCCu : 0xFFF0F0F0u;
}

inline uint32_t refBlend(uint32_t p, uint32_t bg)
{
    int a = int(p >> 24);
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        int pv = int(p >> s & 255), bv = int(bg >> s & 255);
        out |= uint32_t(bv + (pv - bv) * a / 255) << s;
    }
    return out;
}

} // namespace tvtest
