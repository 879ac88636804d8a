#pragma once
// A cubic Bezier control polygon shown as a curve: the first point, then
// two control points and an end point per segment.
#include "engine/geometry/GStroke.h"

namespace QV {

class GStrokeBezier : public GStrokePolygon {
public:
    GStrokeBezier(const TmpPolygon<float>& polygon, uint8_t fillByte) : GStrokePolygon(polygon, fillByte) {}

    int32_t typeCode() const override { return TypeBezier; }
    GStrokeBezier* clone() const override;
};

} // namespace QV
