#pragma once
// Spherize: bulges or pinches the ellipse inscribed in the rectangle with
// a sphere, fish-eye or flat profile.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/MappedDeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterSpherize : public FilterCommonFunction {
public:
    FilterSpherize() = default;
    const char* displayName() const override { return "球状変形"; }
    const char* className() const override { return "FilterSpherize"; }

    // shape: 0 sphere, 1 fish-eye, 2 flat; strength clamped to -100..100.
    void setParams(int shape, int strength);
    // The offset from the centre of the source of quarter pixel (i, j).
    RadialMapping::Vec<float> mapPoint(int i, int j, int hw, int hh) const;
    // Whether quarter pixel (i, j) moves.
    bool moves(int i, int j, int hw, int hh) const;

    int32_t shape = 0;
    int32_t strength = 100;
};

extern template class MappedDeformWithData<FilterSpherize, MappedRows::Quarter>;

class FilterSpherizeWithData : public MappedDeformWithData<FilterSpherize, MappedRows::Quarter> {
public:
    const char* className() const override { return "FilterSpherizeWithData"; }
};

} // namespace QV
