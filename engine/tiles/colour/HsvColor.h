#pragma once
// A colour as hue in degrees (0..360), saturation and value in percent
// (0..100), in single precision, and the conversions to and from 16-bit and
// 8-bit RGB built on it.
#include <cstdint>

namespace QV {

struct HsvColor {
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;

    // From 16-bit red, green and blue: hue from the largest channel (a tie
    // goes to red, then green); hue and saturation 0 for a grey.
    void setRgb16(uint32_t r, uint32_t g, uint32_t b);

    // Into [0, 360); a hue that is not a number becomes 0.
    static float wrapHue(float h);
    // Into 0..100; below 0 or not a number gives 0.
    static float clampSaturation(float s);
    static float clampValue(float v);
};

// Hue in degrees (any), saturation and value in percent (clamped).
void hsvToRgb16(int h, int s, int v, uint16_t* r, uint16_t* g, uint16_t* b);
void hsvToRgb8(int h, int s, int v, uint8_t* r, uint8_t* g, uint8_t* b);
void rgbToHsv16(uint32_t r, uint32_t g, uint32_t b, int* h, int* s, int* v);

// The pure colour of a hue sector on the 0..max scale, f = hue / 60 with
// its sector clamped to 0..5.
void hsvPureColour(float f, float max, float out[3]);

} // namespace QV
