#pragma once
// Softens a bold glyph image (values 0 or 64) outwards: two passes in which
// a pixel takes a seventh of its 3 x 3 neighbourhood's sum (edges clamped)
// when that is larger and the pixel is not already 64; capped at 64.
#include <cstdint>

// False when the scratch rows cannot be allocated (the image is unchanged).
bool boldSmooth(uint8_t* image, int width, int height, int stride);

// Where the bold drawer puts the character in the doubled box, from the
// plain glyph's origin and the font's ascent.
struct BoldPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const BoldPoint&) const = default;
};
BoldPoint boldDrawPoint(int32_t originX, int32_t originY, int32_t ascent, bool vertical);
