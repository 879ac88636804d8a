/*
 * Intersects rectangles and shifts them by a point. Intersection works on ordered copies of the
 * corners, so inputs may be reversed and a successful result comes out ordered; shifting keeps the
 * corner order as it was.
 */
#include "engine/tiles/Rect.h"

#include <algorithm>

namespace QV {
namespace {

struct Ordered {
    int left, top, right, bottom;
};

Ordered ordered(const Rect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

} // namespace

bool Rect::intersect(const Rect& other)
{
    if (isSet() && other.isSet()) {
        Ordered a = ordered(*this);
        Ordered b = ordered(other);
        // Corners are inclusive, hence <=: spans 0 to 10 and 10 to 20 meet in 10 to 10.
        if (b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom) {
            left = std::max(a.left, b.left);
            top = std::max(a.top, b.top);
            right = std::min(a.right, b.right);
            bottom = std::min(a.bottom, b.bottom);
            return true;
        }
    }
    flags &= static_cast<uint8_t>(~kSet);
    return false;
}

Rect& Rect::operator-=(const Point& p)
{
    left -= p.x;
    right -= p.x;
    top -= p.y;
    bottom -= p.y;
    return *this;
}

Rect Rect::operator-(const Point& p) const
{
    Rect r;
    r.left = left - p.x;
    r.right = right - p.x;
    r.top = top - p.y;
    r.bottom = bottom - p.y;
    // An unset rectangle gives an unset result, though its corners still shift.
    r.flags = flags & kSet;
    return r;
}

} // namespace QV
