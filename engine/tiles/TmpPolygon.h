#pragma once
#include <cstdint>

#include "engine/tiles/Array.h"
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

    int32_t extra = 0;
};

} // namespace QV
