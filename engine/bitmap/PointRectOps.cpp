/*
 * Adds points and shifts or divides rectangles, returning the changed object so that calls can be
 * chained.
 */
#include "engine/bitmap/PointRectOps.h"

namespace QV {

Point& addPoints(const Point& a, const Point& b, Point& out)
{
    out = Point(a.x + b.x, a.y + b.y);
    return out;
}

Rect& offset(Rect& r, const Point& p)
{
    if (r.isSet()) {
        r.left += p.x;
        r.right += p.x;
        r.top += p.y;
        r.bottom += p.y;
    } else {
        r.set(p.x, p.y, p.x, p.y, false);
    }
    return r;
}

Rect& operator/=(Rect& r, const Point& d)
{
    // A zero divisor leaves its axis unchanged, which avoids an integer division by zero.
    if (d.x != 0) {
        r.left /= d.x;
        r.right /= d.x;
    }
    if (d.y != 0) {
        r.top /= d.y;
        r.bottom /= d.y;
    }
    return r;
}

} // namespace QV
