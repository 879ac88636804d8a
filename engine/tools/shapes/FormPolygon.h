#pragma once
// The polygon shape collects the path and fills it even-odd; the line
// variant strokes it as a thick line, open or closed.
#include <cstdint>

#include "engine/tiles/TmpPolygon.h"
#include "engine/tools/shapes/FormBasePolygon.h"

namespace QV {

class Pinsel::FormPolygon : public Pinsel::FormBasePolygon {
public:
    // Vertices within this distance of the newest go back with it.
    static constexpr float kTakeBackRadius = 16.0f;

    FormPolygon();
    ~FormPolygon() override;

    void clearPoints() override;
    int previewPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list, uint8_t& clear) override;
    int addPoint(const TmpPoint<float>& point, int index, Array<GStroke*>& list, uint8_t& clear) override;
    bool removeLastPoint(Array<GStroke*>& list, TmpPoint<float>& point) override;
    void endPoints() override {}
    int renderPath(TmpPolyPolygon<float>& out) override;

    // The vertices; the low byte of extra is the closed flag.
    TmpPolygon<float> points;
};

class Pinsel::FormPolygonLine : public Pinsel::FormPolygon {
public:
    // Extents above this count as it; negative or non-finite ones as 0.
    static constexpr float kMaxExtent = 1024.0f;

    FormPolygonLine(float a, float b, uint8_t closed) : widthA(a), widthB(b), closedLine(closed) {}
    ~FormPolygonLine() override;

    void makeMask(void* context, Pinsel* engine, FBitmap*& mask) override;

    static float limitExtent(float v);

    float widthA;
    float widthB;
    uint8_t closedLine;
};

} // namespace QV
