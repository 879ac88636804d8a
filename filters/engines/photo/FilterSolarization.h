#pragma once
// Solarisation: the channel values on one side of the middle inverted.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterSolarization : public IndependentRows<FilterCommonBuff> {
public:
    // mode 1 inverts values up to 32768 (towards bright), 0 those from 32768.
    explicit FilterSolarization(int mode = 1);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The channels alone.
    unsigned planesTouched() const override { return 0; }
    const char* displayName() const override { return "ソラリゼーション"; }
    const char* className() const override { return "FilterSolarization"; }

    static uint16_t map(int mode, uint16_t v)
    {
        if (mode == 1)
            return v <= 32768 ? static_cast<uint16_t>(65535 - v) : v;
        return v >= 32768 ? static_cast<uint16_t>(65535 - v) : v;
    }

    int32_t mode;
};

class FilterSolarizationWithData : public FilterSolarization {
public:
    // Direction 0 is towards bright, 1 towards dark.
    explicit FilterSolarizationWithData(int direction) : FilterSolarization(direction == 1 ? 0 : 1) {}
    const char* className() const override { return "FilterSolarizationWithData"; }
};

} // namespace QV
