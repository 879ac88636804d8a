#pragma once
// A whole-image frame for transforms that read anywhere: the valid
// rectangle and the offset of its first pixel in the planes.
#include "filters/framework/FilterBuffAll.h"

namespace QV {

class Pinsel::FilterWhole : public Pinsel::FilterBuffAll {
public:
    FilterWhole() : FilterBuffAll(0, 0) {}

    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    virtual void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) = 0;
    const char* className() const override { return "FilterWhole"; }

    Rect valid;              // image pixels of the run
    int32_t baseOffset = 0;  // plane index of the valid rectangle's first pixel
};

} // namespace QV
