// What the document's views draw over the picture, tile by tile: the
// overlay masks and the visible channels' marks.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/root/ShownNode.h"
#include "engine/tiles/PixBlk1.h"

namespace QV {

// Stacks the shown work bitmaps in list order. A uniform block of 0 adds nothing and is passed
// over. A uniform 0xFFFF block replaces the result outright, and later bitmaps still blend over
// it.
void FBitmapRoot::overlayMaskTile(PixBlk16& out, const Point& p)
{
    out = PixBlk16(0);
    for (int i = 0; i < workBitmaps.count(); ++i) {
        FBitmap* node = workBitmaps[i];
        Point at;
        if (!shownNodeAt(node, at))
            continue;
        // Tile position in the node's own coordinates: p.x = 64 with the node at 100 gives q.x =
        // -36, which still overlaps because -36 + 63 >= 0.
        const Point q(p.x - at.x, p.y - at.y);
        const bool overlaps = q.x + 63 >= 0 && q.x < node->width && q.y + 63 >= 0 && q.y < node->height;
        if (!node->boundless && !overlaps)
            continue;
        PixBlk16 block;
        node->getBlock(block, q);
        if (block.isUniform() && block.fill == 0)
            continue;
        if (block.isUniform() && block.fill == 0xFFFF) {
            out = PixBlk16(0xFFFF);
            continue;
        }
        out.blendFrom(nullptr, 0xFFFF, block);
    }
}

void FBitmapRoot::dropWorkBitmaps()
{
    // clearWorkBitmap deletes the bitmap and takes it off this list, so the count is read afresh
    // on each pass. An entry its parent does not hold as work bitmap is unlisted but not deleted.
    while (workBitmaps.count() > 0) {
        FBitmap* w = workBitmaps[workBitmaps.count() - 1];
        if (w->parent && w->parent->workBitmap == w)
            w->parent->clearWorkBitmap();
        else
            workBitmaps.remove(workBitmaps.count() - 1, 1);
    }
}

// Applies the same slot and visibility tests as channelBits, but stops at the first channel with
// an outline.
bool FBitmapRoot::channelsHaveBits(const Point& p)
{
    for (int i = 0; i < selectionSlots.count(); ++i) {
        FBitmap* c = selectionSlots[i];
        if (c && c->visible && c->hasOutline(Point(p.x - c->offset.x, p.y - c->offset.y), false, 1))
            return true;
    }
    return false;
}

void FBitmapRoot::channelBits(PixBlk1& out, const Point& p)
{
    out = PixBlk1(0);
    for (int i = 0; i < selectionSlots.count(); ++i) {
        FBitmap* c = selectionSlots[i];
        if (!c || !c->visible)
            continue;
        PixBlk1 marks;
        c->outlineBlock(marks, Point(p.x - c->offset.x, p.y - c->offset.y), false, 1);
        out.orWith(marks);
    }
    out.changed = 1;
    out.compact();
}

} // namespace QV
