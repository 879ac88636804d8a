/*
 * Approximates the ellipse inscribed in a rectangle by a polygon, and draws an outline as two such
 * polygons, the second inset by the line width. Both go into the same output list, so the ring
 * shows only when the contours are filled even-odd.
 */
#include "engine/tools/shapes/FormOval.h"

#include <cmath>

namespace QV {

namespace {
constexpr float kFormOvalPi = 3.14159265358979f;
}

void Pinsel::FormOval::render(void*, const FRect& r, TmpPolyPolygon<float>& out)
{
    const float cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const float w = std::fabs(r.right - r.left), h = std::fabs(r.bottom - r.top);
    if (w == 0 && h == 0)
        return;
    const bool wide = w >= h;
    const float major = wide ? w : h, minor = wide ? h : w;
    const float R = major / 2, ratio = minor / major;
    int n = segments;
    float a0 = startAngle;
    // Without a fixed count the vertices follow the longer axis: 100 gives 320 / 4 = 80, and small
    // ovals still get 16.
    if (n == 0) {
        n = static_cast<int>(major * 3.2f) / 4;
        if (n <= 16)
            n = 16;
        a0 = 0;
    }
    TmpPolygon<float> poly;
    for (int i = 0; i < n; ++i) {
        const float a = a0 + static_cast<float>(i) * 2 * kFormOvalPi / static_cast<float>(n);
        if (wide)
            poly.add(TmpPoint<float>(cx - R * std::sin(a), cy - R * ratio * std::cos(a)));
        else
            poly.add(TmpPoint<float>(cx - R * ratio * std::sin(a), cy - R * std::cos(a)));
    }
    out.add(poly);
}

void Pinsel::FormOvalLine::render(void* context, const FRect& r, TmpPolyPolygon<float>& out)
{
    const float t = lineWidth;
    // Both sides must exceed twice the line width. A side of 10 with t = 5 has no inside left, so
    // the solid oval is drawn.
    if (1 + 2 * t < std::fabs(r.right - r.left) + 1 && 1 + 2 * t < std::fabs(r.bottom - r.top) + 1) {
        FormOval::render(context, r, out);
        FRect inner = r;
        inner.normalize();
        inner.left += t;
        inner.top += t;
        inner.right -= t;
        inner.bottom -= t;
        FormOval::render(context, inner, out);
        return;
    }
    FormOval::render(context, r, out);
}

} // namespace QV
