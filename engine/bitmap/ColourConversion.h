#pragma once
// RGB <-> luma, chroma, hue and saturation in 16-bit units.
// Chroma is (R - Y, B - Y); hue is hundredths of a degree from +cb toward +cr.
#include <cstdint>

namespace QV {

// Y = (76 R + 151 G + 29 B) >> 8. Inputs are taken as their low 16 bits.
uint16_t luma(uint32_t r, uint32_t g, uint32_t b);

void lumaChroma(uint32_t r, uint32_t g, uint32_t b, uint16_t* y, int32_t* cr, int32_t* cb);
void fromLumaChroma(uint32_t y, int32_t cr, int32_t cb, uint16_t* r, uint16_t* g, uint16_t* b);

// Saturation from the square-root table (squared length rounded down to a multiple of 8).
void lumaSaturation(uint32_t r, uint32_t g, uint32_t b, uint16_t* y, uint16_t* sat);

// Exact hue and saturation in double precision.
void rgbToHueSat(uint32_t r, uint32_t g, uint32_t b, uint16_t* hue, uint16_t* y, uint16_t* sat);
void hueSatToRgb(uint32_t hue, uint32_t y, uint32_t sat, uint16_t* r, uint16_t* g, uint16_t* b);
void hueOf(uint32_t r, uint32_t g, uint32_t b, uint16_t* hue);

} // namespace QV
