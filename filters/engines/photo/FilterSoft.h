#pragma once
// Soft focus: a pixel takes the mean of the square window around it when
// that mean is brighter.
#include <cstdint>

#include "filters/framework/FilterBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterSoft : public IndependentRows<Pinsel::FilterBuff> {
public:
    static constexpr int maxRadius = 127;

    // The radius is kept within 0..127: beyond it the 32-bit window totals
    // overflow.
    explicit FilterSoft(int radius = 2);

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    // The window counts covered, unmasked samples.
    unsigned planesTouched() const override { return CoveragePlane | SourceMaskPlane; }
    const char* displayName() const override { return "ソフトフォーカス"; }
    const char* className() const override { return "FilterSoft"; }

    // The mean of a window total over F counting samples of an n x n window.
    static uint32_t mean(uint32_t total, uint32_t F, int n);

    int32_t radius;
};

class FilterSoftWithData : public FilterSoft {
public:
    using FilterSoft::FilterSoft;
    const char* className() const override { return "FilterSoftWithData"; }
};

} // namespace QV
