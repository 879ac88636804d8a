/*
 * Tests whether two rectangles share a point, ordering local copies of the corners so that neither
 * argument changes.
 */
#include "engine/tiles/RectOps.h"

#include <algorithm>

namespace QV {

bool intersects(const Rect& a, const Rect& b)
{
    if (!a.isSet() || !b.isSet())
        return false;
    int al = std::min(a.left, a.right), ar = std::max(a.left, a.right);
    int at = std::min(a.top, a.bottom), ab = std::max(a.top, a.bottom);
    int bl = std::min(b.left, b.right), br = std::max(b.left, b.right);
    int bt = std::min(b.top, b.bottom), bb = std::max(b.top, b.bottom);
    // Equal edges count: right 10 meets left 10.
    return br >= al && bl <= ar && bb >= at && bt <= ab;
}

} // namespace QV
