#pragma once
// Cross light: every pixel whose brightness lies in a band becomes a light
// drawn with star rays, their lengths from a seeded generator.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterCrossLight : public Pinsel::FilterBuffAll {
public:
    enum Type : int32_t { Plus = 0, Diagonal = 1, SixWays = 2, EightWays = 3, RandomType = 4 };
    enum ColourMode : int32_t { Original = 0, Fixed = 1, Rainbow1 = 2, Rainbow2 = 3 };
    static constexpr int32_t kMaxSize = 1000;

    FilterCrossLight();

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "クロス"; }
    const char* className() const override { return "FilterCrossLight"; }

    // Settles the fields: type and colour mode fall back to their defaults
    // outside their lists, size is held to 0..kMaxSize, the band ordered.
    void setup(int32_t type, int32_t brightness, int32_t size, int32_t thresholdA, int32_t thresholdB,
               int32_t colourMode, const uint16_t colour[4], int32_t seed);

    // Brightness of a colour for the band: (1 - S / 200) x V, truncated.
    static int32_t brightnessOf(uint16_t r, uint16_t g, uint16_t b);
    // A colour lifted towards white by brightness per cent x 0.9.
    static void lift(uint16_t rgb[3], int32_t brightness);
    // The rainbow colour for step k of n (before the lift).
    static void rainbow(int k, int n, uint16_t rgb[3]);
    static constexpr uint16_t kPalette[7][3] = {{65025, 0, 0},     {65025, 32640, 0}, {65025, 65025, 0},
                                               {20400, 65025, 20400}, {0, 65025, 0}, {0, 0, 65025},
                                               {65025, 0, 65025}};

    int32_t type = EightWays;
    int32_t brightness = 0;
    int32_t size = 30;
    int32_t bandLow = 50, bandHigh = 100;
    int32_t colourMode = Original;
    uint16_t colour[4] = {0, 0, 0, 65535};
    int32_t seed = 1;

private:
    struct Run;
    void drawLit(Run& run, int j, int i, int pixelType);
    int rayLength(Run& run, int j, int i);

    FilterRandom random_;
    int32_t palette_ = 0;
};

class FilterCrossLightWithData : public FilterCrossLight {
public:
    using FilterCrossLight::FilterCrossLight;
    const char* className() const override { return "FilterCrossLightWithData"; }
};

} // namespace QV
