#pragma once
// Contrast around the middle level.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterContrast : public Pinsel::FilterDot {
public:
    FilterContrast() = default;
    // Reads the class's fields from a record body.
    static FilterContrast* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterContrast"; }

    int32_t amount = 0;
};

} // namespace QV
