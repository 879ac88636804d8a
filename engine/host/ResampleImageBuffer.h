#pragma once
// Scales an image held in memory with the resampler's arithmetic.
#include "engine/host/ImageBuffer.h"

namespace QV {

// Fills destination (a x b) from source and its mask; a destination of
// any side below 1, or a mask of another size than the image, stays
// uniform 0.
void resampleImageBuffer(ImageBuffer& destination, MaskBuffer& destinationMask, const ImageBuffer& source,
                         const MaskBuffer& sourceMask, int a, int b, bool smooth);

} // namespace QV
