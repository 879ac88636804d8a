/*
 * An integer coordinate pair with the arithmetic the rectangle code needs; a default one is the
 * origin, and equality compares both coordinates.
 */
#pragma once

namespace QV {

struct Point {
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int x_, int y_) : x(x_), y(y_) {}

    Point& operator+=(const Point& p)
    {
        x += p.x;
        y += p.y;
        return *this;
    }
    constexpr Point operator-(const Point& p) const { return Point(x - p.x, y - p.y); }
    constexpr bool operator==(const Point&) const = default;
};

} // namespace QV
