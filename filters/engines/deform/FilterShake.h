#pragma once
// Shake: every pixel samples at a point displaced by sums of sines of its
// row and column, plus a pattern that fades out from the centre.
#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/DeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterShake : public FilterCommonFunction {
public:
    FilterShake() = default;
    const char* displayName() const override { return "揺らぎ"; }
    const char* className() const override { return "FilterShake"; }

    // The offset of pixel (x, y) of a rectangle with halves hw, hh.
    RadialMapping::Vec<float> offset(int x, int y, int hw, int hh) const;

    double amplitude = 16.0;   // pixels
    double frequency = 8.0;    // degrees per pixel
};

class FilterShakeWithData : public DeformWithData<FilterShake> {
public:
    const char* className() const override { return "FilterShakeWithData"; }

protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
