#pragma once
// A colour of three 16-bit components, red, green, blue.
#include <cstdint>

namespace QV {

struct ColorWRGB {
    uint16_t red = 0, green = 0, blue = 0;

    ColorWRGB() = default;
    ColorWRGB(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b) {}
    bool operator==(const ColorWRGB&) const = default;
};

} // namespace QV
