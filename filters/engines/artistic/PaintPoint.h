#pragma once
// One point of a stroke: the three colour samples and, where the run has a
// destination mask, the opacity, at one offset of the planes.
#include <cstddef>
#include <cstdint>

namespace QV {

inline void paintPoint(uint16_t* const* destination, uint16_t* destinationMask, size_t at, const uint16_t* colour,
                       uint16_t opacity)
{
    destination[0][at] = colour[0];
    destination[1][at] = colour[1];
    destination[2][at] = colour[2];
    if (destinationMask)
        destinationMask[at] = opacity;
}

} // namespace QV
