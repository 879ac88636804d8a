/*
 * Fills a pixel buffer with the colour field for one mode, working out each pixel on its own. One
 * component stays at the picker's value while x and y run through the other two; the result goes
 * through the display mapping and is stored as three bytes.
 */
#pragma once
// The colour field's picture made the plain way, one conversion and one
// display mapping per pixel; the tests and the benchmark compare with it.
#include <cstdint>

#include "engine/tiles/colour/HsvColor.h"
#include "ui/color/model/ColorField.h"

namespace tvcolor::reference {

// The caller's buffer must hold stride * height bytes. Bytes between the last pixel and the end of
// a row are not written, so a comparison should skip them or fill them beforehand.
inline void fieldImagePlain(int mode, const PickerColor& c, DisplayMapping mapping, uint8_t* pixels)
{
    const FieldSize size = fieldImageSize(mode);
    const int stride = fieldRowBytes(size.width);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            switch (mode) {
            case FieldRed: r = static_cast<uint8_t>(c.red >> 8), g = static_cast<uint8_t>(y), b = static_cast<uint8_t>(x); break;
            case FieldGreen: r = static_cast<uint8_t>(y), g = static_cast<uint8_t>(c.green >> 8), b = static_cast<uint8_t>(x); break;
            case FieldBlue: r = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y), b = static_cast<uint8_t>(c.blue >> 8); break;
            case FieldHue: QV::hsvToRgb8(c.hue, x, y, &r, &g, &b); break;
            // Hue moves 3 degrees per pixel, so x = 40 is hue 120.
            case FieldSaturation: QV::hsvToRgb8(3 * x, c.saturation, y, &r, &g, &b); break;
            case FieldValue: QV::hsvToRgb8(3 * x, y, c.value, &r, &g, &b); break;
            }
            const uint32_t shown = mapping(static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
                                           static_cast<uint32_t>(b) << 16);
            uint8_t* p = pixels + static_cast<size_t>(y) * stride + x * 3;
            // Red went into the lowest byte and blue into the third, so with a mapping that
            // changes nothing the bytes land as blue, green, red.
            p[0] = static_cast<uint8_t>(shown >> 16);
            p[1] = static_cast<uint8_t>(shown >> 8);
            p[2] = static_cast<uint8_t>(shown);
        }
}

} // namespace tvcolor::reference
