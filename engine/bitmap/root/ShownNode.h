#pragma once
// The document's overlays and active nodes count only nodes that are shown,
// each placed by its absolute offset.
#include "engine/bitmap/FBitmap.h"

namespace QV {

// Whether n is there and shown; then `at` is where it lies in the document.
inline bool shownNodeAt(FBitmap* n, Point& at)
{
    if (!n || !n->visible)
        return false;
    n->absoluteOffset(at, false);
    return true;
}

} // namespace QV
