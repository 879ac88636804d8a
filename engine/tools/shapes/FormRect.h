#pragma once
// Filled rectangles with optional rounded corners, and their outlines.
#include "engine/tools/shapes/FormBaseDrag.h"

namespace QV {

class Pinsel::FormRect : public Pinsel::FormBaseDrag {
public:
    explicit FormRect(float radius = 0.0f) : cornerRadius(radius) {}

    void render(void* context, const FRect& r, TmpPolyPolygon<float>& out) override;
    // Ordered, with the far edges pulled in a little when the points differ.
    void addFeedback(Pinsel* engine, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                     Array<GStroke*>& list) override;

    float cornerRadius;

protected:
    // The contour with the given corner radius.
    static void renderRounded(const FRect& r, float radius, TmpPolyPolygon<float>& out);
};

class Pinsel::FormRectLine : public Pinsel::FormRect {
public:
    explicit FormRectLine(float radius = 0.0f) : FormRect(radius) {}

    void render(void* context, const FRect& r, TmpPolyPolygon<float>& out) override;

    float lineWidth = 0.0f;
    float secondValue = 0.0f;   // carried, not read
};

} // namespace QV
