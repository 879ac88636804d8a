#pragma once
// Quarter ripple: waves from one corner of the rectangle.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/DeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterRippleQuarter : public FilterCommonFunction {
public:
    // Corner codes: the far corners lie one pixel beyond the rectangle.
    enum Corner : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    FilterRippleQuarter() = default;
    const char* displayName() const override { return "1/4波紋状変形"; }
    const char* className() const override { return "FilterRippleQuarter"; }

    // waves clamped to 1..30; amplitude and phase as given.
    void setParams(int waves, int amplitude, int phase, int corner);
    // The corner relative to the rectangle's top-left pixel.
    static void cornerPoint(int corner, int W, int H, int& cx, int& cy);
    // The whole source position of pixel (i, j) of the rectangle at
    // (left, top).
    void sourcePoint(int i, int j, int W, int H, int left, int top, int& sx, int& sy) const;

    int32_t waves = 16;
    int32_t amplitude = 32;
    int32_t phase = 0;
    int32_t corner = TopLeft;
};

class FilterRippleQuarterWithData : public DeformWithData<FilterRippleQuarter> {
public:
    const char* className() const override { return "FilterRippleQuarterWithData"; }

protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
