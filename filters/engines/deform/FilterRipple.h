#pragma once
// Ripple: concentric waves from the centre of the inscribed ellipse.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/MappedDeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterRipple : public FilterCommonFunction {
public:
    FilterRipple() = default;
    const char* displayName() const override { return "単一波紋状変形"; }
    const char* className() const override { return "FilterRipple"; }

    // waves clamped to 1..30, amplitude to 1..100 pixels; phase in degrees.
    void setParams(int waves, int amplitude, int phase, bool insideOnly);
    RadialMapping::Vec<float> mapPoint(int i, int j, int hw, int hh) const;
    // Whether quarter pixel (i, j) moves.
    bool moves(int i, int j, int hw, int hh) const;

    int32_t waves = 10;
    int32_t amplitude = 25;
    int32_t phase = 0;
    uint8_t insideOnly = 1;
};

extern template class MappedDeformWithData<FilterRipple, MappedRows::Quarter>;

class FilterRippleWithData : public MappedDeformWithData<FilterRipple, MappedRows::Quarter> {
public:
    const char* className() const override { return "FilterRippleWithData"; }
};

} // namespace QV
