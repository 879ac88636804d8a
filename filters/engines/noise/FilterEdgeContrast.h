#pragma once
// Outline emphasis: contrast around middle grey raised by k / 256, weighted
// by the frame's edge-modulated coverage.
#include <cstdint>

#include "filters/framework/FilterBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterEdgeContrast : public IndependentRows<Pinsel::FilterBuff> {
public:
    explicit FilterEdgeContrast(int strength = 2);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processRows(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                     uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags,
                     const uint8_t* uniformFlags) override;
    const char* displayName() const override { return "エッジ強調"; }
    const char* className() const override { return "FilterEdgeContrast"; }

    // One sample; any 32-bit strength, in 64-bit arithmetic.
    static uint16_t emphasise(int32_t k, uint16_t v);

    int32_t strength;
};

class FilterOutlineEmphasisWithData : public FilterEdgeContrast {
public:
    explicit FilterOutlineEmphasisWithData(int32_t k) : FilterEdgeContrast(k) {}
    const char* className() const override { return "FilterOutlineEmphasisWithData"; }
};

} // namespace QV
