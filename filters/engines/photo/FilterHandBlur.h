#pragma once
// Camera shake: every pixel blended with two copies of the image shifted
// forward and back along one direction.
#include <cstdint>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterHandBlur : public FilterCommonFunction {
public:
    // storedAngle 0..359 (0 shifts upwards), width in thousandths of the
    // larger side 1..99, centre weight in tenths 1..9.
    FilterHandBlur(int storedAngle = 45, int width = 99, int centreWeight = 5);

    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    const char* displayName() const override { return "手ぶれ"; }
    const char* className() const override { return "FilterHandBlur"; }

    // The shift for a rectangle of W x H pixels.
    void shift(int W, int H, int& dx, int& dy) const;

    int32_t angle;
    int32_t width;
    int32_t centreWeight;
};

class FilterBlurWithData : public FilterHandBlur {
public:
    using FilterHandBlur::FilterHandBlur;
    const char* className() const override { return "FilterBlurWithData"; }
};

} // namespace QV
