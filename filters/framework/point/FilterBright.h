#pragma once
// Brightness as a factor in 1/256 units.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterBright : public Pinsel::FilterDot {
public:
    FilterBright() = default;
    // Reads the class's fields from a record body.
    static FilterBright* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterBright"; }

    int32_t factor = 256;
};

} // namespace QV
