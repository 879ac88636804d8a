#pragma once
// The blur of one colour: the circular blur weighted, pixel by pixel, by
// the likeness of the pixel to the specified colour.
#include <cstdint>

#include "filters/engines/blur/BlurEngines.h"

namespace QV {

class FilterOutFocusColor : public FilterShadingBase {
public:
    // Radius 2..50 in practice; the colour as 8-bit red, green and blue.
    FilterOutFocusColor(float radius, uint8_t red, uint8_t green, uint8_t blue);
    const char* displayName() const override { return "色指定ぼかし"; }
    const char* className() const override { return "FilterOutFocusColor"; }

    static constexpr int kColourEdgeMode = 5;
};

} // namespace QV
