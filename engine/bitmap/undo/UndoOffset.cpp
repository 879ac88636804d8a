/*
 * Swaps a node's offset with the stored one on each apply, so one unit serves undo and redo.
 */
#include "engine/bitmap/undo/UndoOffset.h"

#include "engine/bitmap/FBitmapRoot.h"

namespace QV {

void FBitmap::UndoOffset::apply(bool)
{
    if (!node)
        return;
    // Read before setOffset replaces it.
    const Point now = node->offset;
    node->setOffset(Point(x, y));
    x = now.x;
    y = now.y;
}

void FBitmap::UndoOffsetSelection::apply(bool redraw)
{
    UndoOffset::apply(redraw);
    if (node && node->root && node->root->type() == TypeRoot)
        node->root->broadcastToCaches(true);
}

} // namespace QV
