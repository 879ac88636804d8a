/*
 * Takes a node back over a mirror, a quarter turn or a size change, and forward again on the next
 * call: each apply does the reverse step and leaves the unit ready for the opposite one.
 */
#include "engine/geometry/transform/GeometryUndo.h"

#include <memory>

#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/tiles/Err.h"

namespace QV {

void FBitmap::UndoRev::apply(bool)
{
    flip(node, vertical != 0, horizontal != 0, true);
    node->dropOutline();
}

void FBitmap::UndoRot90::apply(bool redraw)
{
    // One clockwise turn is undone by (4 - 1) & 3 = 3 more.
    const int inverse = (4 - turns) & 3;
    std::unique_ptr<FBitmap> turned(rotated90(node, inverse, true));
    if (!turned)
        throw Err(ErrNoMemory);
    turned->setOffset(node->offset);
    node->swapContent(turned.get(), redraw);
    node->dropOutline();
    turns = inverse;
}

void FBitmap::UndoWidthHeight::apply(bool)
{
    const int w = node->width, h = node->height;
    const Point o = node->offset;
    node->setSize(width, height);
    if (offsetFlag)
        node->setOffset(Point(x, y));
    width = w;
    height = h;
    x = o.x;
    y = o.y;
}

} // namespace QV
