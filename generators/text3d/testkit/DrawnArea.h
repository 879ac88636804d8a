#pragma once
// Where a full-buffer render of solid letters drew: the box of its pixels
// with non-zero alpha, for the tests that hold the cropped layer against it.
#include <algorithm>
#include <cstddef>

#include "generators/text3d/Tool3DString.h"

namespace QV {

struct DrawnArea {
    int left = 0, top = 0, width = 0, height = 0;
};

// Width and height are 0 or less when nothing was drawn.
inline DrawnArea drawnAreaOf(const Tool3DString& m)
{
    int l = m.width, t = m.height, r = -1, b = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.renderBuffer[(size_t(y) * m.width + x) * 4 + 3] != 0) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    return {l, t, r - l + 1, b - t + 1};
}

} // namespace QV
