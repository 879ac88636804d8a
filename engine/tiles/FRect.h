#pragma once
// A float rectangle. Corners are kept as given unless an operation orders
// them; one that is not set is empty whatever its corners.
#include <cstdint>

#include "engine/tiles/RectBase.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {

class FRect : public RectBase<float, FRect> {
public:
    FRect() = default;
    FRect(float l, float t, float r, float b) : RectBase(l, t, r, b) {}

    // Left and top from a, right and bottom from b; set.
    void set(const TmpPoint<float>& a, const TmpPoint<float>& b, bool normalise)
    {
        RectBase::set(a.x, a.y, b.x, b.y, normalise);
    }
    // The centre of the pixel span from the smaller edge to the larger plus one.
    bool centre(TmpPoint<float>& out) const;
    // Edges count as inside.
    bool contains(const TmpPoint<float>& p) const { return holds(p.x, p.y); }
    // Touching edges count.
    bool intersects(const FRect& other) const;
    // Adds the amounts to the four edges of a set rectangle.
    void offsetEdges(float dl, float dt, float dr, float db);
};

} // namespace QV
