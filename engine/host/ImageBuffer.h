#pragma once
// A small image held in memory: three colour buffers and its size.
#include "engine/bitmap/MaskBuffer.h"

namespace QV {

struct ImageBuffer {
    MaskBuffer red{0, 0, 0};
    MaskBuffer green{0, 0, 0};
    MaskBuffer blue{0, 0, 0};
    int width = 0;
    int height = 0;
};

} // namespace QV
