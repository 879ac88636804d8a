#pragma once
#include <cmath>

#include "engine/tiles/Point.h"

namespace QV {

template <class T>
struct TmpPoint {
    T x = 0;
    T y = 0;

    constexpr TmpPoint() = default;
    constexpr TmpPoint(T x_, T y_) : x(x_), y(y_) {}
    // Each coordinate converted.
    explicit constexpr TmpPoint(const Point& p) : x(static_cast<T>(p.x)), y(static_cast<T>(p.y)) {}
    bool operator==(const TmpPoint& p) const { return x == p.x && y == p.y; }
    TmpPoint& operator+=(const TmpPoint& p)
    {
        x += p.x;
        y += p.y;
        return *this;
    }
    // Plain values: nothing is shared between threads.
    constexpr TmpPoint operator+(const TmpPoint& p) const { return TmpPoint(x + p.x, y + p.y); }
    constexpr TmpPoint operator-() const { return TmpPoint(-x, -y); }
    constexpr TmpPoint operator-(const TmpPoint& p) const { return TmpPoint(x - p.x, y - p.y); }
    // The distance from the origin.
    T length() const { return static_cast<T>(std::sqrt(x * x + y * y)); }
    // Each coordinate truncated toward zero.
    explicit operator Point() const { return Point(static_cast<int>(x), static_cast<int>(y)); }
};

} // namespace QV
