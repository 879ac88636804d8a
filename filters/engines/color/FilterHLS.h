#pragma once
// Hue rotation or replacement with chroma and lightness scaling, per pixel
// of three-channel layers.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class FilterHLS : public Pinsel::FilterDot {
public:
    enum Mode : int32_t { Relative = 0, Absolute = 1 };

    FilterHLS() = default;
    // Reads the fields after the Filter part; the stream raises on a short
    // record or a wrong end marker.
    static FilterHLS* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "色相・彩度変換"; }
    const char* className() const override { return "FilterHLS"; }

    // One pixel as the filter changes it.
    void changePixel(uint16_t& r, uint16_t& g, uint16_t& b) const;
    // A relative shift by a whole number of turns with no lightness or
    // saturation change: every pixel stays as it is.
    bool changesNothing() const override;

    // Hue in hundredths of a degree (0..35999) of a pixel, 0 for greys.
    static int32_t rgbToHue(uint32_t r, uint32_t g, uint32_t b, uint32_t mn, uint32_t mx);
    // The pure colour of a hue in 0..35999.
    static void hueToRgb(int32_t hue, uint32_t out[3]);
    // A hue of any size brought into 0..35999.
    static int32_t normalHue(int64_t hue);

    int32_t hue = 0;          // hundredths of a degree
    int32_t lightness = 0;    // -65535..65535
    int32_t saturation = 0;   // -65535..65535
    int32_t mode = Relative;
};

} // namespace QV
