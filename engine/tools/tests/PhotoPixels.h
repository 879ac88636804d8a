#pragma once
// A picture shaded like a photograph, for tests that count what a colour
// change does to it: a sky, a red object, a shadow that runs down to black,
// with grain; whole 8-bit levels at document depth 1, the grain in the low
// byte too at depth 2.
#include <algorithm>
#include <cstdint>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"

namespace QV::tooltest {

inline ChannelValues photoPixel(int x, int y, int depth)
{
    const uint32_t grain = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 27;   // 0..31
    int r, g, b;
    if (y < 40) {
        r = 90 + y, g = 140 + y, b = 230 - y / 2;
    } else if ((x - 60) * (x - 60) + (y - 80) * (y - 80) < 900) {
        r = 200 + x % 40, g = 30 + y % 20, b = 25;
    } else {
        const int shade = std::max(0, 150 - (y - 40) * 2 - x / 3);
        r = shade, g = shade * 4 / 5, b = shade / 2;
    }
    const auto level = [&](int v) {
        v = std::clamp(v + int(grain) - 16, 0, 255);
        return uint16_t(depth == 1 ? v * 257 : v * 257 + int(grain) * 7);
    };
    return ChannelValues(Color16{level(r), level(g), level(b), 0xFFFF});
}

} // namespace QV::tooltest
