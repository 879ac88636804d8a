#pragma once
// Circle: every square cell becomes a soft disc of its mean colour whose
// radius grows with its luminance, added onto black; discs overlap.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterCircle : public FilterCommonBuff {
public:
    FilterCircle();

    const char* displayName() const override { return "サークル"; }
    const char* className() const override { return "FilterCircle"; }
    bool usesMask() const override { return false; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    int32_t size = 16;
    int32_t magnification = 1;
    float baseRadius() const { return baseRadius_; }

private:
    float baseRadius_ = 1.0f;
    int calls_ = 0;
    int left_ = 0;
};

class FilterCircleWithData : public FilterCircle {
public:
    FilterCircleWithData(int size, int magnification);
    const char* className() const override { return "FilterCircleWithData"; }
};

} // namespace QV
