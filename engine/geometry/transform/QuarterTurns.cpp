/*
 * Turns a node's planes by gathering: for each destination tile, turnedSourceRect finds the source
 * pixels that land on it and turnedPixel places each one, so a destination tile is fetched and
 * stored once. rotated90 makes the copy, swapping the sides for one or three turns, and sends the
 * planes and, on request, the mask through this.
 */
#include "engine/geometry/transform/QuarterTurns.h"

#include <algorithm>
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/transform/GeometryCopies.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/Rect.h"

namespace QV {

namespace {

// Where source pixel (x, y) of a w x h plane lands, turned clockwise.
template <int turns>
inline Point turnedPixel(int x, int y, int w, int h)
{
    // For a 100 x 50 plane and one turn, (0, 0) goes to (49, 0), the top right corner of the 50 x
    // 100 result.
    switch (turns) {
    case 1: return Point(h - 1 - y, x);
    case 2: return Point(w - 1 - x, h - 1 - y);
    default: return Point(y, w - 1 - x);
    }
}

// The source rectangle that lands on destination tile (dx, dy), clipped to
// the source.
Rect turnedSourceRect(int turns, int dx, int dy, int dw, int dh, int w, int h)
{
    const int x1 = std::min(dx + 63, dw - 1), y1 = std::min(dy + 63, dh - 1);
    Rect r;
    // The inverse of turnedPixel, so the two must change together. One turn of a 100 x 50 plane:
    // tile (0, 64) covers columns 0..49 and rows 64..99, which come from source columns 64..99 and
    // rows 0..49.
    switch (turns) {
    case 1: r.set(dy, h - 1 - x1, y1, h - 1 - dx, false); break;
    case 2: r.set(w - 1 - x1, h - 1 - y1, w - 1 - dx, h - 1 - dy, false); break;
    default: r.set(w - 1 - y1, dx, w - 1 - dy, x1, false); break;
    }
    return r;
}

// Each destination tile is gathered from the two or four source tiles that
// land on it and stored once.
template <int turns>
void turnPlaneInto(FBitmap* source, FBitmap* destination, int w, int h)
{
    const int dw = turns == 2 ? w : h, dh = turns == 2 ? h : w;
    uint16_t buffer[4096];
    for (int dy = 0; dy < dh; dy += 64)
        for (int dx = 0; dx < dw; dx += 64) {
            PixBlk16 out;
            destination->getBlock(out, Point(dx, dy));
            uint16_t* d = out.writableDataExpanded();
            const Rect r = turnedSourceRect(turns, dx, dy, dw, dh, w, h);
            for (int ty = r.top & ~63; ty <= r.bottom; ty += 64)
                for (int tx = r.left & ~63; tx <= r.right; tx += 64) {
                    PixBlk16 b;
                    source->getBlock(b, Point(tx, ty));
                    const uint16_t* s = b.samples(buffer);
                    // Keeps to the part of r inside this source tile; when a side is no multiple
                    // of 64, r can start in the middle of a tile and run into the next.
                    const int x0 = std::max(r.left, tx), x1 = std::min(r.right, tx + 63);
                    const int y0 = std::max(r.top, ty), y1 = std::min(r.bottom, ty + 63);
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x) {
                            const Point at = turnedPixel<turns>(x, y, w, h);
                            d[(at.y - dy) * 64 + (at.x - dx)] = s[(y - ty) * 64 + (x - tx)];
                        }
                }
            destination->putBlock(out, Point(dx, dy), false);
        }
}

void turnPlaneInto(FBitmap* source, FBitmap* destination, int turns, int w, int h)
{
    if (!source || !destination)
        return;
    // rotated90 returns early for 0 turns, so the default here means 3.
    switch (turns) {
    case 1: return turnPlaneInto<1>(source, destination, w, h);
    case 2: return turnPlaneInto<2>(source, destination, w, h);
    default: return turnPlaneInto<3>(source, destination, w, h);
    }
}

} // namespace

FBitmap* rotated90(FBitmap* node, int turns, bool withMask)
{
    if (!node || !node->hasPixels() || node->boundless)
        return nullptr;
    // Negative counts work too: -1 becomes 3, a counter-clockwise quarter turn.
    turns &= 3;
    const int w = node->width, h = node->height;
    if (turns == 0)
        return geometrySameCopy(node);
    const bool across = turns != 2;
    std::unique_ptr<FBitmap> copy(node->cloneAs(across ? h : w, across ? w : h, 0, withMask));
    if (!copy)
        return nullptr;
    for (int i = 0; i < geometryPlaneCount(node); ++i)
        turnPlaneInto(geometryPlane(node, i), geometryPlane(copy.get(), i), turns, w, h);
    if (withMask && node->mask && copy->mask)
        turnPlaneInto(node->mask, copy->mask, turns, w, h);
    return copy.release();
}

} // namespace QV
