#pragma once
// One colour: the luminance tinted by a colour.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterMono : public Pinsel::FilterDot {
public:
    FilterMono() = default;
    // Reads the class's fields from a record body.
    static FilterMono* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterMono"; }

    uint16_t colour[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

} // namespace QV
