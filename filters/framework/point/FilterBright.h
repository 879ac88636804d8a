#pragma once
// Brightness as a factor in 1/256 units.
#include <array>
#include <cstdint>

#include "filters/framework/point/FilterDotRecord.h"

namespace QV {

class Pinsel::FilterBright : public FilterDotRecord<Pinsel::FilterBright> {
public:
    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterBright"; }

    int32_t factor = 256;

    // The record: the factor, held to 0..4096.
    static constexpr std::array<Field, 1> fields()
    {
        return {{{&FilterBright::factor, 0, 4096}}};
    }
};

} // namespace QV
