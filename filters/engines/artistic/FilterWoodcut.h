#pragma once
// Woodcut: every pixel becomes ink or paper by its brightness against
// twelve samples around it, with a little grain in both tones, then a
// five-point smoothing.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterWoodcut : public FilterCommonBuff {
public:
    FilterWoodcut() : FilterCommonBuff(0, 0) {}

    int capabilities() const override { return 4; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Masked-out pixels count as empty.
    unsigned planesTouched() const override { return SourceMaskPlane; }
    const char* displayName() const override { return "版画"; }
    const char* className() const override { return "FilterWoodcut"; }

    int32_t simplicity = 15;   // sampling distance and band height, 1..50
    int32_t roughness = 15;    // 1..50
    int32_t smoothing = 1;
    uint16_t ink[4] = {0, 0, 0, 0xFFFF};

protected:
    // Set by margins for the run.
    int32_t diagonal_ = 0;
    int32_t threshold_ = 0;
    FilterRandom random_;
};

class FilterWoodcutWithData : public FilterWoodcut {
public:
    // Simplicity and roughness held to 1..50.
    FilterWoodcutWithData(int simplicity, int roughness, const uint16_t ink[4]);
    const char* className() const override { return "FilterWoodcutWithData"; }
};

} // namespace QV
