#pragma once
// The planes a light is laid on: the three channels and the alpha of the
// run's W x H rectangle, stride samples a row.
#include <cstddef>
#include <cstdint>

#include "engine/tiles/Rect.h"

namespace QV {

struct LightTarget {
    int W = 0, H = 0, stride = 0;
    uint16_t* const* planes = nullptr;
    uint16_t* mask = nullptr;

    // Takes the run's rectangle and destination; false when the rectangle
    // is empty.
    bool take(const Rect& rect, int rowStride, uint16_t* const* destination, uint16_t* destinationMask)
    {
        W = rect.right - rect.left + 1;
        H = rect.bottom - rect.top + 1;
        stride = rowStride;
        planes = destination;
        mask = destinationMask;
        return W > 0 && H > 0;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    // The channels of pixel (x, y), which lies inside; answers its index.
    size_t channelsAt(int x, int y, uint16_t* channels[3]) const
    {
        const size_t at = static_cast<size_t>(y) * stride + x;
        for (int c = 0; c < 3; ++c)
            channels[c] = planes[c] + at;
        return at;
    }
};

} // namespace QV
