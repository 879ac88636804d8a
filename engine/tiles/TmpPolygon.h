#pragma once
#include <cstdint>

#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

// A polygon's points and one value that travels with it (the geometry's).
template <class T>
class TmpPolygon : public Array<TmpPoint<T>> {
public:
    TmpPolygon() = default;
    TmpPolygon(int n, int g) : Array<TmpPoint<T>>(n, g) {}
    TmpPolygon(const TmpPolygon&) = default;
    TmpPolygon& operator=(const TmpPolygon&) = default;

    // The smallest and largest x and y; set only with at least one point.
    FRect bounds() const
    {
        FRect r;
        for (int i = 0; i < this->count(); ++i) {
            const TmpPoint<T>& p = (*this)[i];
            const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
            if (i == 0) {
                r = FRect(x, y, x, y);
                continue;
            }
            r.left = x < r.left ? x : r.left;
            r.top = y < r.top ? y : r.top;
            r.right = x > r.right ? x : r.right;
            r.bottom = y > r.bottom ? y : r.bottom;
        }
        return r;
    }

    void translate(const TmpPoint<T>& d)
    {
        for (int i = 0; i < this->count(); ++i) {
            (*this)[i].x += d.x;
            (*this)[i].y += d.y;
        }
    }

    // The other's points, except that an empty other keeps these; the growth
    // step is taken in both cases, the closed flag never.
    void assign(const TmpPolygon& other)
    {
        if (other.count() > 0) {
            const int32_t keep = extra;
            Array<TmpPoint<T>>::operator=(other);
            extra = keep;
        } else {
            this->setGrowBy(other.growBy());
        }
    }

    // Removes n points from index on; a negative n or a range past the end
    // cuts the polygon at the index.
    void remove(int index, int n)
    {
        if (index < 0 || index >= this->count())
            return;
        if (n < 0 || index + n > this->count())
            n = this->count() - index;
        Array<TmpPoint<T>>::remove(index, n);
    }

    void scale(T factor)
    {
        for (int i = 0; i < this->count(); ++i) {
            (*this)[i].x *= factor;
            (*this)[i].y *= factor;
        }
    }

    int32_t extra = 0;
};

} // namespace QV
