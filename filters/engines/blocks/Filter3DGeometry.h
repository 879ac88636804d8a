#pragma once
// 3D geometry: rows of small lit solids (spheres, cubes, triangular
// pyramids), each in the picture's colour under its cell or a fixed colour,
// lit by one coloured point light.
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/common/Vector3.h"
#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class Rect;

// What one cell's renderer needs: the band, the camera and the lighting.
struct Geometry3DCell {
    int x = 0, y = 0;   // top-left corner in band coordinates
    int t = 0;          // drawn size
    int size = 0;       // nominal size
    int band = 0;
    int w = 0, h = 0, f = 0, cx = 0, cy = 0;
    int parity = 0;
    float material[3] = {0, 0, 0};
    Vector3 light;
    float lightColour[3] = {0, 0, 0};
};

// The band's planes and the rows and columns a renderer may write
// (inclusive, band coordinates).
struct Geometry3DTarget {
    int stride = 0;
    uint16_t* const* colour = nullptr;
    uint16_t* coverage = nullptr;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;

    uint16_t* at(int k, int x, int y) const { return colour[k] + ptrdiff_t(y) * stride + x; }
    uint16_t* coverageAt(int x, int y) const { return coverage + ptrdiff_t(y) * stride + x; }
};

namespace Geometry3D {

// The shading shared by every solid: n is the surface normal and v the
// viewing ray in the lighting frame (x right, y up, z towards the viewer).
void shade(const Geometry3DCell& cell, const Vector3& n, const Vector3& v, uint16_t (&out)[3]);
void drawSphere(const Geometry3DCell& cell, const Geometry3DTarget& target);
void drawCube(const Geometry3DCell& cell, const Geometry3DTarget& target);
void drawPyramid(const Geometry3DCell& cell, const Geometry3DTarget& target);

} // namespace Geometry3D

class Filter3DGeometry : public FilterCommonBuff {
public:
    enum Shape : int32_t { Pyramid = 0, Cube = 1, Sphere = 2 };
    static constexpr int kSizeMin = 8, kSizeMax = 400, kTenthsMin = 1, kTenthsMax = 10;

    Filter3DGeometry();

    const char* displayName() const override { return "立体幾何学自動作成"; }
    const char* className() const override { return "Filter3DGeometry"; }
    int capabilities() const override { return 4; }
    bool outsideValue(PixelValues& values, uint16_t& maskValue) override;
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // The setters keep the ranges the engine relies on.
    void setSize(int v);
    void setRatio(int v);
    void setDensity(int v);

    int32_t shape = Pyramid;   // other values draw nothing
    int32_t colourChoice = 0;  // 0: the picture's colour under the cell
    int32_t scatter = 1;
    Color16 cellColour{0, 0x8200, 0xFFFF, 0xFFFF};
    Color16 lightColour{0xFFFF, 0, 0, 0xFFFF};
    Vector3 lightVector{-0.45f, 0.4f, 0.3f};

    int size() const { return size_; }
    int ratio() const { return ratio_; }
    int density() const { return density_; }

private:
    int size_ = 50;
    int ratio_ = 1;
    int density_ = 10;
    int band_ = 0;
    float lc_[3] = {0, 0, 0};
    // Never seeded: the same layout at every run.
    FilterRandom random_;
};

class Filter3DGeometryWithData : public Filter3DGeometry {
public:
    const char* className() const override { return "Filter3DGeometryWithData"; }
};

} // namespace QV
