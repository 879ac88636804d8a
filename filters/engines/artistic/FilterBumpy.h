#pragma once
// Plaster: the brightness posterised into levels; each pixel becomes white,
// a flat grey, or a shadow as deep as the levels above it are higher.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterBumpy : public FilterCommonBuff {
public:
    static constexpr int kBandHeight = 32;
    static constexpr int32_t kFlatGrey = 40960;

    FilterBumpy() : FilterCommonBuff(0, 0) {}

    int capabilities() const override { return 4; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // Masked-out pixels count as empty.
    unsigned planesTouched() const override { return SourceMaskPlane; }
    const char* displayName() const override { return "でこぼこ"; }
    const char* className() const override { return "FilterBumpy"; }

    // The level of one colour: 0, 65535 / levels, ..., 65535.
    int32_t levelOf(uint16_t red, uint16_t green, uint16_t blue) const;

    int32_t levels = 4;     // 1..9
    int32_t threshold = 0;
    int32_t distance = 1;   // 1..10

protected:
    // Set by margins for the run.
    int32_t shadowScale_ = 0;
    float levelWidth_ = 0.0f;
    float levelStep_ = 0.0f;
};

class FilterBumpyWithData : public FilterBumpy {
public:
    // Levels held to 1..9 and distance to 1..10.
    FilterBumpyWithData(int levels, int distance);
    const char* className() const override { return "FilterBumpyWithData"; }
};

} // namespace QV
