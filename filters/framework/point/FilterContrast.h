/*
 * Holds the single setting of the contrast filter and lists it in fields(), from which the base
 * class reads and writes the record.
 */
#pragma once
// Contrast around the middle level.
#include <array>
#include <cstdint>

#include "filters/framework/point/FilterDotRecord.h"

namespace QV {

class Pinsel::FilterContrast : public FilterDotRecord<Pinsel::FilterContrast> {
public:
    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterContrast"; }

    // 0 keeps samples unchanged, 256 doubles their distance from the middle and -256 flattens them
    // to 0x8000.
    int32_t amount = 0;

    // The record: the amount, held to -256..4096.
    static constexpr std::array<Field, 1> fields()
    {
        // The range is applied on reading only; a value set directly is used and written as it
        // stands.
        return {{{&FilterContrast::amount, -256, 4096}}};
    }
};

} // namespace QV
