/*
 * Builds rectangles with optional rounded corners as polygons, and outlines as an outer and an
 * inner contour. Everything passes through renderRounded, which takes the radius as an argument so
 * that the inner contour can use a smaller one. Feedback renders the same contours and passes them
 * on as display strokes.
 */
#include "engine/tools/shapes/FormRect.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {

constexpr float kFormRectPi = 3.14159265358979f;

// The arc of a rounded corner, without its end point.
void formRectArc(TmpPolygon<float>& poly, float cx, float cy, float e, float a0)
{
    // c counts the vertices of a full circle and a quarter of them are used. For e = 10 that is 64
    // and 16, in steps of 5.625 degrees.
    const int c = static_cast<int>(2 * e * 3.2f);
    const int count = c / 4;
    for (int i = 0; i < count; ++i) {
        const float a = a0 + static_cast<float>(i) * 2 * kFormRectPi / static_cast<float>(c);
        poly.add(TmpPoint<float>(cx - e * std::sin(a), cy - e * std::cos(a)));
    }
}

} // namespace

void Pinsel::FormRect::renderRounded(const FRect& in, float radius, TmpPolyPolygon<float>& out)
{
    FRect r = in;
    r.normalize();
    const float hw = (std::fabs(r.right - r.left) + 1) / 2;
    const float hh = (std::fabs(r.bottom - r.top) + 1) / 2;
    // The radius may not pass half of the shorter side plus one, so opposite corners do not run
    // far into each other. Below 1, negative values included, the corners stay square.
    const float e = std::min(std::min(radius, hw), hh);
    TmpPolygon<float> poly;
    if (e >= 1) {
        // The corners run top left, bottom left, bottom right, top right. Each arc omits its end,
        // so the exact edge point is added after it and rounding in the angles cannot shift the
        // straight sides.
        formRectArc(poly, r.left + e, r.top + e, e, 0);
        poly.add(TmpPoint<float>(r.left, r.top + e));
        formRectArc(poly, r.left + e, r.bottom - e, e, kFormRectPi / 2);
        poly.add(TmpPoint<float>(r.left + e, r.bottom));
        formRectArc(poly, r.right - e, r.bottom - e, e, kFormRectPi);
        poly.add(TmpPoint<float>(r.right, r.bottom - e));
        formRectArc(poly, r.right - e, r.top + e, e, 3 * kFormRectPi / 2);
        poly.add(TmpPoint<float>(r.right - e, r.top));
    } else {
        poly.add(TmpPoint<float>(r.left, r.top));
        poly.add(TmpPoint<float>(r.right, r.top));
        poly.add(TmpPoint<float>(r.right, r.bottom));
        poly.add(TmpPoint<float>(r.left, r.bottom));
    }
    out.add(poly);
}

void Pinsel::FormRect::render(void*, const FRect& r, TmpPolyPolygon<float>& out)
{
    renderRounded(r, cornerRadius, out);
}

void Pinsel::FormRect::addFeedback(Pinsel* engine, const TmpPoint<float>& p0, const TmpPoint<float>& p1,
                                   Array<GStroke*>& list)
{
    FRect r(p0.x, p0.y, p1.x, p1.y);
    r.normalize();
    if (p0.x != p1.x || p0.y != p1.y) {
        r.right -= 0.0001f;
        r.bottom -= 0.0001f;
    }
    TmpPolyPolygon<float> contours;
    render(nullptr, r, contours);
    appendDisplayFeedback(engine, contours, list);
}

void Pinsel::FormRectLine::render(void*, const FRect& r, TmpPolyPolygon<float>& out)
{
    renderRounded(r, cornerRadius, out);
    // The inner radius goes straight to the rendering, so no setting is
    // changed even when a step fails.
    FRect inner = r;
    if (inner.isSet())
        inner.normalize();
    inner.left += lineWidth;
    inner.top += lineWidth;
    inner.right -= lineWidth;
    inner.bottom -= lineWidth;
    // A line too thick for the rectangle leaves no inside, so only the outer contour remains.
    if (!(inner.left < inner.right && inner.top < inner.bottom))
        return;
    TmpPolyPolygon<float> tmp;
    // Shrinking the radius by the line width keeps the band even around the corner: 8 with a line
    // of 3 gives 5. A line wider than the radius gives square inner corners.
    renderRounded(inner, std::max(cornerRadius - lineWidth, 0.0f), tmp);
    if (tmp.count() > 0)
        out.add(tmp[0]);
}

} // namespace QV
