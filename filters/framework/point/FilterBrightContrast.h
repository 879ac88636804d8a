#pragma once
// Brightness and contrast together.
#include <cstdint>

#include "filters/framework/FilterDot.h"
#include "filters/framework/point/SampleTables.h"

namespace QV {

class ARCBase;

class Pinsel::FilterBrightContrast : public Pinsel::FilterDot {
public:
    FilterBrightContrast() = default;
    // Reads the class's fields from a record body.
    static FilterBrightContrast* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterBrightContrast"; }

    int32_t brightness = 0;
    int32_t contrast = 0;

    // The formula for one sample.
    static uint16_t adjusted(int32_t gain, int32_t slope, uint16_t s);

private:
    SampleTables samples_;
};

} // namespace QV
