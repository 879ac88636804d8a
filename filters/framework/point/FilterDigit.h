#pragma once
// Two or four levels.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterDigit : public Pinsel::FilterDot {
public:
    FilterDigit() = default;
    // Reads the class's fields from a record body.
    static FilterDigit* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterDigit"; }

    int32_t levels = 2;
};

} // namespace QV
