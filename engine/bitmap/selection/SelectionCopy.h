#pragma once
// The document's selection: the product of the visible saved selections of
// its root, per block, per rectangle and as bounds. (Copying the selected
// part of a node is FBitmap::copySelection.)
#include "engine/tiles/Array.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Rect.h"

namespace QV {

class FBitmap;
class MaskBuffer;
class PixBlk16;

// out becomes the selection's block at the document origin: uniform 0xFFFF
// with no saved selection, 0 where a bounded one does not reach.
void selectionBlock(PixBlk16& out, const Array<FBitmap*>& nodes, const Point& origin);
// The buffer becomes the selection over the w x h rectangle at the point;
// where a selection does not reach, the others decide.
void selectionRect(MaskBuffer& buffer, const Array<FBitmap*>& nodes, const Point& point, int w, int h);
// The node's pixel and tile rectangles narrowed to where anything is
// selected; both unset when nothing is.
void selectionBounds(Rect& pixels, Rect& tiles, FBitmap* node, const Array<FBitmap*>& nodes);

} // namespace QV
