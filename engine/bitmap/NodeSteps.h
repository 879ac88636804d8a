#pragma once
// Steps on a node that several of the node classes' own files share.
#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmap.h"

namespace QV {

// Offset, width and height set in that order (each can fail as caches
// allocate).
inline void setPlacement(FBitmap& node, const Point& p, int w, int h)
{
    node.setOffset(p);
    node.setWidth(w);
    node.setHeight(h);
}

// Two nodes exchanging their content are redrawn before and after, when
// asked.
inline void invalidateSwapped(FBitmap& a, FBitmap& b, bool redraw)
{
    if (!redraw)
        return;
    a.invalidateContent(Point(), true);
    b.invalidateContent(Point(), true);
}

// Both tile change records of the node go.
inline void dropTileChanges(FBitmap& node)
{
    delete node.tileChanges;
    node.tileChanges = nullptr;
    delete node.parentTileChanges;
    node.parentTileChanges = nullptr;
}

} // namespace QV
