#pragma once
// Which pass over the rectangle a band call belongs to, and which band of
// that pass, for the engines that read the whole picture before drawing.
#include "engine/tiles/Rect.h"

namespace QV {

struct BandPasses {
    int pass = -1;
    int band = 0;

    // Counts a call at position: one at the rectangle's top starts a pass.
    void enter(const Rect& rect, const Point& position)
    {
        if (position.y == rect.top) {
            ++pass;
            band = 0;
        }
    }
};

} // namespace QV
