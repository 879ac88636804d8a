#pragma once

namespace QV {

template <class T>
struct TmpPoint {
    T x = 0;
    T y = 0;

    constexpr TmpPoint() = default;
    constexpr TmpPoint(T x_, T y_) : x(x_), y(y_) {}
    bool operator==(const TmpPoint& p) const { return x == p.x && y == p.y; }
};

} // namespace QV
