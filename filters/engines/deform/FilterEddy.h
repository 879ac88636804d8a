#pragma once
// Eddy: twists the inscribed ellipse, most at its centre, not at its rim.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/MappedDeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterEddy : public FilterCommonFunction {
public:
    FilterEddy() = default;
    const char* displayName() const override { return "渦巻き"; }
    const char* className() const override { return "FilterEddy"; }

    // angle clamped to -3600..3600 degrees.
    void setAngle(int angle);
    RadialMapping::Vec<float> mapPoint(int i, int j, int hw, int hh) const;

    int32_t angle = 360;
};

extern template class MappedDeformWithData<FilterEddy, MappedRows::Ellipse>;

class FilterEddyWithData : public MappedDeformWithData<FilterEddy, MappedRows::Ellipse> {
public:
    const char* className() const override { return "FilterEddyWithData"; }
};

} // namespace QV
