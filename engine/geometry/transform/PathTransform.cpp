/*
 * Maps a point relative to the centre in a fixed order, flip, scale, turn, move; with unequal
 * scales, turning first would give another result.
 */
#include "engine/geometry/transform/PathTransform.h"

#include <cmath>

namespace QV {

TmpPoint<float> transformPathPoint(const TmpPoint<float>& p, const TmpPoint<float>& centre, bool flipX, bool flipY,
                                   float scaleX, float scaleY, float angle, const TmpPoint<float>& offset)
{
    float dx = p.x - centre.x, dy = p.y - centre.y;
    if (flipX)
        dx = -dx;
    if (flipY)
        dy = -dy;
    dx *= scaleX;
    dy *= scaleY;
    const float c = std::cos(angle), s = std::sin(angle);
    // A quarter turn (c = 0, s = 1) takes (1, 0) to (0, -1).
    const float x = dx * c + dy * s, y = dy * c - dx * s;
    return TmpPoint<float>(x + centre.x + offset.x, y + centre.y + offset.y);
}

} // namespace QV
