#pragma once
// Filled ellipses as polygons, and their outlines.
#include "engine/tools/shapes/FormBaseDrag.h"

namespace QV {

class Pinsel::FormOval : public Pinsel::FormBaseDrag {
public:
    explicit FormOval(int n = 0, float a0 = 0.0f) : segments(n), startAngle(a0) {}

    void render(void* context, const FRect& r, TmpPolyPolygon<float>& out) override;

    int segments;       // vertices; 0 chooses from the size
    float startAngle;   // radians, with fixed segments only
};

class Pinsel::FormOvalLine : public Pinsel::FormOval {
public:
    explicit FormOvalLine(int n = 0, float a0 = 0.0f) : FormOval(n, a0) {}

    void render(void* context, const FRect& r, TmpPolyPolygon<float>& out) override;

    float lineWidth = 0.0f;
    float secondValue = 0.0f;   // carried, not read
};

} // namespace QV
