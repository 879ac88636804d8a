#pragma once
// The pickers' working colour: red, green and blue and hue, saturation and
// value side by side. The half that was set last is kept as given and the
// other half is computed from it, so the two need not round-trip.
#include <cstdint>

#include "engine/tiles/Color16.h"

namespace tvcolor {

struct PickerColor {
    int32_t red = 0;          // 0..65535
    int32_t green = 0;
    int32_t blue = 0;
    int32_t hue = 0;          // 0..359
    int32_t saturation = 0;   // 0..100
    int32_t value = 0;        // 0..100

    // Sets the RGB half and computes hue, saturation and value.
    void setRgb(int32_t r, int32_t g, int32_t b);
    // Sets the HSV half and computes red, green and blue.
    void setHsv(int32_t h, int32_t s, int32_t v);

    static PickerColor fromColor16(const QV::Color16& c);
    // Opaque, whatever the source's alpha was.
    QV::Color16 toColor16() const;

    bool operator==(const PickerColor&) const = default;
};

// 0x00BBGGRR of the high bytes.
uint32_t screenColour(const QV::Color16& c);
inline uint32_t screenColour(int32_t r, int32_t g, int32_t b)
{
    return (static_cast<uint32_t>(r) >> 8 & 0xFF) | ((static_cast<uint32_t>(g) >> 8 & 0xFF) << 8) |
           ((static_cast<uint32_t>(b) >> 8 & 0xFF) << 16);
}
// An 8-bit level in both bytes: 0x80 gives 0x8080.
constexpr uint16_t widen8(uint8_t c) { return static_cast<uint16_t>(c * 257); }
constexpr uint8_t narrow16(uint16_t c) { return static_cast<uint8_t>(c >> 8); }

} // namespace tvcolor
