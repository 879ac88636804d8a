#pragma once
// The hue dialogs' integer colour conversions: hue in degrees, saturation
// and lightness in per cent, colours as 0x00BBGGRR with 8-bit components.
#include <cstdint>

namespace QV {

// a * b / c rounded to the nearest integer, halves away from zero; -1 for
// c = 0 (the platform's MulDiv).
int32_t mulDivRound(int32_t a, int32_t b, int32_t c);

uint32_t hlsToRgb(int32_t hue, int32_t saturation, int32_t lightness);

struct Hls {
    int32_t hue = 0, saturation = 0, lightness = 0;
    bool operator==(const Hls&) const = default;
};
Hls rgbToHls(uint32_t colour);

} // namespace QV
