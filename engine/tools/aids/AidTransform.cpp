/*
 * Distorts a bitmap by mapping its bounds onto a quad whose corners are dragged. apply sets the
 * corners to the bounds and has to come first, as the other steps do nothing until cornersSet is
 * true. Drags then change the corners, and mapFloat turns them into a destination quad and an
 * offset. Both transformBitmap and refineRows go through mapFloat, so the rows fit the bitmap only
 * while the corners stay the same between the two.
 */
#include "engine/tools/aids/AidTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/transform/QuadTransform.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"

namespace QV {

void Pinsel::AidTransform::apply(Pinsel*)
{
    // Clockwise from the top left. dragHandle finds a corner's neighbours by counting on in this
    // order.
    initialCorners = {TmpPoint<float>(bounds.left, bounds.top), TmpPoint<float>(bounds.right, bounds.top),
                      TmpPoint<float>(bounds.right, bounds.bottom), TmpPoint<float>(bounds.left, bounds.bottom)};
    corners = initialCorners;
    savedCorners = corners;
    cornersSet = true;
}

void Pinsel::AidTransform::handlePoints(TmpPolygon<float>& out)
{
    if (!cornersSet)
        return;
    for (const auto& c : corners)
        out.add(c);
}

void Pinsel::AidTransform::outlinePoints(TmpPolygon<float>& out)
{
    if (!cornersSet)
        return;
    for (const auto& c : corners)
        out.add(c);
}

float Pinsel::AidTransform::triangleArea(const TmpPoint<float>& p, const TmpPoint<float>& q,
                                         const TmpPoint<float>& r)
{
    TmpPoint<float> s[3] = {p, q, r};
    std::stable_sort(s, s + 3, [](const TmpPoint<float>& a, const TmpPoint<float>& b) { return a.y < b.y; });
    const TmpPoint<float>& lo = s[0];
    const TmpPoint<float>& mid = s[1];
    const TmpPoint<float>& hi = s[2];
    // This is the long edge's x at the middle point's height; the width there splits the triangle
    // into an upper and a lower part. For (0,0), (10,5), (0,10) the width is 10 and the area 25 +
    // 25 = 50. Three points at one height would divide by zero, so they take lo.x and end with
    // area 0.
    const float xl = hi.y == lo.y ? lo.x : lo.x + (hi.x - lo.x) * (mid.y - lo.y) / (hi.y - lo.y);
    const float w = std::fabs(xl - mid.x);
    float area = 0.0f;
    const float upper = (mid.y - lo.y) * w / 2.0f;
    const float lower = (hi.y - mid.y) * w / 2.0f;
    if (upper > 0.0f)
        area += upper;
    if (lower > 0.0f)
        area += lower;
    return area;
}

bool Pinsel::AidTransform::dragHandle(Pinsel* engine, int a, const TmpPoint<float>& delta)
{
    if (!cornersSet || a < 0 || a >= 4)
        return true;
    const int n = (a + 1) % 4, m = (a + 2) % 4, k = (a + 3) % 4;
    // With a 10 x 10 square and corner 0 dragged, the other three corners span 50, so the two new
    // triangles must reach 52. Moving it to (2,2) gives 40 + 40 and is kept; (6,6) gives 20 + 20
    // and is put back.
    const float before = triangleArea(corners[n], corners[m], corners[k]);
    const TmpPoint<float> was = corners[a];
    TmpPoint<float> moved(was.x + delta.x, was.y + delta.y);
    engine->snapToGrid(moved.x, moved.y);
    corners[a] = moved;
    // A fold or a concave corner gains less than the other three corners'
    // triangle alone.
    if (!(triangleArea(corners[a], corners[n], corners[m]) + triangleArea(corners[m], corners[k], corners[a]) >=
          before + 2.0f))
        corners[a] = was;
    engine->showPointInfo(corners[a], PinselInfo::KindPoint);
    return true;
}

bool Pinsel::AidTransform::mapFloat(FBitmap* source, Point& at, TmpPoint<float> quad[4]) const
{
    if (!cornersSet || !source || source->width < 1 || source->height < 1)
        return false;
    for (const auto& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            return false;
    const Point parent = parentOffset();
    const float x0 = static_cast<float>(source->offset.x + parent.x);
    const float y0 = static_cast<float>(source->offset.y + parent.y);
    // The far corners are the last pixel's coordinates, not one past it: width 100 at x 0 ends at
    // 99.
    const float x1 = x0 + static_cast<float>(source->width - 1);
    const float y1 = y0 + static_cast<float>(source->height - 1);
    quad[0] = TmpPoint<float>(x0, y0);
    quad[1] = TmpPoint<float>(x1, y0);
    quad[2] = TmpPoint<float>(x1, y1);
    quad[3] = TmpPoint<float>(x0, y1);
    const TmpPoint<float> q[4] = {corners[0], corners[1], corners[2], corners[3]};
    for (int i = 0; i < 4; ++i)
        mapIntoQuad(quad[i], bounds, q);
    float left = quad[0].x, top = quad[0].y;
    for (int i = 0; i < 4; ++i) {
        // The limit also keeps the conversion to int below in range.
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y) || std::fabs(quad[i].x) > 1e9f ||
            std::fabs(quad[i].y) > 1e9f)
            return false;
        left = std::min(left, quad[i].x);
        top = std::min(top, quad[i].y);
    }
    // Rounding down keeps the quad's coordinates from going negative and leaves the fraction in
    // them: a left edge at -0.5 gives l = -1 and 0.5 in the quad. The whole part goes into the
    // offset, relative to the parent.
    const float l = std::floor(left), t = std::floor(top);
    for (int i = 0; i < 4; ++i) {
        quad[i].x -= l;
        quad[i].y -= t;
    }
    at = Point(static_cast<int>(l) - parent.x, static_cast<int>(t) - parent.y);
    return true;
}

FBitmap* Pinsel::AidTransform::transformBitmap(Pinsel* engine, FBitmap* source, bool quick)
{
    Point at;
    TmpPoint<float> quad[4];
    if (!mapFloat(source, at, quad))
        return nullptr;
    std::unique_ptr<FBitmap> out(quick ? createForQuad(source, quad, 4, true)
                                       : quadCopy(source, quad, true, false, engine));
    // An oversized bitmap is freed here and the caller gets null.
    if (!out || out->width > kMaxSide || out->height > kMaxSide)
        return nullptr;
    out->setOffset(at);
    return out.release();
}

void Pinsel::AidTransform::refineRows(Pinsel*, FBitmap* node, FBitmap* source, int first, int last)
{
    Point at;
    TmpPoint<float> quad[4];
    // The offset is not needed again: transformBitmap has already set it on its bitmap.
    if (mapFloat(source, at, quad))
        renderQuad(source, node, quad, first, last, true, true);
}

} // namespace QV
