/*
 * Rotates bitmaps about the centre of the bounds by one accumulated angle. dragHandle() turns
 * pointer movement into a change of that angle, and handles and bitmaps are computed afresh from
 * it and the unrotated bounds, so errors do not build up from drag to drag. transformBitmap()
 * makes and places the node, while refineRows() renders a range of its rows from the same sine and
 * cosine.
 */
#include "engine/tools/aids/AidRotate.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/tools/Info.h"
#include "engine/tools/Pinsel.h"

namespace QV {

// Edges are inclusive, so bounds from 0 to 99 are 100 wide and have their centre at 50.
TmpPoint<float> Pinsel::AidRotate::centre() const
{
    return TmpPoint<float>(bounds.left + (std::fabs(bounds.right - bounds.left) + 1.0f) / 2.0f,
                           bounds.top + (std::fabs(bounds.bottom - bounds.top) + 1.0f) / 2.0f);
}

void Pinsel::AidRotate::handlePoints(TmpPolygon<float>& out)
{
    const TmpPoint<float> c = centre();
    const float ca = static_cast<float>(std::cos(angle)), sa = static_cast<float>(std::sin(angle));
    const TmpPoint<float> corners[4] = {{bounds.left, bounds.top},
                                        {bounds.right, bounds.top},
                                        {bounds.right, bounds.bottom},
                                        {bounds.left, bounds.bottom}};
    for (const auto& k : corners) {
        const float x = k.x - c.x, y = k.y - c.y;
        // With y growing downwards, a positive angle turns counter-clockwise: at 90 degrees the
        // point (1, 0) relative to the centre goes to (0, -1).
        out.add(TmpPoint<float>(x * ca + y * sa + c.x, y * ca - x * sa + c.y));
    }
}

bool Pinsel::AidRotate::dragHandle(Pinsel* engine, int h, const TmpPoint<float>& delta)
{
    TmpPolygon<float> handles;
    handlePoints(handles);
    if (h < 0 || h >= handles.count())
        return true;
    const TmpPoint<float> c = centre();
    const TmpPoint<float> p = handles[h];
    const TmpPoint<float> q(p.x + delta.x, p.y + delta.y);
    // atan2 grows clockwise here, so the difference is subtracted. Dragging from right of the
    // centre to below it gives +90 degrees, the angle becomes -90, and the info shows 90 after its
    // sign change. A jump of a full turn at the atan2 seam leaves the rotation itself unchanged.
    angle -= std::atan2(static_cast<double>(q.y - c.y), static_cast<double>(q.x - c.x)) -
             std::atan2(static_cast<double>(p.y - c.y), static_cast<double>(p.x - c.x));
    engine->addInfo(new InfoDegree(static_cast<float>(angle * -180.0 / std::numbers::pi)));
    return true;
}

FBitmap* Pinsel::AidRotate::transformBitmap(Pinsel* engine, FBitmap* source, bool quick)
{
    if (!std::isfinite(angle))
        return nullptr;
    const float s = static_cast<float>(std::sin(angle)), cs = static_cast<float>(std::cos(angle));
    std::unique_ptr<FBitmap> out(quick ? createRotated(source, s, cs, true)
                                       : rotatedCopy(source, s, cs, true, false, engine));
    if (!out)
        return nullptr;
    if (out->width > kMaxSide || out->height > kMaxSide)
        return nullptr;
    const TmpPoint<float> c = centre();
    const Point parent = parentOffset();
    // The source's centre is rotated about the common centre with the formula of handlePoints(),
    // then half the new size is taken off. A source centred at 50 whose result is 141 wide lands
    // at trunc(50 - 70.5) = -20.
    const float ox = static_cast<float>(source->offset.x + parent.x + source->width / 2) - c.x;
    const float oy = static_cast<float>(source->offset.y + parent.y + source->height / 2) - c.y;
    const float t = ox * cs + oy * s;
    const float r = cs * oy - s * ox;
    out->setOffset(Point(static_cast<int>(std::trunc(c.x + t - static_cast<float>(out->width) * 0.5f)) - parent.x,
                         static_cast<int>(std::trunc(c.y + r - static_cast<float>(out->height) * 0.5f)) - parent.y));
    return out.release();
}

void Pinsel::AidRotate::refineRows(Pinsel*, FBitmap* node, FBitmap* source, int first, int last)
{
    const float s = static_cast<float>(std::sin(angle)), cs = static_cast<float>(std::cos(angle));
    renderRotated(source, node, s, cs, first, last, true, true);
}

} // namespace QV
