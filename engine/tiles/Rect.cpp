#include "engine/tiles/Rect.h"

#include <algorithm>
#include <utility>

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

void Rect::set(int l, int t, int r, int b, bool normalise)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
    flags |= kSet;
    if (normalise) {
        if (right < left)
            std::swap(left, right);
        if (bottom < top)
            std::swap(top, bottom);
    }
}

bool Rect::contains(const Point& p) const
{
    if (!isSet())
        return false;
    Ordered o = ordered(*this);
    return o.left <= p.x && p.x <= o.right && o.top <= p.y && p.y <= o.bottom;
}

bool Rect::intersect(const Rect& other)
{
    if (isSet() && other.isSet()) {
        Ordered a = ordered(*this);
        Ordered b = ordered(other);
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

void Rect::inflate(int dx, int dy, bool normalise)
{
    if (!isSet())
        return;
    if (normalise)
        assign(*this, true);
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
}

Rect& Rect::assign(const Rect& source, bool normalise)
{
    left = source.left;
    top = source.top;
    right = source.right;
    bottom = source.bottom;
    flags = static_cast<uint8_t>((flags & ~kSet) | (source.flags & kSet));
    if (normalise && source.isSet()) {
        if (right < left)
            std::swap(left, right);
        if (bottom < top)
            std::swap(top, bottom);
    }
    return *this;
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
    r.flags = flags & kSet;
    return r;
}

void Rect::unite(const Rect& other)
{
    if (!other.isSet())
        return;
    if (!isSet()) {
        assign(other, false);
        return;
    }
    Rect o;
    o.assign(other, true);
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

} // namespace QV
