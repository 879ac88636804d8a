#include "engine/geometry/transform/QuarterTurns.h"

#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

// Where the block of source tile (sx, sy) lands, from the exact size.
Point turnedBlockOrigin(int turns, int sx, int sy, int w, int h)
{
    switch (turns) {
    case 1: return Point(h - 64 - sy, sx);
    case 2: return Point(w - 64 - sx, h - 64 - sy);
    default: return Point(sy, w - 64 - sx);
    }
}

void turnPlaneInto(FBitmap* source, FBitmap* destination, int turns, int w, int h, uint16_t outside)
{
    if (!source || !destination)
        return;
    for (int sy = 0; sy < h; sy += 64) {
        for (int sx = 0; sx < w; sx += 64) {
            PixBlk16 b(outside);
            source->getBlockInBounds(b, Point(sx, sy));
            b.rotate(turns);
            destination->putBlock(b, turnedBlockOrigin(turns, sx, sy, w, h), false);
        }
    }
}

} // namespace

FBitmap* rotated90(FBitmap* node, int turns, bool withMask)
{
    if (!node || !node->hasPixels() || node->boundless)
        return nullptr;
    turns &= 3;
    const int w = node->width, h = node->height;
    if (turns == 0) {
        std::unique_ptr<FBitmap> copy(node->cloneAs(w, h, node->creationFlag, true));
        if (!copy)
            return nullptr;
        copy->copyContent(node);
        if (node->mask && copy->mask)
            copy->mask->copyContent(node->mask);
        copy->setOffset(node->offset);
        return copy.release();
    }
    const bool across = turns != 2;
    std::unique_ptr<FBitmap> copy(node->cloneAs(across ? h : w, across ? w : h, 0, withMask));
    if (!copy)
        return nullptr;
    for (int i = 0; i < geometryPlaneCount(node); ++i)
        turnPlaneInto(geometryPlane(node, i), geometryPlane(copy.get(), i), turns, w, h, 0);
    if (withMask && node->mask && copy->mask)
        turnPlaneInto(node->mask, copy->mask, turns, w, h, node->defaultValue());
    return copy.release();
}

} // namespace QV
