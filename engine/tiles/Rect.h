#pragma once
// A rectangle with inclusive corners; one that is not set contains nothing.
#include <cstdint>

#include "engine/tiles/Point.h"
#include "engine/tiles/RectBase.h"

namespace QV {

class Rect : public RectBase<int, Rect> {
public:
    Rect() = default;
    explicit Rect(const Point& p) : RectBase(p.x, p.y, p.x, p.y) {}

    bool contains(const Point& p) const { return holds(p.x, p.y); }
    // Becomes the common part of both; not set (coordinates kept) when they
    // do not overlap or touch.
    bool intersect(const Rect& other);
    // Both unset, or both set with the same corners.
    bool operator==(const Rect& other) const
    {
        if (!isSet() || !other.isSet())
            return isSet() == other.isSet();
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    Rect& operator-=(const Point& p);
    Rect operator-(const Point& p) const;
};

} // namespace QV
