#pragma once
// Brightness and contrast together.
#include <array>
#include <cstdint>

#include "filters/framework/point/FilterDotRecord.h"
#include "filters/framework/point/SampleTables.h"

namespace QV {

class Pinsel::FilterBrightContrast : public FilterDotRecord<Pinsel::FilterBrightContrast> {
public:
    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterBrightContrast"; }

    int32_t brightness = 0;
    int32_t contrast = 0;

    // The record: both held to -256..256.
    static constexpr std::array<Field, 2> fields()
    {
        return {{{&FilterBrightContrast::brightness, -256, 256}, {&FilterBrightContrast::contrast, -256, 256}}};
    }

    // The formula for one sample.
    static uint16_t adjusted(int32_t gain, int32_t slope, uint16_t s);

private:
    SampleTables samples_;
};

} // namespace QV
