#pragma once
// Point and rectangle arithmetic of the compositing code.
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

// out = a + b; returns out.
Point& addPoints(const Point& a, const Point& b, Point& out);
// Moves a set rectangle by p; an unset one becomes the point p, set.
Rect& offset(Rect& r, const Point& p);
// Divides the corners by d, truncating toward zero.
Rect& operator/=(Rect& r, const Point& d);

} // namespace QV
