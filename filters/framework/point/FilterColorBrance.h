#pragma once
// The older colour balance: curve, saturation and brightness.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterColorBrance : public Pinsel::FilterDot {
public:
    FilterColorBrance() = default;
    // Reads the class's fields from a record body.
    static FilterColorBrance* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterColorBrance"; }

    int32_t curve = 0;
    int32_t saturation = 0;
    int32_t brightness = 0;
};

} // namespace QV
