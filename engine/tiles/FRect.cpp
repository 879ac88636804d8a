#include "engine/tiles/FRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QV {

void FRect::set(const TmpPoint<float>& a, const TmpPoint<float>& b, bool normalise)
{
    left = a.x;
    top = a.y;
    right = b.x;
    bottom = b.y;
    flags |= kSet;
    if (normalise)
        normalize();
}

void FRect::normalize()
{
    if (!isSet())
        return;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool FRect::centre(TmpPoint<float>& out) const
{
    if (!isSet())
        return false;
    out.x = std::min(left, right) + (std::fabs(right - left) + 1.0f) * 0.5f;
    out.y = std::min(top, bottom) + (std::fabs(bottom - top) + 1.0f) * 0.5f;
    return true;
}

bool FRect::contains(const TmpPoint<float>& p) const
{
    if (!isSet())
        return false;
    return std::min(left, right) <= p.x && p.x <= std::max(left, right) && std::min(top, bottom) <= p.y &&
           p.y <= std::max(top, bottom);
}

bool FRect::intersects(const FRect& other) const
{
    if (!isSet() || !other.isSet())
        return false;
    FRect a, b;
    a.assign(*this, true);
    b.assign(other, true);
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void FRect::inflate(float dx, float dy, bool normaliseFirst)
{
    if (!isSet())
        return;
    if (normaliseFirst)
        normalize();
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

FRect& FRect::assign(const FRect& source, bool normalise)
{
    left = source.left;
    top = source.top;
    right = source.right;
    bottom = source.bottom;
    flags = static_cast<uint8_t>((flags & ~kSet) | (source.flags & kSet));
    if (normalise)
        normalize();
    return *this;
}

void FRect::offsetEdges(float dl, float dt, float dr, float db)
{
    if (!isSet())
        return;
    left += dl;
    top += dt;
    right += dr;
    bottom += db;
}

void FRect::unite(const FRect& other)
{
    if (!other.isSet())
        return;
    if (!isSet()) {
        assign(other, false);
        return;
    }
    FRect o;
    o.assign(other, true);
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

} // namespace QV
