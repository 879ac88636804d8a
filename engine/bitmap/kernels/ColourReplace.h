#pragma once
// Colour likeness and the two replacement kernels of the colour-replace
// filter, over runs of 16-bit planes.
#include <cstdint>

namespace QV {

// Likeness of two pixels of channels samples, 65535 for equal ones. With
// pattern the channels' spread around their minimum is compared, with
// floor the minima, with peak the maxima; the terms are multiplied.
uint16_t colorLikeness(const uint16_t* a, const uint16_t* b, int channels, bool pattern, bool floor, bool peak);

// Replaces the source colour's matched share of each pixel by the target
// colour (targetColour given) or by transparency (null). bytesPerPlane / 2
// pixels; mask and the target colour's planes may be null. Pixels at or
// below the softness threshold keep their values.
void replaceColorRuns(int bytesPerPlane, int channels, uint16_t* const* pixels, uint16_t* alpha,
                      const uint16_t* const* sourceColour, const uint16_t* sourceAlpha,
                      const uint16_t* const* targetColour, const uint16_t* targetAlpha, const uint16_t* mask,
                      uint16_t tolerance, float softness);

// Fills the transparent share of each pixel with the colour. The colour's
// alpha and mask may be null (opaque, everywhere).
void fillTransparentRuns(int bytesPerPlane, int channels, uint16_t* const* pixels, uint16_t* alpha,
                         const uint16_t* const* colour, const uint16_t* colourAlpha, const uint16_t* mask,
                         uint16_t tolerance);

// The threshold a softness gives on the likeness scale: trunc(s * 65536),
// 0 for a softness that is not above 0, 65536 (nothing passes) from 1 up.
uint32_t softnessThreshold(float softness);

} // namespace QV
