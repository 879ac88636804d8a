/*
 * Keeps a list of polygons that one call moves together, by handing the same offset to every
 * polygon's own translate, which shifts its points in place.
 */
#pragma once
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

template <class T>
class TmpPolyPolygon : public Array<TmpPolygon<T>> {
public:
    TmpPolyPolygon() = default;
    TmpPolyPolygon(int n, int g) : Array<TmpPolygon<T>>(n, g) {}

    // Every polygon destroyed; the storage is kept.
    void clear() { Array<TmpPolygon<T>>::clear(); }

    void translate(const TmpPoint<T>& d)
    {
        for (int i = 0; i < this->count(); ++i)
            (*this)[i].translate(d);
    }
};

} // namespace QV
