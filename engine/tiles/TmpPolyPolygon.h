#pragma once
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPolygon.h"

namespace QV {

template <class T>
class TmpPolyPolygon : public Array<TmpPolygon<T>> {
public:
    TmpPolyPolygon() = default;
    TmpPolyPolygon(int n, int g) : Array<TmpPolygon<T>>(n, g) {}
};

} // namespace QV
