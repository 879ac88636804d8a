/*
 * Keeps the two halves of a picker colour in step: each setter clamps its three inputs, stores
 * them, then overwrites the other three fields with the converted result. Hue, saturation and
 * value are coarser than 16-bit levels, so nearby RGB colours can share one HSV triple.
 */
#include "ui/color/model/PickerColor.h"

#include <algorithm>

#include "engine/tiles/colour/HsvColor.h"

namespace tvcolor {

void PickerColor::setRgb(int32_t r, int32_t g, int32_t b)
{
    red = std::clamp(r, 0, 65535);
    green = std::clamp(g, 0, 65535);
    blue = std::clamp(b, 0, 65535);
    int h = 0, s = 0, v = 0;
    QV::rgbToHsv16(static_cast<uint32_t>(red), static_cast<uint32_t>(green), static_cast<uint32_t>(blue), &h, &s,
                   &v);
    hue = h;
    saturation = s;
    value = v;
}

void PickerColor::setHsv(int32_t h, int32_t s, int32_t v)
{
    hue = std::clamp(h, 0, 359);
    saturation = std::clamp(s, 0, 100);
    value = std::clamp(v, 0, 100);
    uint16_t r = 0, g = 0, b = 0;
    QV::hsvToRgb16(hue, saturation, value, &r, &g, &b);
    red = r;
    green = g;
    blue = b;
}

PickerColor PickerColor::fromColor16(const QV::Color16& c)
{
    PickerColor p;
    p.setRgb(c.r, c.g, c.b);
    return p;
}

QV::Color16 PickerColor::toColor16() const
{
    // The casts would wrap a value outside 0..65535; the setters' clamping and uint16_t results
    // keep the fields inside.
    return QV::Color16(static_cast<uint16_t>(red), static_cast<uint16_t>(green), static_cast<uint16_t>(blue),
                       0xFFFF);
}

uint32_t screenColour(const QV::Color16& c) { return screenColour(c.r, c.g, c.b); }

} // namespace tvcolor
