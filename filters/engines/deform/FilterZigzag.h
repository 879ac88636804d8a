#pragma once
// Zigzag: rotates the pixels of the inscribed ellipse back and forth in
// rings about its centre.
#include <cstdint>

#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/MappedDeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterZigzag : public FilterCommonFunction {
public:
    FilterZigzag() = default;
    const char* displayName() const override { return "ジグザグ"; }
    const char* className() const override { return "FilterZigzag"; }

    // angle clamped to -360..360 degrees, waves to 1..100.
    void setParams(int angle, int waves);
    RadialMapping::Vec<float> mapPoint(int i, int j, int hw, int hh) const;

    int32_t angle = 45;
    int32_t waves = 8;
};

extern template class MappedDeformWithData<FilterZigzag, MappedRows::Ellipse>;

class FilterZigzagWithData : public MappedDeformWithData<FilterZigzag, MappedRows::Ellipse> {
public:
    const char* className() const override { return "FilterZigzagWithData"; }
};

} // namespace QV
