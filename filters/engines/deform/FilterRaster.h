#pragma once
// Raster: bends the picture with a vertical and a horizontal sine wave and
// fills what the picture leaves in one of five ways.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/deform/DeformWithData.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterRaster : public FilterCommonFunction {
public:
    enum WaveFlag : int32_t { VerticalWave = 1, HorizontalWave = 2 };
    enum Background : int32_t { None = 0, Repeat = 1, EdgeColour = 2, DrawingColour = 3, BackgroundColour = 4 };

    FilterRaster();
    const char* displayName() const override { return "ラスター変形"; }
    const char* className() const override { return "FilterRaster"; }

    void setParams(int verticalCount, int verticalWidth, int horizontalCount, int horizontalWidth, int flags, int mode,
                   const Color16& drawing, const Color16& background);
    // The source of pixel (x, y) relative to the rectangle, before the
    // background rule; ax and ay are the amplitudes.
    void sourcePoint(int x, int y, int W, int H, int ax, int ay, float& sx, float& sy) const;
    // The amplitudes for a rectangle of W x H pixels.
    void amplitudes(int W, int H, int& ax, int& ay) const;

    int32_t verticalCount = 10;
    int32_t horizontalWidth = 100;
    int32_t horizontalCount = 5;
    int32_t verticalWidth = 50;
    int32_t flags = VerticalWave;
    int32_t mode = None;
    Color16 drawing;
    Color16 background;
    Color16 third;
};

class FilterRasterWithData : public DeformWithData<FilterRaster> {
public:
    const char* className() const override { return "FilterRasterWithData"; }

protected:
    void renderRows(Pinsel* engine, const Rect& r, const DeformTarget& target) override;
};

} // namespace QV
