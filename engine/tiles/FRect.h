#pragma once
// A float rectangle. Corners are kept as given unless an operation orders
// them; one that is not set is empty whatever its corners.
#include <cstdint>

#include "engine/tiles/TmpPoint.h"

namespace QV {

class FRect {
public:
    static constexpr uint8_t kSet = 1;

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    uint8_t flags = 0;

    FRect() = default;
    FRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b), flags(kSet) {}

    bool isSet() const { return (flags & kSet) != 0; }

    // Left and top from a, right and bottom from b; set.
    void set(const TmpPoint<float>& a, const TmpPoint<float>& b, bool normalise);
    // Orders the corners of a set rectangle.
    void normalize();
    // The centre of the pixel span from the smaller edge to the larger plus one.
    bool centre(TmpPoint<float>& out) const;
    // Edges count as inside.
    bool contains(const TmpPoint<float>& p) const;
    // Touching edges count.
    bool intersects(const FRect& other) const;
    // Grows both sides of each axis by dx, dy.
    void inflate(float dx, float dy, bool normaliseFirst);
    // Copies the corners and the set bit; normalise orders a set copy.
    FRect& assign(const FRect& source, bool normalise);
    // Adds the amounts to the four edges of a set rectangle.
    void offsetEdges(float dl, float dt, float dr, float db);
    // Grows to include other (taken ordered); an unset target becomes a copy.
    void unite(const FRect& other);
};

} // namespace QV
