#pragma once
// A rectangle with inclusive corners; one that is not set contains nothing.
#include <cstdint>

#include "engine/tiles/Point.h"

namespace QV {

class Rect {
public:
    static constexpr uint8_t kSet = 1;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    uint8_t flags = 0;

    Rect() = default;
    explicit Rect(const Point& p) : left(p.x), top(p.y), right(p.x), bottom(p.y), flags(kSet) {}

    bool isSet() const { return (flags & kSet) != 0; }

    void set(int l, int t, int r, int b, bool normalise);
    bool contains(const Point& p) const;
    // Becomes the common part of both; not set (coordinates kept) when they
    // do not overlap or touch.
    bool intersect(const Rect& other);
    // Copies the corners and the set bit; normalise orders the corners.
    Rect& assign(const Rect& source, bool normalise);
    // Moves left and top out by dx and dy and right and bottom by the
    // same, after ordering the corners when asked; nothing when not set.
    void inflate(int dx, int dy, bool normalise);
    // Grows to include other (taken ordered); an unset target becomes a copy,
    // an unset argument changes nothing.
    void unite(const Rect& other);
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
