#pragma once
// Glass: the picture seen through one of nine patterned glasses, five of
// square cells and four of waves.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/DeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterGlass : public FilterCommonFunction {
public:
    FilterGlass() = default;
    const char* displayName() const override { return "ガラス"; }
    const char* className() const override { return "FilterGlass"; }

    // The source of pixel (i, j) relative to the rectangle's corner.
    RadialMapping::Vec<float> sourcePoint(int i, int j, int W, int H) const;

    int32_t type = 1;     // 0..8; anything else draws pattern 0
    int32_t size = 30;    // cell side (types 0..4)
    int32_t first = 30;   // frequency, density or wave count (types 5..8)
    int32_t second = 0;   // curvature, rotation or strength
    int32_t third = 0;    // magnification (types 3, 4)
    int32_t fourth = 0;   // periods (type 4)
    int32_t workWidth = 0, workHeight = 0;
};

class FilterGlassWithData : public DeformWithData<FilterGlass> {
public:
    const char* className() const override { return "FilterGlassWithData"; }

protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
