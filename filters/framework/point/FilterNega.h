#pragma once
// The negative: every sample inverted.
#include <cstdint>

#include "filters/framework/FilterDot.h"

namespace QV {

class ARCBase;

class Pinsel::FilterNega : public Pinsel::FilterDot {
public:
    FilterNega() = default;
    // Reads the class's fields from a record body.
    static FilterNega* read(ARCBase& body);

    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterNega"; }
};

} // namespace QV
