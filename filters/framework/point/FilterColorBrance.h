#pragma once
// The older colour balance: curve, saturation and brightness.
#include <array>
#include <cstdint>

#include "filters/framework/point/FilterDotRecord.h"

namespace QV {

class Pinsel::FilterColorBrance : public FilterDotRecord<Pinsel::FilterColorBrance> {
public:
    int processPixels(Pinsel* engine, int width, int height, int byteCount, const Point& origin, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t* coverage) override;
    const char* displayName() const override;
    const char* className() const override { return "FilterColorBrance"; }

    int32_t curve = 0;
    int32_t saturation = 0;
    int32_t brightness = 0;

    // The record: each amount held to -65536..65536.
    static constexpr std::array<Field, 3> fields()
    {
        return {{{&FilterColorBrance::curve, -65536, 65536},
                 {&FilterColorBrance::saturation, -65536, 65536},
                 {&FilterColorBrance::brightness, -65536, 65536}}};
    }
};

} // namespace QV
