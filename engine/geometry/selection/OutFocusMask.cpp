#include "engine/geometry/selection/OutFocusMask.h"

#include "engine/tiles/Err.h"

namespace QV {

bool outFocusMask(FBitmap& mask, int radius, MaskSoftener* softener)
{
    if (radius <= 0)
        return true;
    try {
        Rect content;
        mask.getContentRect(content, 0);
        if (!content.isSet())
            return true;
        if (!softener || !softener->begin(mask, radius))
            return false;
        // The blur reaches radius pixels beyond the content; a radius from
        // a preset is held to what the coordinates can carry.
        constexpr int kMaxReach = 1 << 24;
        const int reach = radius < kMaxReach ? radius : kMaxReach;
        content.inflate(reach, reach, true);
        Rect tiles;
        tiles.set(content.left >> 6, content.top >> 6, content.right >> 6, content.bottom >> 6, false);
        Rect all;
        all.set(0, 0, (mask.width + 63) / 64 - 1, (mask.height + 63) / 64 - 1, false);
        if (!mask.boundless && !tiles.intersect(all))
            return true;
        softener->runTiles(mask, tiles);
        return true;
    } catch (const Err&) {
        return false;
    }
}

} // namespace QV
