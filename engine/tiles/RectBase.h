#pragma once
// What the float and the integer rectangle share: four corners kept as
// given until an operation orders them, and a set bit; one that is not set
// holds nothing whatever its corners.
#include <algorithm>
#include <cstdint>
#include <utility>

namespace QV {

template <class T, class Derived>
class RectBase {
public:
    static constexpr uint8_t kSet = 1;

    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;
    uint8_t flags = 0;

    bool isSet() const { return (flags & kSet) != 0; }

    // Takes the corners and sets; normalise orders them.
    void set(T l, T t, T r, T b, bool normalise)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        flags |= kSet;
        if (normalise)
            normalize();
    }
    // Orders the corners of a set rectangle.
    void normalize()
    {
        if (!isSet())
            return;
        if (right < left)
            std::swap(left, right);
        if (bottom < top)
            std::swap(top, bottom);
    }
    // Copies the corners and the set bit; normalise orders a set copy.
    Derived& assign(const Derived& source, bool normalise)
    {
        left = source.left;
        top = source.top;
        right = source.right;
        bottom = source.bottom;
        flags = static_cast<uint8_t>((flags & ~kSet) | (source.flags & kSet));
        if (normalise)
            normalize();
        return static_cast<Derived&>(*this);
    }
    // Moves left and top out by dx and dy and right and bottom by the
    // same, after ordering the corners when asked; nothing when not set.
    void inflate(T dx, T dy, bool normalise)
    {
        if (!isSet())
            return;
        if (normalise)
            normalize();
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    // Grows to include other (taken ordered); an unset target becomes a copy,
    // an unset argument changes nothing.
    void unite(const Derived& other)
    {
        if (!other.isSet())
            return;
        if (!isSet()) {
            assign(other, false);
            return;
        }
        Derived o;
        o.assign(other, true);
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
    }

protected:
    RectBase() = default;
    RectBase(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b), flags(kSet) {}

    // Edges count as inside; an unset rectangle holds nothing.
    bool holds(T x, T y) const
    {
        if (!isSet())
            return false;
        return std::min(left, right) <= x && x <= std::max(left, right) && std::min(top, bottom) <= y &&
               y <= std::max(top, bottom);
    }
};

} // namespace QV
