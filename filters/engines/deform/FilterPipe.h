#pragma once
// Pipe: wraps the picture round a horizontal or vertical cylinder seen
// from a viewpoint, with an optional wall colour where it leaves a gap.
#include <cstdint>

#include "engine/tiles/ChannelValues.h"
#include "filters/engines/deform/RadialMapping.h"
#include "filters/engines/deform/DeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterPipe : public FilterCommonFunction {
public:
    enum Direction : int32_t { Horizontal = 0, Vertical = 1 };

    FilterPipe() = default;
    const char* displayName() const override { return "筒状変形"; }
    const char* className() const override { return "FilterPipe"; }

    // The offset of pixel (x, y) for a curvature of 0 or more.
    RadialMapping::Vec<float> mapPoint(int x, int y, int W, int H) const;
    // The offset of pixel (x, y) for a negative curvature, with the shift.
    RadialMapping::Vec<float> concavePoint(int x, int y, int W, int H) const;
    // Adds the viewpoint's shift along the axis at distance d across it.
    void addViewShift(RadialMapping::Vec<float>& o, float d, int W, int H) const;
    // Where pixel (x, y) samples, relative to the rectangle; false when the
    // source lies outside it (the wall's place).
    bool sourcePoint(int x, int y, int W, int H, float& sx, float& sy) const;

    int32_t direction = Vertical;
    int32_t viewpoint = 100;
    int32_t curvature = 100;
    uint8_t wall = 1;
};

class FilterPipeWithData : public DeformWithData<FilterPipe> {
public:
    const char* className() const override { return "FilterPipeWithData"; }

    // The mean of every channel over the covered pixels of the edge line
    // the picture leaves; zeros when none is covered.
    PixelValues wallPixel(const Rect& r) const;

protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
