/*
 * Edge arithmetic on float rectangles; an unset one answers false or stays unchanged.
 */
#include "engine/tiles/FRect.h"

#include <algorithm>
#include <cmath>

namespace QV {

bool FRect::centre(TmpPoint<float>& out) const
{
    if (!isSet())
        return false;
    // Edges 2 and 5, in either order, give 2 + (3 + 1) * 0.5 = 4.
    out.x = std::min(left, right) + (std::fabs(right - left) + 1.0f) * 0.5f;
    out.y = std::min(top, bottom) + (std::fabs(bottom - top) + 1.0f) * 0.5f;
    return true;
}

bool FRect::intersects(const FRect& other) const
{
    if (!isSet() || !other.isSet())
        return false;
    // The comparisons hold only for ordered corners, so they run on ordered copies.
    FRect a, b;
    a.assign(*this, true);
    b.assign(other, true);
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void FRect::offsetEdges(float dl, float dt, float dr, float db)
{
    if (!isSet())
        return;
    left += dl;
    top += dt;
    right += dr;
    bottom += db;
}

} // namespace QV
