#pragma once
// Scatter: every pixel takes a randomly chosen pixel of its neighbourhood.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/FilterRandom.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

// Its rows are independent: each row starts its draws where the
// one-row-at-a-time order has them.
class FilterDiffusion : public IndependentRows<FilterCommonBuff> {
public:
    FilterDiffusion() = default;

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // A pixel with nothing to take keeps its own colour, written by the
    // row itself: the frame need not copy the source there first.
    bool writesEveryDestination() const override { return true; }
    const char* displayName() const override { return "拡散"; }
    const char* className() const override { return "FilterDiffusion"; }

    // Scatters one row of width count; planes point at the row's first
    // pixel, stride apart.
    static void scatterRow(FilterRandom& random, int radius, int stride, int count, const uint16_t* coverage,
                           int channelCount, uint16_t* const* source, const uint16_t* sourceMask,
                           uint16_t* const* destination, uint16_t* destinationMask);

    int32_t radius = 10;
};

class FilterDiffusionWithData : public FilterDiffusion {
public:
    explicit FilterDiffusionWithData(int radius);
};

} // namespace QV
